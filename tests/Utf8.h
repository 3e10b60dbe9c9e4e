// SPDX-License-Identifier: GPL-3.0-or-later
//
// The core's UTF-16 texts as UTF-8, for expectations written as plain
// string literals and for readable failures.
#pragma once

#include <string>
#include <string_view>

namespace daktylo::testing {

// One char16_t per character, as the core keeps texts: no surrogates.
inline std::string utf8(std::u16string_view text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace daktylo::testing
