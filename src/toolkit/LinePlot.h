// SPDX-License-Identifier: GPL-3.0-or-later
//
// A plot of lines over a row of points (1, 2, 3…), on a white box: up to two
// value scales, one on each side, each from 0, lines and levels (a
// horizontal line at one value) on either, and a legend above. The lines
// differ by dash and point shape as well as by colour.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace daktylo::toolkit {

class LinePlot final : public QWidget {
    Q_OBJECT

public:
    enum class Scale { Left, Right };
    enum class Points { None, Circles, Squares };

    struct Line {
        QString name;
        std::vector<double> values;  // one per point of the row
        Scale scale = Scale::Left;
        QColor colour;
        Qt::PenStyle style = Qt::SolidLine;
        Points points = Points::Circles;
    };
    struct Level {
        QString name;
        double value = 0;
        Scale scale = Scale::Left;
        QColor colour;
        Qt::PenStyle style = Qt::DashLine;
    };

    explicit LinePlot(QWidget* parent = nullptr);

    // The scales' titles; a scale reaches at least `least`, more if a line
    // or level needs it. A scale without a title is not drawn.
    void setScales(const QString& left, double leftLeast, const QString& right, double rightLeast);
    void setLines(std::vector<Line> lines, std::vector<Level> levels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Axis {
        QString title;
        double least = 0;
        double top = 1;  // the scale's end, a round number
        double step = 1;
    };
    void fitAxes();

    Axis m_left, m_right;
    std::vector<Line> m_lines;
    std::vector<Level> m_levels;
};

}  // namespace daktylo::toolkit
