// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the practice engine asks of its window. The engine reaches the screen,
// the keyboard focus, the beep, messages and the clock only through this, so
// it runs without any window toolkit (and tests record every request).
#pragma once

#include <span>
#include <string_view>

namespace daktylo {

// Each display field is named after the control of the window that shows it.
enum class Field {
    keimeno,       // the exercise text
    typing,        // the echo of the accepted characters
    TimeTxt,       // seconds
    PrecisionTxt,  // accuracy, "NN%"
    ButtonTxt,     // keys per minute
    Kef_from,      // current chapter
    Kef_to,        // chapter count
    Ask_from,      // current exercise
    Ask_to,        // exercise count of the chapter
    TargetTxt,     // target keys per minute
};

// How often something happened to one character, e.g. the wrong keys that
// came while it was expected.
struct CharacterCount {
    char16_t character = 0;
    int count = 0;
};

class PracticeView {
public:
    virtual ~PracticeView() = default;

    virtual void setText(Field field, std::u16string_view text) = 0;
    // The character expected next, or empty when there is none.
    virtual void showFinger(std::u16string_view ch) = 0;
    virtual void showKey(std::u16string_view ch) = 0;
    virtual void focusKeyboard() = 0;
    virtual void beep() = 0;
    // Returns when the learner has closed the message; no key reaches the engine meanwhile.
    virtual void showMessage(std::u16string_view text, std::u16string_view title) = 0;
    virtual void runClock() = 0;
    virtual void stopClock() = 0;
    virtual void closeWindow() = 0;
    // A new exercise starts, before its text is shown: what the view showed
    // of the last one (its misses, a notice) may go.
    virtual void exerciseStarted() {}
    // The misses of the exercise, most first, for the keyboard picture: once
    // the last character is accepted (after "Τέλος άσκησης" is answered and
    // the statistics are shown). Views that show no misses need not answer
    // these two.
    virtual void showMisses(std::span<const CharacterCount> /*misses*/) {}
};

}  // namespace daktylo
