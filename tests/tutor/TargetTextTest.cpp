// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <iomanip>
#include <string>

#include "tutor/TargetText.h"

using daktylo::readTarget;

namespace {

struct Case {
    std::u16string text;
    int expected;
};

// As the case is written in the table: "\t9\n0" -> 90.
// clang-format off
void PrintTo(const Case& c, std::ostream* os) {
    *os << '"';
    for (char16_t ch : c.text) {
        if (ch == u'\t') *os << "\\t";
        else if (ch == u'\n') *os << "\\n";
        else if (ch >= 0x20 && ch < 0x7F) *os << static_cast<char>(ch);
        else *os << "\\u" << std::uppercase << std::hex << std::setw(4) << std::setfill('0')
                 << static_cast<int>(ch) << std::dec << std::nouppercase << std::setfill(' ');
    }
    *os << "\" -> " << c.expected;
}

// clang-format on
class TargetText : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(TargetText, readsTheLongestNumberRoundedAndHeldToSixteenBits) {
    EXPECT_EQ(readTarget(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetText,
    ::testing::Values(
        // Nothing that starts like a number.
        Case{u"", 0}, Case{u"abc", 0}, Case{u"   ", 0}, Case{u"-", 0}, Case{u"+", 0}, Case{u".", 0},
        Case{u"e5", 0}, Case{u"E5", 0}, Case{u"x80", 0},
        // Blanks, tabs and line feeds vanish wherever they stand.
        Case{u"80", 80}, Case{u"8 5", 85}, Case{u"  120  ", 120}, Case{u"\t9\n0", 90},
        Case{u"- 3", -3}, Case{u"1 e 2", 100},
        // Reading stops at the first character that does not fit.
        Case{u"85 keys", 85}, Case{u"80,5", 80}, Case{u"1.5.5", 2}, Case{u"12-3", 12},
        Case{u"7+1", 7}, Case{u"1e", 1}, Case{u"1e+", 1}, Case{u"1e-x", 1},
        // No other notations: hexadecimal and octal prefixes end the number.
        Case{u"0x1F", 0}, Case{u"&H10", 0}, Case{u"&O17", 0}, Case{u"017", 17},
        // Only ASCII digits are digits.
        Case{u"\uFF18\uFF10", 0}, Case{u"\u0668", 0},
        // Signs.
        Case{u"+7", 7}, Case{u"-3", -3}, Case{u"--3", 0}, Case{u"+-3", 0}, Case{u"-0", 0},
        // Ties go to the even neighbour, everything else to the nearest.
        Case{u"80.5", 80}, Case{u"81.5", 82}, Case{u"79.5", 80}, Case{u"-3.5", -4},
        Case{u"-2.5", -2}, Case{u"0.5", 0}, Case{u".5", 0}, Case{u".6", 1}, Case{u"1.5", 2},
        Case{u"80.49", 80}, Case{u"80.51", 81}, Case{u"80.50000", 80}, Case{u"5.", 5},
        Case{u"0.05", 0}, Case{u"-0.4", 0},
        // Exactly: a tie broken only in the twentieth decimal is no tie.
        Case{u"0.5000000000000000001", 1}, Case{u"3.4999999999999999999", 3},
        Case{u"000000000000000000000000081", 81},
        // Exponents, in either case and with either sign.
        Case{u"1e2", 100}, Case{u"1E2", 100}, Case{u"2.5e0", 2}, Case{u"35e-1", 4},
        Case{u"125E-2", 1}, Case{u"5e-1", 0}, Case{u"15e-1", 2}, Case{u"0.001e3", 1},
        Case{u"1e-99999", 0}, Case{u"-1e+2", -100},
        // Beyond 16 bits: the nearest bound, however far beyond.
        Case{u"32767", 32767}, Case{u"32767.4", 32767}, Case{u"32767.5", 32767},
        Case{u"32768", 32767}, Case{u"-32768", -32768}, Case{u"-32768.5", -32768},
        Case{u"-32769", -32768}, Case{u"99999.9", 32767}, Case{u"1e9", 32767},
        Case{u"-1e9", -32768}, Case{u"1e99999", 32767}, Case{u"1e999999999999999999999999", 32767},
        Case{u"123456789012345678901234567890", 32767}, Case{u"0.0000001e12", 32767}));
