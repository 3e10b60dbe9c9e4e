// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/NumberText.h"

namespace daktylo {

NumberText::NumberText(long value) {
    char16_t digits[24];
    std::size_t count = 0;
    // Work on the negative side so that the smallest value needs no special case.
    long rest = value < 0 ? value : -value;
    do {
        digits[count++] = static_cast<char16_t>(u'0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value < 0) m_buffer[m_length++] = u'-';
    while (count > 0) m_buffer[m_length++] = digits[--count];
}

}  // namespace daktylo
