// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace daktylo::testing {

// Whether the widget that holds the focus draws it: its picture with the
// focus differs from its picture without. The focus is given back after.
inline bool drawsItsFocus(QWidget* widget) {
    if (!widget->hasFocus()) return false;
    const QImage focused = widget->grab().toImage();
    widget->clearFocus();
    const QImage unfocused = widget->grab().toImage();
    widget->setFocus(Qt::OtherFocusReason);
    return focused != unfocused;
}

}  // namespace daktylo::testing
