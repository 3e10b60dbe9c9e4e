// SPDX-License-Identifier: GPL-3.0-or-later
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

}  // namespace daktylo::toolkit
