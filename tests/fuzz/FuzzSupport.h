// SPDX-License-Identifier: GPL-3.0-or-later
//
// What every fuzz target shares: a check that stops the run on a broken
// invariant (libFuzzer keeps the input that did it), and a reader that takes
// the fuzzer's bytes apart into small values, yielding zeros once they run out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, ...)                                                        \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "\ninvariant broken at %s:%d: %s\n", __FILE__, __LINE__, \
                         #condition);                                                     \
            std::fprintf(stderr, "  " __VA_ARGS__);                                       \
            std::fprintf(stderr, "\n");                                                   \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)

namespace daktylo::fuzz {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_pos >= m_size; }
    std::size_t remaining() const { return m_size - m_pos; }

    std::uint8_t byte() { return empty() ? 0 : m_data[m_pos++]; }
    std::uint16_t word() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
    std::int16_t int16() { return static_cast<std::int16_t>(word()); }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Short readable form of a UTF-16 text for failure messages.
inline std::string printable(std::u16string_view text, std::size_t limit = 60) {
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            char buffer[12];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    if (text.size() > limit) out += "…";
    return out;
}

}  // namespace daktylo::fuzz
