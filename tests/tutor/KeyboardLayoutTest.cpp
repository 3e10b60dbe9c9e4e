// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "tutor/Hints.h"
#include "tutor/KeyboardLayout.h"
#include "tutor/LessonReader.h"
#include "tutor/genDecls.h"

using namespace daktylo;

// For each language, the key name keyOfCharacter gives for a character; capitals, accented forms
// and shifted symbols share the key of their base letter, and a character off the layout gives an
// empty name.
TEST(KeyboardLayout, keyOfEachCharacterOnBothLayouts) {
    struct Case {
        std::int16_t language;
        char16_t ch;
        std::string_view key;
    };
    // clang-format off
    const Case cases[] = {
        {1, u'α', "AC01"}, {1, u'Ά', "AC01"}, {1, u'ά', "AC01"}, {1, u'σ', "AC02"},
        {1, u'Σ', "AC02"}, {1, u'ς', "AD02"}, {1, u';', "AD01"}, {1, u':', "AD01"},
        {1, u'\u00B7', "AD01"}, {1, u'ΐ', "AD08"}, {1, u'Ϋ', "AD06"}, {1, u'«', "AB08"},
        {1, u'»', "AB09"}, {1, u'ξ', "AC07"}, {1, u'ω', "AB04"}, {1, u' ', "SPCE"},
        {1, u'7', "AE07"}, {1, u'!', "AE01"}, {1, u'-', "AE11"}, {1, u'\'', "AC11"},
        {2, u'a', "AC01"}, {2, u'Q', "AD01"}, {2, u';', "AC10"}, {2, u'?', "AB10"},
        {2, u'7', "AE07"}, {2, u' ', "SPCE"},
        // Not on the layout: nothing.
        {1, u'q', ""}, {2, u'α', ""}, {2, u'ά', ""}, {1, u'€', ""}, {1, u'\t', ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(keyOfCharacter(c.language, c.ch), c.key)
            << "language " << c.language << ", U+" << std::hex << int(c.ch);
    }
}

// The keys the markers stand on in the keyboard pictures, marker 0 first
// (the artwork draws them there).
TEST(KeyboardLayout, everyMarkedKeyLiesWhereItsMarkerIsDrawn) {
    // The first 27 markers of each language in marker order: the blank, then the letters in the
    // order places lists their keys.
    const std::u16string_view keys[] = {u" ασδφγηξκλζχψωβνμ,ςερτυθιοπ",
                                        u" asdfghjklzxcvbnm,wertyuiop"};
    // places[i] is the key marker i is drawn on, the same for both languages, so both orders above
    // must line up with it index by index.
    const char* places[] = {"SPCE", "AC01", "AC02", "AC03", "AC04", "AC05", "AC06", "AC07", "AC08",
                            "AC09", "AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08",
                            "AD02", "AD03", "AD04", "AD05", "AD06", "AD07", "AD08", "AD09", "AD10"};
    for (const std::int16_t language : {1, 2}) {
        TutorState state;
        installHintTables(state, language);
        const std::u16string_view order = keys[language - 1];
        // Ends the test if keyOrder does not begin with the order above, since every later index
        // would then be compared against the wrong key.
        ASSERT_EQ(std::u16string_view(state.keyOrder).substr(0, order.size()), order);
        for (std::size_t i = 0; i < order.size(); ++i) {
            EXPECT_EQ(keyOfCharacter(language, order[i]), places[i]) << "marker " << i;
        }
    }
}

// A mistake on any character of the shipped courses can be shown on its key.
TEST(KeyboardLayout, everyCharacterOfTheShippedCoursesHasAKey) {
    for (const std::int16_t language : {1, 2}) {
        auto state = std::make_unique<TutorState>();
        state->language = language;
        // isGreek picks the shipped course for the language from the folder DAKTYLO_LESSONS names.
        const std::string file = isGreek(language) ? "velkano.dat" : "velkanox.dat";
        ASSERT_EQ(
            loadLessons(*state, (std::filesystem::path(DAKTYLO_LESSONS) / file).string()).problem,
            LoadProblem::None);
        // A set, so the failure message counts distinct characters, not their occurrences.
        std::set<char16_t> without;
        // Walks every cell of the lesson table; empty cells add nothing.
        for (const auto& chapter : state->lessonText) {
            for (const auto& text : chapter) {
                for (const char16_t c : text) {
                    if (keyOfCharacter(language, c).empty()) without.insert(c);
                }
            }
        }
        EXPECT_TRUE(without.empty())
            << file << ": " << without.size() << " characters without a key";
    }
}
