// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/Letters.h"

namespace daktylo {

namespace {

struct Span {
    char16_t first, last;
};

// The letters of the Greek block that monotonic Greek writes, then those of
// Greek Extended (the holes between these are accents written alone and
// unassigned code points).
constexpr Span kGreekLetters[] = {
    {0x0386, 0x0386}, {0x0388, 0x038A}, {0x038C, 0x038C}, {0x038E, 0x03A1}, {0x03A3, 0x03CE},
    {0x1F00, 0x1F15}, {0x1F18, 0x1F1D}, {0x1F20, 0x1F45}, {0x1F48, 0x1F4D}, {0x1F50, 0x1F57},
    {0x1F59, 0x1F59}, {0x1F5B, 0x1F5B}, {0x1F5D, 0x1F5D}, {0x1F5F, 0x1F7D}, {0x1F80, 0x1FB4},
    {0x1FB6, 0x1FBC}, {0x1FBE, 0x1FBE}, {0x1FC2, 0x1FC4}, {0x1FC6, 0x1FCC}, {0x1FD0, 0x1FD3},
    {0x1FD6, 0x1FDB}, {0x1FE0, 0x1FEC}, {0x1FF2, 0x1FF4}, {0x1FF6, 0x1FFC},
};

// The accented capitals of monotonic Greek and their small letters.
constexpr std::u16string_view kAccentedCapitals = u"ΆΈΉΊΌΎΏΪΫ";
constexpr std::u16string_view kAccentedSmall = u"άέήίόύώϊϋ";

bool isPlainCapital(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'Α' && c <= u'Ω' && c != 0x03A2);
}

bool isPlainSmall(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'α' && c <= u'ω' && c != u'ς');
}

}  // namespace

bool isGreekLetter(char16_t c) {
    if (c < 0x0386 || (c > 0x03CE && c < 0x1F00) || c > 0x1FFC) return false;
    for (const Span& span : kGreekLetters) {
        if (c <= span.last) return c >= span.first;
    }
    return false;
}

bool isLatinLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) ||
           (c >= 0x1E00 && c <= 0x1EFF);
}

char16_t smallLetter(char16_t c) {
    if (isPlainCapital(c)) return static_cast<char16_t>(c + 0x20);
    if (const auto at = kAccentedCapitals.find(c); at != std::u16string_view::npos) {
        return kAccentedSmall[at];
    }
    return c;
}

char16_t capitalLetter(char16_t c) {
    if (c == u'ς') return u'Σ';
    if (isPlainSmall(c)) return static_cast<char16_t>(c - 0x20);
    if (const auto at = kAccentedSmall.find(c); at != std::u16string_view::npos) {
        return kAccentedCapitals[at];
    }
    return c;
}

std::u16string spokenCharacterName(char16_t c) {
    if (c == u' ') return u"διάστημα";
    return std::u16string(1, c);
}

}  // namespace daktylo
