// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where each character is typed on the keyboard of a language: the Greek
// layout (gr) and the US one. Keys are named by their place on the keyboard,
// whatever the layout, as the X keyboard extension names them ("AC01" is the
// first letter key of the home row, "SPCE" the space bar); the keyboard
// pictures name their keys the same way.
#pragma once

#include <cstdint>
#include <string_view>

namespace daktylo {

// The key that types `ch` on the keyboard of `language` (1 = Greek, any
// other value English): with or without Shift or AltGr, and for an accented
// vowel the key of the vowel, the accent key being pressed before it. Empty
// for a character that no key of the layout types.
std::string_view keyOfCharacter(std::int16_t language, char16_t ch);

}  // namespace daktylo
