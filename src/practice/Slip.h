// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two commonest slips of a beginner, told from the keys themselves: a
// keyboard left on the other language's layout, and Caps Lock left on. A
// refused key shows which one it is; the notice stays until the keyboard is
// right again. Judging and counting the keys stay the engine's: this only
// names what went wrong.
#pragma once

#include <string_view>

namespace daktylo {

enum class Slip {
    None,
    LatinLayout,  // Latin letters where the course is Greek
    GreekLayout,  // Greek letters where the course is English
    CapsLock,     // capitals where small letters are expected, Caps Lock on
};

// What the learner reads for a slip; empty for None.
std::u16string_view slipText(Slip slip);

// The notice one practice window shows.
class SlipNotice {
public:
    explicit SlipNotice(bool greekCourse) : m_greekCourse(greekCourse) {}

    // A typed character, judged against `expected` (0 when nothing is
    // expected); `refused` when the engine refused it, `capsLock` whether
    // Caps Lock was on. Returns true when the notice changed.
    bool typed(char16_t expected, char16_t character, bool refused, bool capsLock);
    // Caps Lock found off (or on) without a character typed.
    bool capsLockIs(bool on);
    // A new exercise starts: a layout notice goes; Caps Lock's stays while it is on.
    bool exerciseStarted();

    Slip shown() const { return m_shown; }

private:
    bool show(Slip slip);

    bool m_greekCourse;
    Slip m_shown = Slip::None;
};

}  // namespace daktylo
