// SPDX-License-Identifier: GPL-3.0-or-later
//
// The Windows Greek code page 1253, the encoding of the lesson files the
// tutor was first given.
#pragma once

#include "tutor/EightBitTable.h"

namespace daktylo {

// Every byte's character, the holes of the code page as U+FFFD.
extern const EightBitTable kCp1253ToUnicode;

inline char16_t cp1253ToUnicode(unsigned char byte) { return kCp1253ToUnicode[byte]; }

}  // namespace daktylo
