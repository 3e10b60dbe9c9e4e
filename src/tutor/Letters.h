// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the tutor counts as a letter of each alphabet, as a blank, and how it
// names a character aloud: one rule for the slips of a practice window, the
// check of a lesson file before it is installed, the drill of the misses,
// the results and the hints.
//
// A letter is one of the alphabet's letters as text writes it, whichever
// keyboard layout typed it:
// - Greek: the monotonic letters of the Greek block (Α–Ω, α–ω, ς, the letters
//   with tonos or dialytika, ΐ and ΰ) and the polytonic letters of Greek
//   Extended (ἀ, ᾳ, ὦ…); not the accents and breathings written alone (΄ ΅ ᾽
//   ῾ …), nor the ano teleia (·) or the Greek question mark.
// - Latin: a–z, A–Z and the letters of the Latin blocks that European text
//   uses (Latin-1 letters such as é, ß, ç; Latin Extended-A and -B such as ő,
//   ș; Latin Extended Additional such as ẞ, ạ); not × and ÷.
// So a French "é" typed in the Greek window says that the keyboard writes
// Latin letters, and a polytonic "ἀ" says that it writes Greek ones.
#pragma once

#include <string>
#include <string_view>

namespace daktylo {

bool isGreekLetter(char16_t c);
bool isLatinLetter(char16_t c);

// The small letter of a capital of the two keyboards the tutor teaches (A–Z,
// Α–Ω and the monotonic accented capitals; Σ gives σ); any other character
// is returned unchanged.
char16_t smallLetter(char16_t c);
// The capital of a small letter of those keyboards (ς gives Σ); any other
// character is returned unchanged.
char16_t capitalLetter(char16_t c);

// Space and tab: the blanks that every encoding of a lesson file writes as
// one ASCII byte, so that a field of a lesson line is read alike from its
// bytes (Char = char) and from its characters.
template <typename Char>
constexpr bool isSpaceOrTab(Char c) {
    return c == Char(' ') || c == Char('\t');
}

// A blank between words: space, tab or no-break space (text pasted from a
// word processor or a PDF holds the last).
constexpr bool isBlank(char16_t c) { return isSpaceOrTab(c) || c == u'\u00A0'; }

// A character as a screen reader should say it: the space as "διάστημα",
// any other character as itself.
std::u16string spokenCharacterName(char16_t c);

}  // namespace daktylo
