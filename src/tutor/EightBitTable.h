// SPDX-License-Identifier: GPL-3.0-or-later
//
// The shape that both 8-bit encodings of a lesson file share (code page 1253
// and ISO-8859-7): every byte below the encoding's upper part is the
// character of the same code, the upper part has a character of its own for
// each byte, and a byte the encoding leaves undefined reads as U+FFFD. As a
// table of all 256 bytes, decoding is one load a byte without a branch.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace daktylo {

inline constexpr char16_t kUndefinedCharacter = u'\uFFFD';

using EightBitTable = std::array<char16_t, 256>;

// The whole table of an encoding from its upper part, the last N bytes.
template <std::size_t N>
constexpr EightBitTable eightBitTable(const std::array<char16_t, N>& upperPart) {
    static_assert(N <= 256);
    constexpr std::size_t first = 256 - N;
    EightBitTable table{};
    for (std::size_t byte = 0; byte < first; ++byte) table[byte] = static_cast<char16_t>(byte);
    for (std::size_t byte = first; byte < 256; ++byte) table[byte] = upperPart[byte - first];
    return table;
}

// Decodes one byte per character into `out`, which has room for all of them.
inline void decodeEightBit(std::string_view bytes, char16_t* out, const EightBitTable& table) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = table[in[i]];
}

// True when a byte of `bytes` is one that `table` leaves undefined.
inline bool hasUndefinedByte(std::string_view bytes, const EightBitTable& table) {
    for (const char byte : bytes) {
        if (table[static_cast<unsigned char>(byte)] == kUndefinedCharacter) return true;
    }
    return false;
}

}  // namespace daktylo
