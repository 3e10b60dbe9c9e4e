// SPDX-License-Identifier: GPL-3.0-or-later
//
// The older 8-bit Greek encoding of Linux and the web, ISO-8859-7 (its 2003
// edition, with the euro and the drachma signs). It agrees with code page
// 1253 on the letters, but not on a few bytes around them, among them "Ά"
// (0xB6 here, 0xA2 in 1253); 0x80..0x9F are control characters here and
// quotes and dashes there.
#pragma once

#include "tutor/EightBitTable.h"

namespace daktylo {

// Every byte's character, the bytes the encoding leaves undefined as U+FFFD.
extern const EightBitTable kIso8859_7ToUnicode;

}  // namespace daktylo
