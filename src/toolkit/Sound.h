// SPDX-License-Identifier: GPL-3.0-or-later
//
// The beep that answers a refused key. It goes through the desktop's sound
// system (the "bell" of the sound theme, through libcanberra, to PulseAudio
// or PipeWire), so that it sounds where the X bell is silent; where no
// sound server answers, the X bell rings as before, and on native Wayland,
// which has none, nothing does.
#pragma once

namespace daktylo::toolkit {

// Connects to the sound server and has it load the bell, on a thread of its
// own, so that the first refused key sounds at once; once is enough. Until
// that is done, and for good where it fails, beeps ring the X bell.
void prepareSound();

// The beep of a refused key.
void beep();
// How many beeps the program has asked for (tests count them).
int beepCount();

}  // namespace daktylo::toolkit
