// SPDX-License-Identifier: GPL-3.0-or-later
//
// Accents written apart from their letter. Text pasted from a PDF or saved by
// a Mac editor may hold a vowel followed by a combining accent (α U+03B1 and
// U+0301), which no keyboard types: the keyboard gives the single accented
// character (ά U+03AC). The lesson reader puts the two together again for the
// Greek vowels with the acute (tonos), the diaeresis (dialytika) or both
// (ΐ, ΰ), and for the Latin vowels and y with the acute or the diaeresis,
// capitals too.
#pragma once

#include <cstddef>
#include <string_view>

namespace daktylo {

// The combining marks of Unicode's blocks of combining diacritical marks.
constexpr bool isCombiningMark(char16_t c) {
    return static_cast<char16_t>(c - 0x0300) < 0x70 ||
           (c >= 0x1AB0 &&
            (c <= 0x1AFF || static_cast<char16_t>(c - 0x1DC0) < 0x40 ||
             static_cast<char16_t>(c - 0x20D0) < 0x30 || static_cast<char16_t>(c - 0xFE20) < 0x10));
}

bool hasCombiningMark(std::u16string_view text);

// The single character for `base` followed by `mark`; 0 when there is none.
char16_t composedCharacter(char16_t base, char16_t mark);

// Composes in place each mark with the character before it, where a single
// character stands for the two (ι, U+0308, U+0301 give ΐ, in either order of
// the marks); returns the new length. Marks that compose with nothing stay.
std::size_t composeAccents(char16_t* text, std::size_t size);

}  // namespace daktylo
