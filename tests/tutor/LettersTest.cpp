// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string_view>

#include "tutor/Letters.h"

using namespace daktylo;

namespace {

struct Alphabet {
    const char* what;
    std::u16string_view characters;
    bool greek;
    bool latin;
};

}  // namespace

TEST(Letters, oneRuleForTheGreekAndTheLatinAlphabet) {
    // clang-format off
    const Alphabet cases[] = {
        {"monotonic Greek", u"αβγωςΑΒΓΩάέήίόύώϊϋΐΰΆΈΉΊΌΎΏΪΫ", true, false},
        // What a polytonic layout types, and a text pasted from one.
        {"polytonic Greek", u"\u1F00\u1F01\u1F70\u1FB6\u1FB3\u1FE5\u1F66\u1FBC\u1FFC\u1FD2\u1FBE", true, false},
        {"accents and breathings written alone",
         u"\u0384\u0385\u1FBD\u1FBF\u1FC0\u1FC1\u1FCD\u1FCE\u1FCF\u1FDD\u1FDE\u1FDF\u1FED\u1FEE\u1FEF\u1FFD\u1FFE", false, false},
        {"Greek marks and unassigned code points", u"·;\u0387\u037E\u03A2\u038B\u038D\u1F16\u1FFF", false, false},
        {"Greek letters of other uses than Greek text", u"ϐϑϕϲϳϴϵ", false, false},
        {"the English keyboard's letters", u"azAZqQ", false, true},
        // What the layouts of other European languages type.
        {"accented and other Latin letters", u"éèçñßüöäÉÇÑÜőűșțłžœæøåÿĀɏḁạẞỹ", false, true},
        {"signs beside the Latin letters", u"×÷ªº¿¡@[`{µ", false, false},
        {"digits, blanks and marks", u"0 9\t\u00A0.,-!?«»", false, false},
    };
    // clang-format on
    for (const Alphabet& c : cases) {
        for (const char16_t ch : c.characters) {
            EXPECT_EQ(isGreekLetter(ch), c.greek) << c.what << ": U+" << std::hex << int(ch);
            EXPECT_EQ(isLatinLetter(ch), c.latin) << c.what << ": U+" << std::hex << int(ch);
        }
    }
}

TEST(Letters, smallAndCapitalOfTheTwoKeyboards) {
    constexpr std::u16string_view small = u"αωσάέήίόύώϊϋaqz";
    constexpr std::u16string_view capital = u"ΑΩΣΆΈΉΊΌΎΏΪΫAQZ";
    for (std::size_t i = 0; i < small.size(); ++i) {
        EXPECT_EQ(smallLetter(capital[i]), small[i]) << int(capital[i]);
        EXPECT_EQ(capitalLetter(small[i]), capital[i]) << int(small[i]);
    }
    EXPECT_EQ(capitalLetter(u'ς'), u'Σ');
    EXPECT_EQ(smallLetter(u'Σ'), u'σ') << "the capital stands for σ, not for ς";
    EXPECT_EQ(smallLetter(u'ς'), u'ς');
    // Neither a capital nor a small letter of their own, or no letter at all.
    for (const char16_t c : std::u16string_view(u"ΐΰ1;· \u03A2")) {
        EXPECT_EQ(smallLetter(c), c) << int(c);
        EXPECT_EQ(capitalLetter(c), c) << int(c);
    }
}

TEST(Letters, blanksAndTheSpaceSaid) {
    EXPECT_TRUE(isSpaceOrTab(' ') && isSpaceOrTab('\t'));
    EXPECT_TRUE(isSpaceOrTab(u' ') && isSpaceOrTab(u'\t'));
    // 0xA0 is the no-break space in code page 1253, and a continuation byte
    // in UTF-8: a byte cannot tell, so a number's blanks are the ASCII ones.
    EXPECT_FALSE(isSpaceOrTab(static_cast<char>(0xA0)));
    EXPECT_FALSE(isSpaceOrTab(u'\u00A0'));
    EXPECT_FALSE(isSpaceOrTab('\n'));
    for (const char16_t c : std::u16string_view(u" \t\u00A0")) EXPECT_TRUE(isBlank(c)) << int(c);
    for (const char16_t c : std::u16string_view(u"\n\r_-.α")) EXPECT_FALSE(isBlank(c)) << int(c);

    EXPECT_EQ(spokenCharacterName(u' '), u"διάστημα");
    EXPECT_EQ(spokenCharacterName(u'σ'), u"σ");
    EXPECT_EQ(spokenCharacterName(u';'), u";");
}
