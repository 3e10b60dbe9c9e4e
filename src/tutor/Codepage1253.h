// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace daktylo {

inline constexpr char16_t kUndefinedCharacter = u'\uFFFD';

// Every byte's character, the holes of the code page as U+FFFD. A table of
// all 256 bytes, so that decoding is one load a byte without a branch.
extern const std::array<char16_t, 256> kCp1253ToUnicode;

inline char16_t cp1253ToUnicode(unsigned char byte) { return kCp1253ToUnicode[byte]; }

// Decodes one byte per character into `out`, which has room for all of
// them, by the table of an 8-bit encoding.
inline void decodeEightBit(std::string_view bytes, char16_t* out,
                           const std::array<char16_t, 256>& table) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = table[in[i]];
}

inline void decodeCp1253(std::string_view bytes, char16_t* out) {
    decodeEightBit(bytes, out, kCp1253ToUnicode);
}

// Decodes one byte per character into `out`; false when a byte that the code
// page leaves undefined was met (it reads as U+FFFD).
bool decodeCp1253(std::string_view bytes, std::u16string& out);

// True when a byte of `bytes` is one that the code page leaves undefined.
bool hasUndefinedCp1253Byte(std::string_view bytes);

}  // namespace daktylo
