// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "tutor/Hints.h"

using namespace daktylo;

namespace {

// Expected hints for one character in one language: the fingers and the key markers to light, an
// empty list meaning no hint.
struct HintCase {
    int language;
    std::u16string_view ch;
    std::vector<int> fingers;
    std::vector<int> keys;
};

// Copies a HintList into a vector so EXPECT_EQ can compare it with the expected list and print
// both on failure.
std::vector<int> asVector(const HintList& list) { return {list.begin(), list.end()}; }

}  // namespace

TEST(Hints, fingerAndKeyForTheExpectedCharacter) {
    // clang-format off
    const HintCase cases[] = {
        // language 1 = Greek, 2 = English
        {1, u" ", {4, 5}, {0}},   {2, u" ", {4, 5}, {0}},
        {1, u"τ", {3}, {21}},     {2, u"t", {3}, {21}},  // left index finger, not the right
        {1, u"λ", {8}, {9}},      {2, u"l", {8}, {9}},
        {1, u".", {8}, {}},       {2, u".", {8}, {}},
        {1, u"ο", {8}, {25}},     {1, u"σ", {1}, {2}},   {1, u"ς", {1}, {18}},
        {1, u"ά", {0}, {1, 27}},  {1, u"έ", {2}, {19, 27}}, {1, u"ή", {6}, {6, 27}},
        {1, u"ί", {7}, {24, 27}}, {1, u"ό", {8}, {25, 27}}, {1, u"ύ", {6}, {22, 27}},
        {1, u"ώ", {3}, {13, 27}},
        // Greek ";" lies on Q, not on the accent key; English ";" is the right little home key.
        {1, u";", {0}, {28}},     {2, u";", {9}, {}},
        {1, u",", {7}, {17}},     {2, u"q", {0}, {27}},  {2, u"p", {9}, {26}},
        {2, u"ά", {0}, {}},       {2, u"έ", {}, {}},
        {1, u"[", {9}, {}},       {1, u"]", {9}, {}},
        {1, u"Α", {}, {}},        {2, u"A", {}, {}},     {1, u"7", {}, {}},  {2, u"!", {}, {}},
        {1, u"a", {}, {}},        {2, u"α", {}, {}},
        {1, u"", {}, {}},         {2, u"", {}, {}},
    };
    // clang-format on
    TutorState state;
    // The tables are installed again for each case because the cases alternate languages on one
    // shared state.
    for (const auto& c : cases) {
        installHintTables(state, static_cast<std::int16_t>(c.language));
        // Labels a failure with the language and the first code unit in hex, or 0 for the empty
        // string.
        const auto label = ::testing::Message() << "language " << c.language << ", U+" << std::hex
                                                << (c.ch.empty() ? 0 : int(c.ch[0]));
        EXPECT_EQ(asVector(fingerHint(state, c.ch)), c.fingers) << label;
        EXPECT_EQ(asVector(keyHint(state, c.ch)), c.keys) << label;
    }
}

TEST(Hints, everyMarkerLightsForItsOwnCharacter_theAccentKeyOnlyBeforeAVowel) {
    TutorState state;
    for (const std::int16_t language : {1, 2}) {
        installHintTables(state, language);
        // Greek has one marker more than English, the accent key's, as the expected counts show.
        const auto markers = static_cast<int>(state.keyOrder.size());
        EXPECT_EQ(markers, language == 1 ? kMarkerCount : kMarkerCount - 1);
        for (int marker = 0; marker < markers; ++marker) {
            // The accent marker is skipped here because its key lights for accented vowels, which
            // the loop below checks, rather than for a character of its own.
            if (language == 1 && marker == kAccentMarker) continue;
            const char16_t ch = state.keyOrder[static_cast<std::size_t>(marker)];
            EXPECT_EQ(asVector(keyHint(state, std::u16string_view(&ch, 1))),
                      std::vector<int>{marker})
                << "language " << language << ", marker " << marker;
        }
    }
    installHintTables(state, 1);
    int accentKeyLit = 0;
    // Every code unit from 1 to 0xFFFE; stopping below 0xFFFF keeps the char16_t counter from
    // wrapping to 0 and looping forever.
    for (char16_t ch = 1; ch < 0xFFFF; ++ch) {
        if (ch == kAccentKey) continue;
        if (keyHint(state, std::u16string_view(&ch, 1)).contains(kAccentMarker)) {
            EXPECT_NE(accentList.find(ch), std::u16string_view::npos)
                << "U+" << std::hex << int(ch);
            ++accentKeyLit;
        }
    }
    // Seven characters light the accent key: accentList holds eight entries with έ twice, so seven
    // distinct ones.
    EXPECT_EQ(accentKeyLit, 7);
}

TEST(Hints, tablesOfBothLanguages) {
    TutorState state;
    installHintTables(state, 1);
    EXPECT_EQ(state.fingerKeys[1], u"χσς.λοό");
    EXPECT_EQ(state.keyOrder, u" ασδφγηξκλζχψωβνμ,ςερτυθιοπ\u0301;");
    installHintTables(state, 2);
    EXPECT_EQ(state.fingerKeys[1], u"xsw.lo");
    // English keeps the Greek ά among the left little finger's keys, which is why the first test
    // expects a finger hint for it but no key.
    EXPECT_EQ(state.fingerKeys[0], u"azqά");
    EXPECT_EQ(state.fingerKeys[9], u"p[];");
    EXPECT_TRUE(state.fingerKeys[10].empty());
    EXPECT_EQ(accentList, u"άέόίύώέή");
    // foldAccent maps an accented vowel to its plain letter and leaves a plain letter unchanged.
    EXPECT_EQ(foldAccent(u'ώ'), u'ω');
    EXPECT_EQ(foldAccent(u'ω'), u'ω');
}
