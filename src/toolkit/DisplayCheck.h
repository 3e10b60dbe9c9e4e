// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace daktylo::toolkit {

// Whether the program can open a window at all. Asked before QApplication
// exists, so that a machine without a display gets one clear sentence
// instead of the toolkit's own abort. A platform chosen explicitly through
// QT_QPA_PLATFORM, or a Wayland session, is trusted; an X display is tried.
bool displayAvailable();

}  // namespace daktylo::toolkit
