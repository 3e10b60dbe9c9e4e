// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "practice/Slip.h"

using namespace daktylo;

namespace {

// One keystroke as SlipNotice.typed takes it: the character the text wanted, the one that arrived,
// whether the key was refused, and the Caps Lock state at that moment.
struct Key {
    char16_t expected;
    char16_t typed;
    bool refused;
    bool capsLock;
};

// A run of keys fed to one notice. shownAfterEach holds the notice expected after each key, so it
// needs as many entries as sequence.
struct SlipCase {
    const char* what;
    bool greekCourse;
    std::initializer_list<Key> sequence;
    std::initializer_list<Slip> shownAfterEach;
};

}  // namespace

// A notice outlasts further slips of its kind (b after a) and ends on the first key that shows the
// keyboard is right, even a refused one such as σ where α was wanted. Caps Lock is named only
// while it is on and the typed key is the expected letter's capital, with Σ counting for ς. A
// wrong layout is named before Caps Lock.
TEST(Slip, namedFromTheKeysAndGoneWhenTheKeyboardIsRight) {
    // clang-format off
    const SlipCase cases[] = {
        {"Latin letter in the Greek course", true,
         {{u'α', u'a', true, false}, {u'α', u'b', true, false}, {u'α', u'σ', true, false}},
         {Slip::LatinLayout, Slip::LatinLayout, Slip::None}},
        {"Greek letter in the English course", false,
         {{u'a', u'α', true, false}, {u'a', u'a', false, false}},
         {Slip::GreekLayout, Slip::None}},
        // Any letter of the other alphabet tells the layout: a French é, a
        // polytonic ἀ (which is of the right alphabet in the Greek course).
        {"a Latin letter of another European layout in the Greek course", true,
         {{u'α', u'é', true, false}, {u'α', u'\u1F00', true, false}},
         {Slip::LatinLayout, Slip::None}},
        {"a polytonic Greek letter in the English course", false,
         {{u'a', u'\u1F00', true, false}, {u'a', u'ß', true, false}},
         {Slip::GreekLayout, Slip::None}},
        {"a Latin letter where a mark is expected names nothing", true,
         {{u',', u'a', true, false}, {u' ', u'q', true, false}},
         {Slip::None, Slip::None}},
        {"an accepted key never names a slip", false, {{u'a', u'a', false, true}},
         {Slip::None}},
        {"Caps Lock: capital of the small letter expected", true,
         {{u'α', u'Α', true, true}, {u'σ', u'Σ', true, true}, {u'σ', u'σ', false, false}},
         {Slip::CapsLock, Slip::CapsLock, Slip::None}},
        {"Caps Lock: Σ for final ς, and accented capitals", true,
         {{u'ς', u'Σ', true, true}, {u'ς', u'ς', false, false}, {u'ά', u'Ά', true, true}},
         {Slip::CapsLock, Slip::None, Slip::CapsLock}},
        {"Caps Lock in English", false,
         {{u'j', u'J', true, true}, {u'j', u'K', true, true}, {u'j', u'j', false, false}},
         {Slip::CapsLock, Slip::CapsLock, Slip::None}},
        {"a capital with Shift and Caps Lock off is a plain mistake", false,
         {{u'j', u'J', true, false}}, {Slip::None}},
        {"another capital than the expected letter's is a plain mistake", true,
         {{u'α', u'Β', true, true}}, {Slip::None}},
        {"the wrong layout names itself before Caps Lock", true,
         {{u'α', u'A', true, true}, {u'α', u'Α', true, true}},
         {Slip::LatinLayout, Slip::CapsLock}},
    };
    // clang-format on
    for (const SlipCase& c : cases) {
        // Each case gets a fresh notice, told whether the course is Greek.
        SlipNotice notice(c.greekCourse);
        auto shown = c.shownAfterEach.begin();
        int step = 0;
        for (const Key& key : c.sequence) {
            notice.typed(key.expected, key.typed, key.refused, key.capsLock);
            // The failure message names the case and the key's index within it.
            EXPECT_EQ(notice.shown(), *shown++) << c.what << ", key " << step++;
        }
    }
}

// In each call checked here, a return of true comes with a change in what is shown, and false with
// none. A new exercise drops the layout notice, while the Caps Lock notice stays until
// capsLockIs(false).
TEST(Slip, aNewExerciseEndsTheLayoutNoticeButNotCapsLocks) {
    SlipNotice layout(true);
    EXPECT_TRUE(layout.typed(u'α', u'a', true, false));
    EXPECT_TRUE(layout.exerciseStarted());
    EXPECT_EQ(layout.shown(), Slip::None);

    SlipNotice caps(true);
    caps.typed(u'α', u'Α', true, true);
    EXPECT_FALSE(caps.exerciseStarted());
    EXPECT_EQ(caps.shown(), Slip::CapsLock);
    EXPECT_FALSE(caps.capsLockIs(true));
    EXPECT_TRUE(caps.capsLockIs(false));
    EXPECT_EQ(caps.shown(), Slip::None);
}

// No slip gives an empty text, and both layout texts name left Alt+Shift as the switch.
TEST(Slip, texts) {
    EXPECT_EQ(slipText(Slip::None), u"");
    EXPECT_EQ(slipText(Slip::LatinLayout),
              u"Το πληκτρολόγιο γράφει λατινικά: αλλάξτε σε ελληνικά με αριστερό Alt+Shift");
    EXPECT_EQ(slipText(Slip::GreekLayout),
              u"Το πληκτρολόγιο γράφει ελληνικά: αλλάξτε σε αγγλικά με αριστερό Alt+Shift");
    EXPECT_EQ(slipText(Slip::CapsLock), u"Το Caps Lock είναι ενεργό: πατήστε το για να το σβήσετε");
}
