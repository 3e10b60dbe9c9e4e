// SPDX-License-Identifier: GPL-3.0-or-later
//
// The beep that answers a refused key. It goes through the desktop's sound
// server (the "bell" of the sound theme, played through PulseAudio or
// PipeWire with libpulse), so that it sounds where the X bell is silent;
// where no sound server answers, the X bell rings as before, and on native
// Wayland, which has none, nothing does.
#pragma once

namespace daktylo::toolkit {

// Connects to the sound server, on a thread of its own that then plays
// every bell, so that the first refused key sounds at once and no key
// waits for the server; once is enough. The thread stays with the server:
// one that goes away (stopped, restarted, updated) is looked for again
// while the program runs, and found when it is back. Until the thread is
// connected, while the server is away and while it does not answer, beeps
// ring the X bell.
void prepareSound();

// The beep of a refused key.
void beep();
// How many beeps the program has asked for (tests count them).
int beepCount();

}  // namespace daktylo::toolkit
