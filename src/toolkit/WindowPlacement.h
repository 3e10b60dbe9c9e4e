// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where windows stand: centred on the screen, brought back to exactly their
// place after hiding, kept out of the taskbar. Under X11 the window system
// is asked directly where Qt cannot say; elsewhere the compositor places
// windows itself and these do what they can.
#pragma once

#include <QPoint>

#include <optional>

class QWidget;

namespace daktylo::toolkit {

void centreOnScreen(QWidget* window);

// Where a top-level window stands on the screen, to bring it back to exactly
// that place after hiding it. The window system's own pixels are kept too
// where it tells them (X11): at 150 % a window's place is not always a whole
// number of Qt's pixels.
struct WindowPlace {
    QPoint frame;  // top-left corner of the frame, in Qt's pixels
    std::optional<QPoint> nativeFrame;
};
WindowPlace placeOf(QWidget* window);
// Call on the hidden window, just before showing it again.
void putBack(QWidget* window, const WindowPlace& place);

// Asks the window manager not to list the window in the taskbar (X11 only;
// elsewhere the request is silently not available).
void keepOutOfTaskbar(QWidget* window);

}  // namespace daktylo::toolkit
