// SPDX-License-Identifier: GPL-3.0-or-later
//
// The target rate read from any text of the settings dialog. The result is
// the same on every call; blanks, tabs and line feeds mean nothing wherever
// they stand; what follows a character that ends the number means nothing;
// and wherever the number has at most 18 digits and a small exponent, the
// result is the one worked out here in plain integer arithmetic: rounded to
// the nearest, ties to even, then held to -32768..32767.
//
// Input: mostly characters that numbers are made of, one per byte; a byte
// from 0xF0 up takes the next two bytes as any UTF-16 code unit.
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "tutor/TargetText.h"

using namespace daktylo;
using namespace daktylo::fuzz;

namespace {

constexpr std::u16string_view kAlphabet = u"0123456789012345.+-eE \t\n,x\u00A0\uFF11";

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::optional<std::int16_t> byIntegers(std::u16string_view text) {
    std::u16string s;
    for (const char16_t c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n') s.push_back(c);
    }
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    std::int64_t mantissa = 0;
    int digits = 0;  // significant digits taken into the mantissa
    int scale = 0;   // the value is mantissa × 10^scale
    bool any = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isDigit(s[i])) {
            any = true;
            if (mantissa != 0 || s[i] != u'0') {
                if (++digits > 18) return std::nullopt;
                mantissa = mantissa * 10 + (s[i] - u'0');
            }
            if (point) --scale;
        } else if (s[i] == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        std::size_t j = i + 1;
        bool minus = false;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) minus = s[j++] == u'-';
        int exponent = 0;
        for (; j < s.size() && isDigit(s[j]); ++j) {
            exponent = exponent * 10 + (s[j] - u'0');
            if (exponent > 18) return std::nullopt;
        }
        scale += minus ? -exponent : exponent;
    }
    if (scale < -36 || scale > 18) return std::nullopt;
    std::int64_t whole = mantissa;
    if (scale > 0) {
        for (int k = 0; k < scale && whole <= 1'000'000; ++k) whole *= 10;
    } else if (scale < 0) {
        if (-scale > 18) {
            whole = 0;  // mantissa < 10^18 ≤ half of 10^19 and beyond: rounds to 0
        } else {
            std::int64_t divisor = 1;
            for (int k = 0; k < -scale; ++k) divisor *= 10;
            const std::int64_t rest = mantissa % divisor;
            whole = mantissa / divisor;
            // Compare the rest with half the divisor without overflowing.
            const bool above = rest > divisor / 2;
            const bool tie = divisor % 2 == 0 && rest == divisor / 2;
            if (above || (tie && whole % 2 != 0)) ++whole;
        }
    }
    if (whole > 32767 + (negative ? 1 : 0)) whole = 32767 + (negative ? 1 : 0);
    return static_cast<std::int16_t>(negative ? -whole : whole);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader input(data, size);
    std::u16string text;
    while (!input.empty()) {
        const std::uint8_t b = input.byte();
        text.push_back(b >= 0xF0 ? static_cast<char16_t>(input.word())
                                 : kAlphabet[b % kAlphabet.size()]);
    }
    const std::int16_t target = readTarget(text);
    FUZZ_CHECK(readTarget(text) == target, "two readings of one text differ");

    std::u16string bare;
    std::u16string spread;
    for (const char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n') continue;
        bare.push_back(c);
        spread += c;
        spread += u" \t\n"[bare.size() % 3];
    }
    FUZZ_CHECK(readTarget(bare) == target, "blanks changed \"%s\" from %d to %d",
               printable(text).c_str(), target, readTarget(bare));
    FUZZ_CHECK(readTarget(spread) == target, "added blanks changed \"%s\" from %d to %d",
               printable(text).c_str(), target, readTarget(spread));
    FUZZ_CHECK(readTarget(text + u"x9") == target, "text after the number changed \"%s\"",
               printable(text).c_str());

    if (const auto expected = byIntegers(text)) {
        FUZZ_CHECK(target == *expected, "\"%s\" read as %d, worked out as %d",
                   printable(text).c_str(), target, *expected);
    }
    return 0;
}
