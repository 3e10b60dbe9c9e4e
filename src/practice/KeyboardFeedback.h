// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the practice window tells the learner over and under its keyboard
// picture, besides the hints' markers: a refused key marked on the key
// struck, a slip named in a notice under the keyboard (a keyboard on the
// other language's layout, Caps Lock left on) until the keyboard is right
// again, Caps Lock watched while its slip is named, the misses of the
// exercise just finished shaded on their keys, and all of it in words as the
// keyboard picture's description, for screen readers (the words: Spoken.h).
//
// The window tells it what the engine answered and what the hints show; it
// decides nothing about the practice itself.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "practice/PracticeView.h"
#include "practice/Slip.h"
#include "tutor/Hints.h"

class QLabel;
class QTimer;
class QWidget;

namespace daktylo {

namespace toolkit {
class KeyboardPicture;
}

class KeyboardFeedback final : public QObject {
    Q_OBJECT

public:
    // Over `keyboard`, whose markers stand for the characters of `keyOrder`.
    // The notice of a slip is a child of `window`, at `noticePlace` in the
    // window's coordinates, where it hides nothing of the keyboard: it takes
    // the place of `reminder` (the line that reminds the learner to switch
    // the keyboard), which is hidden while a slip is named.
    KeyboardFeedback(toolkit::KeyboardPicture* keyboard, QWidget* window, QRect noticePlace,
                     QWidget* reminder, std::u16string keyOrder);

    // The practice is in this language from now on (its slips and the keys
    // of its misses); call before the window is shown.
    void practise(std::int16_t language);

    // A key the engine has judged: `expected` the character that was due (0
    // when none was), `typed` what came, `refused` the engine's answer. A
    // refused key is marked where it lies on the keyboard; either may name a
    // slip or end one.
    void keyJudged(char16_t expected, char16_t typed, bool refused);
    // A new exercise starts: the misses and a layout's slip go (Caps Lock's
    // stays while it is on).
    void exerciseStarted();
    // The misses of the exercise just finished, most first.
    void showMisses(std::span<const CharacterCount> misses);
    // What the hints show now: `ch` expected next (empty: none), with these
    // fingers and markers.
    void hintsShown(std::u16string_view ch, const HintList& fingers, const HintList& keys);
    // No exercise has started yet.
    void beforeStart();

private:
    void showSlip();
    void watchCapsLock();
    void describe();

    toolkit::KeyboardPicture* m_keyboard;
    QWidget* m_reminder;
    std::u16string m_keyOrder;
    std::int16_t m_language = 1;
    SlipNotice m_slips{true};
    QLabel* m_notice = nullptr;
    QTimer* m_capsLockWatch = nullptr;  // while Caps Lock's slip is named (X11)
    std::u16string m_hints;             // what the hints show, in words
    std::u16string m_misses;            // the last exercise's misses, in words
};

}  // namespace daktylo
