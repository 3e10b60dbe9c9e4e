// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/Slip.h"

#include "tutor/Letters.h"

namespace daktylo {

// Returns an empty view for None, which keyboardDescription reads as no slip to name.
std::u16string_view slipText(Slip slip) {
    switch (slip) {
        case Slip::None:
            break;
        case Slip::LatinLayout:
            return u"Το πληκτρολόγιο γράφει λατινικά: αλλάξτε σε ελληνικά με αριστερό Alt+Shift";
        case Slip::GreekLayout:
            return u"Το πληκτρολόγιο γράφει ελληνικά: αλλάξτε σε αγγλικά με αριστερό Alt+Shift";
        case Slip::CapsLock:
            return u"Το Caps Lock είναι ενεργό: πατήστε το για να το σβήσετε";
    }
    return {};
}

// Returns whether the notice changed, so asking for the slip already shown yields false and
// callers redraw only on a real change.
bool SlipNotice::show(Slip slip) {
    if (slip == m_shown) return false;
    m_shown = slip;
    return true;
}

bool SlipNotice::typed(char16_t expected, char16_t character, bool refused, bool capsLock) {
    const bool rightAlphabet = m_greekCourse ? isGreekLetter(character) : isLatinLetter(character);
    const bool wrongAlphabet = m_greekCourse ? isLatinLetter(character) : isGreekLetter(character);
    const bool letterExpected = m_greekCourse ? isGreekLetter(expected) : isLatinLetter(expected);

    // The layout check comes first: a refused letter of the other alphabet, where the course
    // expects one of its own letters, names the layout. In a Greek course, expecting 'α' and
    // getting a refused 'a' gives LatinLayout.
    if (refused && letterExpected && wrongAlphabet)
        return show(m_greekCourse ? Slip::LatinLayout : Slip::GreekLayout);
    // Caps Lock's slip: the capital of the small letter expected. Σ stands
    // for both σ and ς.
    const char16_t small = smallLetter(character);
    // Expected 'ς' and typed 'Σ': small is 'σ', which differs from 'Σ' and is the σ standing for
    // ς, so the typed key counts as the capital of the expected letter.
    const bool capitalOfExpected =
        small != character && (small == expected || (small == u'σ' && expected == u'ς'));
    if (refused && capsLock && capitalOfExpected && rightAlphabet) return show(Slip::CapsLock);

    // Clearing works differently for each notice. A layout notice goes once any character of the
    // course's alphabet is typed, even a refused one. The Caps Lock notice goes only when a key
    // arrives with Caps Lock off.
    switch (m_shown) {
        case Slip::LatinLayout:
        case Slip::GreekLayout:
            return rightAlphabet ? show(Slip::None) : false;
        case Slip::CapsLock:
            return capsLock ? false : show(Slip::None);
        case Slip::None:
            break;
    }
    return false;
}

bool SlipNotice::capsLockIs(bool on) {
    // Only ever clears the notice: Caps Lock found on shows nothing by itself.
    return m_shown == Slip::CapsLock && !on ? show(Slip::None) : false;
}

bool SlipNotice::exerciseStarted() {
    return m_shown == Slip::LatinLayout || m_shown == Slip::GreekLayout ? show(Slip::None) : false;
}

}  // namespace daktylo
