// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/Slip.h"

namespace daktylo {

namespace {

// The accented capitals of monotonic Greek and their small letters.
constexpr std::u16string_view kAccentedCapitals = u"ΆΈΉΊΌΎΏΪΫ";
constexpr std::u16string_view kAccentedSmall = u"άέήίόύώϊϋ";

}  // namespace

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

bool isGreekLetter(char16_t c) {
    return (c >= u'Α' && c <= u'Ω' && c != 0x03A2) || (c >= u'α' && c <= u'ω') ||
           kAccentedCapitals.find(c) != std::u16string_view::npos ||
           kAccentedSmall.find(c) != std::u16string_view::npos || c == u'ΐ' || c == u'ΰ';
}

bool isLatinLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

char16_t smallLetter(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'Α' && c <= u'Ω' && c != 0x03A2)) {
        return static_cast<char16_t>(c + 0x20);
    }
    if (const auto at = kAccentedCapitals.find(c); at != std::u16string_view::npos) {
        return kAccentedSmall[at];
    }
    return c;
}

bool SlipNotice::show(Slip slip) {
    if (slip == m_shown) return false;
    m_shown = slip;
    return true;
}

bool SlipNotice::typed(char16_t expected, char16_t character, bool refused, bool capsLock) {
    const bool rightAlphabet = m_greekCourse ? isGreekLetter(character) : isLatinLetter(character);
    const bool wrongAlphabet = m_greekCourse ? isLatinLetter(character) : isGreekLetter(character);
    const bool letterExpected = m_greekCourse ? isGreekLetter(expected) : isLatinLetter(expected);

    if (refused && letterExpected && wrongAlphabet)
        return show(m_greekCourse ? Slip::LatinLayout : Slip::GreekLayout);
    // Caps Lock's slip: the capital of the small letter expected. Σ stands
    // for both σ and ς.
    const char16_t small = smallLetter(character);
    const bool capitalOfExpected =
        small != character && (small == expected || (small == u'σ' && expected == u'ς'));
    if (refused && capsLock && capitalOfExpected && rightAlphabet) return show(Slip::CapsLock);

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
    return m_shown == Slip::CapsLock && !on ? show(Slip::None) : false;
}

bool SlipNotice::exerciseStarted() {
    return m_shown == Slip::LatinLayout || m_shown == Slip::GreekLayout ? show(Slip::None) : false;
}

}  // namespace daktylo
