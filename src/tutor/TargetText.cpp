// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/TargetText.h"

#include <algorithm>
#include <string>

#include "tutor/Letters.h"

namespace daktylo {

namespace {

constexpr std::int64_t kLowest = -32768;
constexpr std::int64_t kHighest = 32767;
// Far beyond any digit count a text can have, yet far from overflowing when
// added to one: every exponent past it means the same as it.
constexpr std::int64_t kExponentCap = 1'000'000'000;

bool isSkipped(char16_t c) { return isSpaceOrTab(c) || c == u'\n'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::int16_t readTarget(std::u16string_view text) {
    std::u16string s;
    s.reserve(text.size());
    for (char16_t c : text) {
        if (!isSkipped(c)) s.push_back(c);
    }

    std::size_t i = 0;
    const std::size_t n = s.size();
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }

    // The significant digits and where the point falls among them, worked
    // out exactly in decimal: a tie such as "0.5000000000000000001" is
    // decided by its last digit, which a double would already have lost.
    std::string digits;
    std::int64_t fractionDigits = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    for (; i < n; ++i) {
        if (isDigit(s[i])) {
            anyDigit = true;
            if (seenPoint) ++fractionDigits;
            // Leading zeros carry no value.
            if (!digits.empty() || s[i] != u'0') digits.push_back(static_cast<char>(s[i]));
        } else if (s[i] == u'.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return 0;

    std::int64_t exponent = 0;
    if (i < n && (s[i] == u'E' || s[i] == u'e')) {
        std::size_t j = i + 1;
        bool exponentNegative = false;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) {
            exponentNegative = s[j] == u'-';
            ++j;
        }
        // Without a digit the letter is not part of the number ("1e" is 1).
        if (j < n && isDigit(s[j])) {
            for (; j < n && isDigit(s[j]); ++j) {
                exponent = std::min(exponent * 10 + (s[j] - u'0'), kExponentCap);
            }
            if (exponentNegative) exponent = -exponent;
        }
    }
    if (digits.empty()) return 0;

    // Position of the decimal point counted from the left of `digits`: the
    // integer part is the first `pointAt` digits.
    const std::int64_t pointAt = static_cast<std::int64_t>(digits.size()) -
                                 std::min(fractionDigits, kExponentCap) + exponent;
    // Six or more integer digits with a non-zero lead: beyond every bound.
    if (pointAt > 5) return negative ? kLowest : kHighest;

    std::int64_t whole = 0;
    for (std::int64_t k = 0; k < pointAt; ++k) {
        const std::size_t at = static_cast<std::size_t>(k);
        whole = whole * 10 + (at < digits.size() ? digits[at] - '0' : 0);
    }

    // The fraction against one half: it starts with digit `pointAt` (or with
    // zeros when the point lies further left, and is then below one tenth).
    int versusHalf = -1;
    if (pointAt >= 0 && static_cast<std::size_t>(pointAt) < digits.size()) {
        const std::size_t first = static_cast<std::size_t>(pointAt);
        const int lead = digits[first] - '0';
        const bool restNonZero =
            std::any_of(digits.begin() + static_cast<std::ptrdiff_t>(first) + 1, digits.end(),
                        [](char d) { return d != '0'; });
        if (lead > 5 || (lead == 5 && restNonZero)) {
            versusHalf = 1;
        } else if (lead == 5) {
            versusHalf = 0;
        }
    }
    if (versusHalf > 0 || (versusHalf == 0 && whole % 2 != 0)) ++whole;

    const std::int64_t value = negative ? -whole : whole;
    return static_cast<std::int16_t>(std::clamp(value, kLowest, kHighest));
}

}  // namespace daktylo
