// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace daktylo {

// The decimal text of a number, as every display field and every text of the
// practice shows it: a minus sign before the digits when it is negative, no
// spaces, no leading zeros. Kept in place, so that a key allocates nothing.
class NumberText {
public:
    explicit NumberText(long value);
    std::u16string_view view() const { return {m_buffer, m_length}; }
    std::u16string text() const { return std::u16string(view()); }

private:
    char16_t m_buffer[24];
    std::size_t m_length = 0;
};

}  // namespace daktylo
