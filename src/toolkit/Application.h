// SPDX-License-Identifier: GPL-3.0-or-later
//
// The start of the program on a display, and what it does aside once the
// windows stand.
#pragma once

#include <memory>

class QApplication;

namespace daktylo::toolkit {

// Starts Qt on a display that answers, or says in one line that there is
// none and returns null (the program then ends with status 1), instead of
// the toolkit's own abort.
//
// The window system is chosen before Qt starts. An X server that answers
// wins, Xwayland included: the windows centre themselves, come back at their
// place, stay out of the taskbar and ring the bell only under X11. A Wayland
// compositor serves only when no X server answers. A platform named in
// QT_QPA_PLATFORM is kept when a server answers behind it (or it needs none).
std::unique_ptr<QApplication> startApplication(int& argc, char** argv);

// Hands the memory freed so far back to the system, where the C library
// keeps it otherwise: once the start-up's passing work is done.
void returnFreedMemory();

}  // namespace daktylo::toolkit
