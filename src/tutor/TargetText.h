// SPDX-License-Identifier: GPL-3.0-or-later
//
// The target rate as the learner types it in the settings dialog.
//
// Blanks, tabs and line feeds are dropped wherever they stand; then the
// longest prefix of the form [sign] digits-with-at-most-one-point
// [E|e [sign] digits] is read ("8 5" is 85, "85 keys" 85, "80,5" 80). The
// point is the separator whatever the system's regional settings, and there
// are no hexadecimal or octal forms. The value is rounded to the nearest
// integer, ties to even, and then held to -32768..32767: a larger value
// gives the nearest bound. Anything that does not start with a number is 0.
#pragma once

#include <cstdint>
#include <string_view>

namespace daktylo {

std::int16_t readTarget(std::u16string_view text);

}  // namespace daktylo
