// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Look.h"

#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QWidget>

#include <iterator>

#include "toolkit/Fonts.h"

namespace daktylo::toolkit {

namespace {

struct RoleColours {
    QPalette::ColorRole role;
    QRgb enabled;  // active and inactive windows alike
    QRgb disabled;
};

// Qt's own light palette, under which the windows were laid out and their
// text colours chosen. Every role is set, so that nothing of a desktop
// palette shows through.
constexpr RoleColours kRoles[] = {
    {QPalette::WindowText, 0xff000000, 0xffbebebe},
    {QPalette::Button, 0xffefefef, 0xffefefef},
    {QPalette::Light, 0xffffffff, 0xffffffff},
    {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
    {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
    {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
    {QPalette::Text, 0xff000000, 0xffbebebe},
    {QPalette::BrightText, 0xffffffff, 0xffffffff},
    {QPalette::ButtonText, 0xff000000, 0xffbebebe},
    {QPalette::Base, 0xffffffff, 0xffefefef},
    {QPalette::Window, 0xffefefef, 0xffefefef},
    {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
    {QPalette::Highlight, 0xff308cc6, 0xff919191},
    {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
    {QPalette::Link, 0xff0000ff, 0xff0000ff},
    {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
    {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
    {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
    {QPalette::ToolTipText, 0xff000000, 0xff000000},
    {QPalette::PlaceholderText, 0x80000000, 0x80000000},
};
static_assert(std::size(kRoles) == QPalette::NColorRoles - 1, "every role but NoRole");

// The room a label draws its text in, as QLabel lays it out.
QRect textRoom(const QLabel* label, const QFontMetrics& metrics) {
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) {
        indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    }
    if (indent > 0) {
        if (label->alignment() & Qt::AlignLeft) room.setLeft(room.left() + indent);
        if (label->alignment() & Qt::AlignRight) room.setRight(room.right() - indent);
    }
    return room;
}

bool fits(const QLabel* label, const QFont& font) {
    const QFontMetrics metrics(font);
    const QRect room = textRoom(label, metrics);
    // The same labels are measured at every opening of a window, and laying
    // their texts out weighs on opening the practice window.
    static QHash<QString, bool> known;
    const QString key = QStringLiteral("%1\n%2x%3 %4 %5\n%6")
                            .arg(font.key())
                            .arg(room.width())
                            .arg(room.height())
                            .arg(int(label->wordWrap()))
                            .arg(int(label->alignment()))
                            .arg(label->text());
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    bool fit = false;
    if (!label->wordWrap()) {
        fit = metrics.horizontalAdvance(label->text()) <= room.width();
    } else {
        const QRect needed =
            metrics.boundingRect(room, Qt::TextWordWrap | int(label->alignment()), label->text());
        fit = needed.width() <= room.width() && needed.height() <= room.height();
    }
    known.insert(key, fit);
    return fit;
}

QPalette designPalette() {
    QPalette palette;
    for (const RoleColours& c : kRoles) {
        palette.setColor(QPalette::Active, c.role, QColor::fromRgba(c.enabled));
        palette.setColor(QPalette::Inactive, c.role, QColor::fromRgba(c.enabled));
        palette.setColor(QPalette::Disabled, c.role, QColor::fromRgba(c.disabled));
    }
    return palette;
}

}  // namespace

QFont dialogFont() { return legacyFont(QStringLiteral("MS Sans Serif"), 8.25); }

void applyDesign(QWidget* window) {
    window->setPalette(designPalette());
    window->setFont(dialogFont());
}

void finishDesign(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isWindow()) continue;
        control->setPalette(window->palette());
        control->setFont(window->font());
    }

    // Condensing is a last resort: most texts fit at once and cost one
    // measurement. A few percent narrower is hardly seen; a cut word is.
    constexpr int kNarrowest = 80;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || fits(label, label->font())) continue;
        QFont font = label->font();
        for (int stretch = 98; stretch >= kNarrowest; stretch -= 2) {
            font.setStretch(stretch);
            if (fits(label, font)) break;
        }
        font.setResolveMask(QFont::AllPropertiesResolved);
        label->setFont(font);
    }
}

QLabel* placedLabel(QWidget* parent, const char* name, QRect place, const QString& text,
                    bool wraps) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(place);
    label->setWordWrap(wraps);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void setTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}

}  // namespace daktylo::toolkit
