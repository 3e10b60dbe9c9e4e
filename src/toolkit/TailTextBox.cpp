// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/TailTextBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/TextBoxFrame.h"

namespace daktylo::toolkit {

namespace {

// What a line edit keeps around its text inside the frame.
constexpr int kHorizontalMargin = 2;
// Characters laid out before the first one that shows: the glyphs that show
// are then shaped with the same neighbours as in the whole line.
constexpr qsizetype kContext = 8;

// The text as a line edit shows it: control characters become blanks, so
// that no font draws a box for them.
QString shown(QStringView text) {
    QString line = text.toString();
    for (QChar& c : line) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09) || u == 0x2028 || u == 0x2029 || u == 0xfffc) c = QChar(u' ');
    }
    return line;
}

// One line laid out as a line edit lays out its text.
QTextLine layOut(QTextLayout& layout, const QString& text, const QFont& font) {
    layout.clearLayout();
    layout.setText(text);
    layout.setFont(font);
    QTextOption option;
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line;
}

class TailTextBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TailTextBoxAccessible(TailTextBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        return state;
    }

    // QAccessibleTextInterface: a text without selections, the cursor at its end.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        const QString all = box()->text();
        if (startOffset < 0 || endOffset > all.size() || startOffset > endOffset) return {};
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    TailTextBox* box() const { return static_cast<TailTextBox*>(widget()); }
};

QAccessibleInterface* accessibleOf(const QString&, QObject* object) {
    if (auto* box = qobject_cast<TailTextBox*>(object)) return new TailTextBoxAccessible(box);
    return nullptr;
}

// Whether `text` begins with `shown`. Compared as bytes: Qt's startsWith
// orders the characters as it goes, which shows at the end of a
// 32,766-character exercise.
bool continuesText(QStringView text, const QString& shown) {
    if (text.size() < shown.size()) return false;
    return shown.isEmpty() ||
           std::memcmp(text.data(), shown.constData(),
                       static_cast<std::size_t>(shown.size()) * sizeof(QChar)) == 0;
}

}  // namespace

TailTextBox::TailTextBox(const QColor& backdrop, QWidget* parent)
    : QWidget(parent), m_backdrop(backdrop) {
    static const bool accessible = (QAccessible::installFactory(accessibleOf), true);
    Q_UNUSED(accessible);
    // As a line edit: it takes the focus on a click and by Tab, and shows
    // the text cursor over itself.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    setAttribute(Qt::WA_OpaquePaintEvent, m_backdrop.alpha() == 255);
}

void TailTextBox::setText(QStringView text) {
    const qsizetype had = m_text.size();
    if (continuesText(text, m_text)) {
        if (text.size() == had) return;
        m_text.append(text.mid(had));
        measureFrom(had);
        if (QAccessible::isActive()) {
            QAccessibleTextInsertEvent event(this, static_cast<int>(had), m_text.mid(had));
            QAccessible::updateAccessibility(&event);
        }
    } else {
        const QString before = m_text;
        m_text = text.toString();
        measureFrom(0);
        if (QAccessible::isActive()) {
            QAccessibleTextUpdateEvent event(this, 0, before, m_text);
            QAccessible::updateAccessibility(&event);
        }
    }
    forgetLayout();
    update();
}

void TailTextBox::measureFrom(qsizetype first) {
    if (first == 0) {
        m_width = 0;
        m_inkTop = m_inkBottom = 0;
        m_ascent = 0;
    }
    m_starts.resize(static_cast<std::size_t>(first));
    // Not reserved to the exact size: a key adds one character, and a vector
    // grown by one at a time would be copied whole at every key.
    const QFontMetricsF metrics(font());
    QTextLayout layout;
    // A few dozen characters at a time, each piece laid out from a few
    // characters before it: a character's place depends on its neighbours
    // (kerning), never on the far ones.
    constexpr qsizetype kPiece = 64;
    for (qsizetype piece = first; piece < m_text.size(); piece += kPiece) {
        const qsizetype from = std::max<qsizetype>(0, piece - kContext);
        const qsizetype end = std::min(m_text.size(), piece + kPiece);
        const QString part = shown(QStringView(m_text).mid(from, end - from));
        const QTextLine line = layOut(layout, part, font());
        const qreal origin = from == 0 ? 0.0 : m_starts[static_cast<std::size_t>(from)];
        for (qsizetype i = piece; i < end; ++i) {
            m_starts.push_back(origin + line.cursorToX(static_cast<int>(i - from)));
            const QRectF ink = metrics.boundingRect(part.at(i - from));
            m_inkTop = std::min(m_inkTop, ink.top());
            m_inkBottom = std::max(m_inkBottom, ink.bottom());
        }
        m_width = origin + line.naturalTextWidth();
        m_ascent = std::max(m_ascent, line.ascent());
    }
}

void TailTextBox::forgetLayout() { m_layoutFrom = -1; }

void TailTextBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        measureFrom(0);
        forgetLayout();
    }
    QWidget::changeEvent(event);
}

void TailTextBox::resizeEvent(QResizeEvent* event) {
    forgetLayout();
    QWidget::resizeEvent(event);
}

void TailTextBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame panel;
    panel.initFrom(this);
    panel.rect = contentsRect();
    panel.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, this);
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    panel.features = QStyleOptionFrame::None;
    drawTextBoxFrame(style(), panel, &painter, this, m_backdrop);

    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    painter.setClipRect(r);
    const QFontMetrics metrics = fontMetrics();

    // Where the text begins, as a line edit with the cursor at the end
    // scrolls it: from the left while it fits, else ending at the right.
    const int cursorX = qRound(m_width);
    const int lineWidth = r.width() - 2 * kHorizontalMargin;
    const bool fits = cursorX + 1 <= lineWidth;
    const int scroll = fits ? 0 : cursorX - lineWidth + 1;

    // The characters from a little before the first that shows.
    qsizetype first = 0;
    if (!fits) {
        const auto shownFrom =
            std::upper_bound(m_starts.begin(), m_starts.end(), static_cast<qreal>(scroll)) - 1;
        first = std::max<qsizetype>(0, (shownFrom - m_starts.begin()) - kContext);
    }
    if (m_layoutFrom != first) {
        m_layoutLine = layOut(m_layout, shown(QStringView(m_text).mid(first)), font());
        m_layoutFrom = first;
    }

    // The line edit measures the whole text, for the height and the
    // baseline of its line: so does this box while all of it is laid out;
    // else from what it kept of every character.
    const bool whole = first == 0 && !m_text.isEmpty();
    const int inkHeight =
        whole ? metrics.boundingRect(m_layout.text()).height() : qRound(m_inkBottom - m_inkTop);
    const int ascent = qRound(whole ? m_layoutLine.ascent() : m_ascent);
    const int lineHeight = std::max(inkHeight, metrics.height());
    const int top = r.y() + (r.height() - lineHeight + 1) / 2;
    const QPoint topLeft(r.x() + kHorizontalMargin - scroll, top - (ascent - metrics.ascent()));
    const qreal before = first == 0 ? 0.0 : m_starts[static_cast<std::size_t>(first)];

    painter.setPen(palette().text().color());
    m_layout.draw(&painter, QPointF(topLeft) + QPointF(before, 0), {}, QRectF(r));
}

}  // namespace daktylo::toolkit
