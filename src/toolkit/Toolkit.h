// SPDX-License-Identifier: GPL-3.0-or-later
//
// The one thin adapter between the tutor's windows and Qt Widgets: modal
// showing, message boxes, the beep, window styles, fonts. Tests reach the
// message box and the beep through the hooks below instead of the screen.
#pragma once

#include <QFont>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace daktylo::toolkit {

// Fonts the windows name ("Arial", "MS Sans Serif") are substituted by
// installed sans fonts that cover Greek, which answer to those names unless
// a font of that name is installed; call once after QApplication exists.
void installFontSubstitutions();
// A font by the name the design gives it; sizes keep their fraction (13.5 pt).
// Every property of it is set, so a control given it follows no font of the
// desktop's.
QFont legacyFont(const QString& family, double points, bool bold = false);

// One plain "ΟΚ" button, no icon, the given title, in the designed colours and
// font, wide enough for the title bar to show the title whole, centred over
// `parent`; returns when it is closed.
void showMessage(QWidget* parent, const QString& text, const QString& title);
// When set, showMessage() calls this instead of opening a box (tests answer it).
using MessageHandler = std::function<void(const QString& text, const QString& title)>;
void setMessageHandler(MessageHandler handler);

// The system's default sound.
void beep();
int beepCount();

// Hands the memory freed so far back to the system, where the C library
// keeps it otherwise: once the start-up's passing work is done.
void returnFreedMemory();

// Shows the window modally; returns when it is closed or hidden.
void showModal(QDialog* window);

void centreOnScreen(QWidget* window);

// Draws the window's texts once offscreen before it is first shown. Their
// glyphs are rasterised then, and the window, once it appears, is drawn at
// once instead of standing empty while they are: for the main window that
// is most of its first frame.
void drawTextsAhead(QWidget* window);
// The same for `text` in `font` at `ratio` device pixels per pixel, for a
// window that does not exist yet.
void drawTextAhead(const QFont& font, const QString& text, qreal ratio);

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

// Window styles of the design.
void makeFixedDialog(QWidget* window, int clientWidth, int clientHeight);
void makeSizableWindow(QWidget* window, int clientWidth, int clientHeight);

}  // namespace daktylo::toolkit
