// SPDX-License-Identifier: GPL-3.0-or-later
//
// The beep that answers a refused key.
#pragma once

namespace daktylo::toolkit {

// The system's default sound.
void beep();
// How many beeps the program has asked for (tests count them).
int beepCount();

}  // namespace daktylo::toolkit
