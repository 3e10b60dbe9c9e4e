// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/LessonLine.h"

#include "tutor/LessonReader.h"
#include "tutor/Letters.h"

namespace daktylo {

// Reads optional blanks or tabs, an optional sign, digits, an optional point and fraction, then
// blanks or tabs, and rounds to the nearest integer with ties to even. A field with no digit at
// all, such as "" or ".", or with anything left over, such as "3x", gives kNotANumber. So does a
// result outside -32768..32767.
template <typename Char>
int lessonNumberValue(std::basic_string_view<Char> field) {
    const std::size_t n = field.size();
    std::size_t i = 0;
    while (i < n && isSpaceOrTab(field[i])) ++i;
    bool negative = false;
    if (i < n && (field[i] == Char('+') || field[i] == Char('-'))) {
        negative = field[i] == Char('-');
        ++i;
    }
    const auto isDigit = [](Char c) { return c >= Char('0') && c <= Char('9'); };
    // The integer part is kept exactly; a value this large is out of range anyway.
    long whole = 0;
    bool anyDigit = false;
    for (; i < n && isDigit(field[i]); ++i) {
        anyDigit = true;
        // Digits past this point are still consumed but no longer added, so whole stops at most at
        // 9,999,999 and cannot overflow; that is still rejected by the range check below.
        if (whole < 1'000'000) whole = whole * 10 + (field[i] - Char('0'));
    }
    // The fraction only decides the rounding: below, at or above one half.
    int fractionVsHalf = -1;
    if (i < n && field[i] == Char('.')) {
        ++i;
        bool first = true;
        bool restNonZero = false;
        int firstDigit = 0;
        for (; i < n && isDigit(field[i]); ++i) {
            anyDigit = true;
            if (first) {
                firstDigit = field[i] - Char('0');
                first = false;
            } else if (field[i] != Char('0')) {
                restNonZero = true;
            }
        }
        if (!first) {
            // Only the first fraction digit and whether any later digit is non-zero matter. "0.5"
            // and "0.50" are exactly half, "0.501" is above, and "0.49" is below.
            if (firstDigit > 5 || (firstDigit == 5 && restNonZero)) {
                fractionVsHalf = 1;
            } else if (firstDigit == 5) {
                fractionVsHalf = 0;
            }
        }
    }
    while (i < n && isSpaceOrTab(field[i])) ++i;
    if (!anyDigit || i != n) return kNotANumber;

    // Half rounds to even: "2.5" gives 2, "3.5" gives 4, "-2.5" gives -2 (the sign is applied
    // after rounding), and "2.51" gives 3.
    if (fractionVsHalf > 0 || (fractionVsHalf == 0 && whole % 2 == 1)) ++whole;
    const long value = negative ? -whole : whole;
    if (value < -32768 || value > 32767) return kNotANumber;
    return static_cast<int>(value);
}

// Instantiated here so that the declaration in the header links both for the reader's byte lines
// and for decoded char16_t lines.
template int lessonNumberValue(std::basic_string_view<char> field);
template int lessonNumberValue(std::basic_string_view<char16_t> field);

std::optional<std::int16_t> lessonNumber(std::u16string_view field) {
    const int value = lessonNumberValue(field);
    if (value == kNotANumber) return std::nullopt;
    return static_cast<std::int16_t>(value);
}

// Only an accepted line stores its text and moves the counter on. A skipped or out-of-range line
// leaves the counter as it is, so the next accepted line takes the same exercise number.
LineVerdict applyLessonLine(TutorState& state, const LessonFields<char16_t>& line,
                            std::int16_t& exerciseCounter) {
    const LineVerdict verdict = lessonLineVerdict(line, exerciseCounter);
    if (verdict != LineVerdict::Accepted) return verdict;
    state.lessonText[line.chapter][exerciseCounter].assign(line.text);
    takeLessonLine(state, line.chapter, exerciseCounter);
    return verdict;
}

}  // namespace daktylo
