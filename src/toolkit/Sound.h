// SPDX-License-Identifier: GPL-3.0-or-later
//
// The beep that answers a refused key. It goes through the desktop's sound
// system (the "bell" of the sound theme, through libcanberra, to PulseAudio
// or PipeWire), so that it sounds where the X bell is silent; where no
// sound server answers, the X bell rings as before, and on native Wayland,
// which has none, nothing does.
#pragma once

namespace daktylo::toolkit {

// Keeps the sound server's client library from writing in the user's
// folders (the program writes nothing): a cookie it would make is made in
// memory, a runtime folder it would link from there is not looked for.
// It sets environment variables, so it comes before any thread starts.
void keepSoundFilesInMemory();

// Connects to the sound server, on a thread of its own that then plays
// every bell, so that the first refused key sounds at once and no key
// waits for the server; once is enough. Until that is done, for good where
// it fails, and while the server does not answer, beeps ring the X bell.
void prepareSound();

// The beep of a refused key.
void beep();
// How many beeps the program has asked for (tests count them).
int beepCount();

}  // namespace daktylo::toolkit
