// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace daktylo {

inline constexpr char16_t kUndefinedCharacter = u'\uFFFD';

char16_t cp1253ToUnicode(unsigned char byte);

// Decodes one byte per character into `out`; false when a byte that the code
// page leaves undefined was met (it reads as U+FFFD).
bool decodeCp1253(std::string_view bytes, std::u16string& out);

}  // namespace daktylo
