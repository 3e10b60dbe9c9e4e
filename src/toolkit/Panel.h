// SPDX-License-Identifier: GPL-3.0-or-later
//
// A group box in one flat colour, with a thin border rounded at its corners
// and the title on a tab of the same colour cut into its top edge: the
// practice window's "Μετρήσεις". It draws itself; a style sheet drew the same
// pixels, but loaded Qt's whole style-sheet machinery for one frame: memory,
// and slower building of the whole window.
#pragma once

#include <QColor>
#include <QGroupBox>

namespace daktylo::toolkit {

class Panel final : public QGroupBox {
public:
    struct Colours {
        QColor fill;
        QColor border;
        QColor title;
    };

    Panel(const QString& title, const Colours& colours, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The tab that carries the title, in the panel's coordinates.
    QRect titleTab() const;

    Colours m_colours;
};

}  // namespace daktylo::toolkit
