// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/LinePlot.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace daktylo::toolkit {

namespace {

// A round step that divides `top` into at most `most` parts: 1, 2 or 5
// times a power of ten.
double roundStep(double top, int most) {
    // Picks the smallest of 1, 2, 5 or 10 times the power of ten at or below top/most that is at
    // least top/most; for top 37 and most 5, rough is 7.4, power is 1, and 1, 2 and 5 fall short,
    // so the step is 10.
    const double rough = top / most;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough) return factor * power;
    }
    return 10 * power;
}

// No decimals: every number on the scales and the row is shown as a whole number.
QString numberText(double value) { return QString::number(value, 'f', 0); }

// Draws with the painter's current pen and brush; callers set the brush to the line's colour first
// so that the marks come out filled.
void drawPoint(QPainter& painter, QPointF at, LinePlot::Points points) {
    constexpr double r = 2.6;
    switch (points) {
        case LinePlot::Points::None:
            break;
        case LinePlot::Points::Circles:
            painter.drawEllipse(at, r, r);
            break;
        case LinePlot::Points::Squares:
            painter.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
            break;
    }
}

}  // namespace

// paintEvent fills the whole widget with the base colour, so Qt need not clear the background
// first.
LinePlot::LinePlot(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void LinePlot::setScales(const QString& left, double leftLeast, const QString& right,
                         double rightLeast) {
    m_left.title = left;
    m_left.least = leftLeast;
    m_right.title = right;
    m_right.least = rightLeast;
    // Each scale's floor has changed, so the tops and steps are worked out again before
    // repainting.
    fitAxes();
    update();
}

void LinePlot::setLines(std::vector<Line> lines, std::vector<Level> levels) {
    m_lines = std::move(lines);
    m_levels = std::move(levels);
    // New values can raise either scale's top, so the axes are refitted before the next paint.
    fitAxes();
    update();
}

void LinePlot::fitAxes() {
    for (Axis* axis : {&m_left, &m_right}) {
        const Scale scale = axis == &m_left ? Scale::Left : Scale::Right;
        // Starting at least 1 keeps every scale's top above zero, which yOf divides by; for a top
        // value of 37 the step is 10 and the top becomes ceil(3.7)·10 = 40.
        double top = std::max(axis->least, 1.0);
        for (const Line& line : m_lines) {
            if (line.scale != scale) continue;
            for (const double v : line.values) top = std::max(top, v);
        }
        for (const Level& level : m_levels) {
            if (level.scale == scale) top = std::max(top, level.value);
        }
        axis->step = roundStep(top, 5);
        // The top is the first whole step at or above the largest value, so the last tick falls on
        // the scale's end.
        axis->top = std::ceil(top / axis->step) * axis->step;
    }
}

void LinePlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setRenderHint(QPainter::Antialiasing);

    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.height();
    // A titled scale keeps room for its widest number, its top, plus a gap; an untitled one only a
    // 12-pixel margin.
    const int leftRoom =
        m_left.title.isEmpty() ? 12 : metrics.horizontalAdvance(numberText(m_left.top)) + 12;
    const int rightRoom =
        m_right.title.isEmpty() ? 12 : metrics.horizontalAdvance(numberText(m_right.top)) + 12;
    // The legend's row, then the scales' titles above the plot.
    const QRectF plot(leftRoom, 2 * line + 10, width() - leftRoom - rightRoom,
                      height() - 3 * line - 16);
    // In a widget too small for a plot, only the background and the frame are drawn.
    if (plot.width() < 10 || plot.height() < 10) return;
    const QColor ink = palette().color(QPalette::Text);
    const QColor grid = palette().color(QPalette::Midlight);

    // The legend: a sample of each line and level, and its name.
    double x = 6;
    const double legendY = 4 + line / 2.0;
    auto legend = [&](const QString& name, const QColor& colour, Qt::PenStyle style,
                      Points points) {
        painter.setPen(QPen(colour, 2, style));
        painter.drawLine(QPointF(x, legendY), QPointF(x + 22, legendY));
        painter.setBrush(colour);
        drawPoint(painter, QPointF(x + 11, legendY), points);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(ink);
        // Puts the text's baseline half an ascent below legendY, so the name sits centred on its
        // sample's row.
        painter.drawText(QPointF(x + 27, legendY + metrics.ascent() / 2.0 - 1), name);
        // Samples and names follow each other on one row, each entry 27 pixels of sample, its name
        // and a 14-pixel gap.
        x += 27 + metrics.horizontalAdvance(name) + 14;
    };
    for (const Line& l : m_lines) legend(l.name, l.colour, l.style, l.points);
    for (const Level& l : m_levels) legend(l.name, l.colour, l.style, Points::None);

    // Zero maps to the plot's bottom and the axis top to its top; with top 40, a value of 10 lies
    // a quarter of the way up.
    auto yOf = [&](const Axis& axis, double value) {
        return plot.bottom() - value / axis.top * plot.height();
    };
    // The scales: ticks and grid lines at round steps.
    painter.setPen(ink);
    if (!m_left.title.isEmpty()) {
        painter.drawText(QRectF(2, line + 6, width() / 2.0, line), Qt::AlignLeft, m_left.title);
    }
    if (!m_right.title.isEmpty()) {
        painter.drawText(QRectF(width() / 2.0, line + 6, width() / 2.0 - 2, line), Qt::AlignRight,
                         m_right.title);
    }
    // Stepping on to top plus half a step lets the top tick survive rounding in the repeated
    // additions. The grid lines follow the left scale's steps only.
    for (double v = 0; v <= m_left.top + m_left.step / 2; v += m_left.step) {
        const double y = yOf(m_left, v);
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // Grid lines are drawn even for an untitled left scale; only its numbers are left out.
        if (m_left.title.isEmpty()) continue;
        painter.setPen(ink);
        painter.drawText(QRectF(0, y - line / 2.0, leftRoom - 5, line),
                         Qt::AlignRight | Qt::AlignVCenter, numberText(v));
    }
    // The right scale gets numbers at its own steps but no grid lines of its own.
    if (!m_right.title.isEmpty()) {
        painter.setPen(ink);
        for (double v = 0; v <= m_right.top + m_right.step / 2; v += m_right.step) {
            const double y = yOf(m_right, v);
            painter.drawText(QRectF(plot.right() + 5, y - line / 2.0, rightRoom - 5, line),
                             Qt::AlignLeft | Qt::AlignVCenter, numberText(v));
        }
    }
    painter.setPen(QPen(ink, 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());

    // The row of points: 1 to n, numbered at round steps.
    std::size_t count = 0;
    // The row is as long as the longest line; levels add no points.
    for (const Line& l : m_lines) count = std::max(count, l.values.size());
    auto xOf = [&](std::size_t index) {
        // A single point sits in the middle; otherwise the first point is at the left edge and the
        // last at the right.
        return count <= 1 ? plot.center().x()
                          : plot.left() + plot.width() * static_cast<double>(index) /
                                              static_cast<double>(count - 1);
    };
    const double labelStep = std::max(1.0, roundStep(static_cast<double>(count), 10));
    for (std::size_t i = 0; i < count; ++i) {
        // The first point is always numbered, then each multiple of the step: 37 points give a
        // step of 5 and numbers 1, 5, 10, … 35.
        if (i + 1 != 1 && std::fmod(static_cast<double>(i + 1), labelStep) != 0) continue;
        painter.drawText(QRectF(xOf(i) - 20, plot.bottom() + 3, 40, line),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(i + 1));
    }

    // Levels are drawn before the lines, so the lines cross over them.
    for (const Level& l : m_levels) {
        const double y = yOf(l.scale == Scale::Left ? m_left : m_right, l.value);
        painter.setPen(QPen(l.colour, 1.5, l.style));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    // Points crowd past a few dozen: the lines alone then.
    const bool withPoints = count <= 60;
    for (const Line& l : m_lines) {
        const Axis& axis = l.scale == Scale::Left ? m_left : m_right;
        QPainterPath path;
        for (std::size_t i = 0; i < l.values.size(); ++i) {
            const QPointF at(xOf(i), yOf(axis, l.values[i]));
            if (i == 0) {
                path.moveTo(at);
            } else {
                path.lineTo(at);
            }
        }
        painter.setPen(QPen(l.colour, 2, l.style, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        // Past 60 points the markers are left out, except on a line of one value, whose path alone
        // would show nothing.
        if (!withPoints && l.values.size() > 1) continue;
        painter.setPen(QPen(l.colour, 1));
        painter.setBrush(l.colour);
        for (std::size_t i = 0; i < l.values.size(); ++i) {
            drawPoint(painter, QPointF(xOf(i), yOf(axis, l.values[i])), l.points);
        }
        painter.setBrush(Qt::NoBrush);
    }
}

}  // namespace daktylo::toolkit
