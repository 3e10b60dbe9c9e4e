// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Panel.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

namespace daktylo::toolkit {

namespace {

// The frame starts this far below the top, so that the title's tab, as
// tall as a line of the font, sits across its top edge.
constexpr int kTopMargin = 7;
constexpr int kRadius = 3;
constexpr int kTitleLeft = 8;
constexpr int kTitlePadding = 3;

// The frame's outer edges.
struct Edges {
    explicit Edges(const QRectF& frame)
        : x1(frame.left()),
          y1(frame.top()),
          x2(frame.left() + frame.width()),
          y2(frame.top() + frame.height()) {}
    qreal x1, y1, x2, y2;
};

// The outline through the middle of a one-pixel border: straight sides
// joined by quarter circles of the corner's radius, each fitted into the
// corner half a pixel in.
QPainterPath middleOfBorder(const QRectF& frame) {
    const qreal r = kRadius;
    const qreal d = 2 * r - 1;
    const auto [x1, y1, x2, y2] = Edges(frame);
    QPainterPath path;
    path.moveTo(x1 + r, y1 + 0.5);
    path.lineTo(x2 - r, y1 + 0.5);
    path.arcTo(QRectF(x2 - 2 * r + 0.5, y1 + 0.5, d, d), 90, -90);
    path.lineTo(x2 - 0.5, y2 - r);
    path.arcTo(QRectF(x2 - 2 * r + 0.5, y2 - 2 * r + 0.5, d, d), 0, -90);
    path.lineTo(x1 + r, y2 - 0.5);
    path.arcTo(QRectF(x1 + 0.5, y2 - 2 * r + 0.5, d, d), 270, -90);
    path.lineTo(x1 + 0.5, y1 + r);
    path.arcTo(QRectF(x1 + 0.5, y1 + 0.5, d, d), 180, -90);
    path.closeSubpath();
    return path;
}

// The border: each side a one-pixel strip between its corners, and each
// corner two eighths of a circle, one drawn with either side it joins. The
// sides come bottom, right, left, top, each over the one before.
void drawBorder(QPainter& painter, const QRectF& frame, const QColor& colour) {
    const qreal r = kRadius;
    const qreal d = 2 * r - 1;
    const auto [x1, y1, x2, y2] = Edges(frame);
    // Where each corner's circle is fitted, half a pixel in.
    const QRectF topLeft(x1 + 0.5, y1 + 0.5, d, d);
    const QRectF topRight(x2 - 2 * r + 0.5, y1 + 0.5, d, d);
    const QRectF bottomLeft(x1 + 0.5, y2 - 2 * r + 0.5, d, d);
    const QRectF bottomRight(x2 - 2 * r + 0.5, y2 - 2 * r + 0.5, d, d);
    struct Side {
        QRectF strip;
        QRectF firstCorner;
        int firstFrom, firstSpan;
        QRectF secondCorner;
        int secondFrom, secondSpan;
    };
    const Side sides[] = {
        {QRectF(x1 + r, y2 - 1, x2 - x1 - 2 * r, 1), bottomLeft, 270, -45, bottomRight, 270, 45},
        {QRectF(x2 - 1, y1 + r, 1, y2 - y1 - 2 * r), topRight, 45, -45, bottomRight, 315, 45},
        {QRectF(x1, y1 + r, 1, y2 - y1 - 2 * r), topLeft, 135, 45, bottomLeft, 180, 45},
        {QRectF(x1 + r, y1, x2 - x1 - 2 * r, 1), topLeft, 135, -45, topRight, 45, 45},
    };
    QPen pen(colour, 1, Qt::SolidLine, Qt::SquareCap);
    for (const Side& side : sides) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(side.strip);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawArc(side.firstCorner, side.firstFrom * 16, side.firstSpan * 16);
        painter.drawArc(side.secondCorner, side.secondFrom * 16, side.secondSpan * 16);
    }
}

}  // namespace

Panel::Panel(const QString& title, const Colours& colours, QWidget* parent)
    : QGroupBox(title, parent), m_colours(colours) {}

QRect Panel::titleTab() const {
    const QFontMetrics metrics = fontMetrics();
    // Room for the title and one blank after it, as wide as group boxes
    // keep for their titles.
    const int width =
        std::max(metrics.horizontalAdvance(title()),
                 metrics.size(Qt::TextShowMnemonic, title() + QLatin1Char(' ')).width());
    return {kTitleLeft, 0, width + 2 * kTitlePadding, metrics.height()};
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF frame(rect().adjusted(0, kTopMargin, 0, 0));
    const QRect tab = titleTab();

    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(middleOfBorder(frame), m_colours.fill);
    if (!title().isEmpty()) painter.setClipRegion(QRegion(rect()) - tab);
    drawBorder(painter, frame, m_colours.border);
    painter.setClipping(false);
    painter.setRenderHint(QPainter::Antialiasing, false);

    if (title().isEmpty()) return;
    painter.fillRect(tab, m_colours.fill);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, m_colours.title);
    int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        alignment |= Qt::TextHideMnemonic;
    style()->drawItemText(&painter, tab.adjusted(kTitlePadding, 0, -kTitlePadding, 0), alignment,
                          palette, isEnabled(), title(), QPalette::WindowText);
}

}  // namespace daktylo::toolkit
