// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utf8.h"
#include "practice/Results.h"

using namespace daktylo;

namespace {

using daktylo::testing::utf8;

}  // namespace

// Misses on characters that share a key are summed on that key, and keys come out with the most
// misses first: α 2 plus ά 2 gives AC01 a count of 4, and σ 2 plus Σ 1 gives AC02 a count of 3.
TEST(Results, missesGatheredOnTheirKeys_mostFirst) {
    const std::vector<CharacterCount> greek = {{u'ξ', 1}, {u'σ', 2}, {u'Σ', 1}, {u'ά', 2},
                                               {u'α', 2}, {u'€', 5}, {u' ', 1}};
    const std::vector<KeyMisses> keys = missesByKey(1, greek);
    ASSERT_EQ(keys.size(), 4u) << "€ has no key on the Greek layout";
    EXPECT_EQ(keys[0].key, "AC01");  // α and ά
    EXPECT_EQ(keys[0].count, 4);
    EXPECT_EQ(keys[1].key, "AC02");  // σ and Σ
    EXPECT_EQ(keys[1].count, 3);
    EXPECT_EQ(keys[2].key, "AC07");
    EXPECT_EQ(keys[3].key, "SPCE");
    // With language 2, only the space keeps a key, so every Greek letter and € are dropped.
    EXPECT_TRUE(missesByKey(2, greek).size() == 1 && missesByKey(2, greek)[0].key == "SPCE")
        << "Greek letters have no key on the US layout";
}

TEST(Results, runOfOneLanguage_itsTableAndSummary) {
    RunRecord record;
    record.noteFinished({1, 3, 12, 40, 95, 87, false});
    record.noteFinished({2, 1, 1, 10, 100, 60, false});
    record.noteFinished({1, 1, 2, 20, 90, 66, true});
    // Ten expected σ against three misses; only the misses reach runMisses and the summary.
    for (int i = 0; i < 10; ++i) record.noteExpected(1, u'σ');
    for (int i = 0; i < 3; ++i) record.noteMiss(1, u'σ');
    record.noteExpected(1, u'ξ');
    record.noteMiss(1, u'ξ');
    // This miss is recorded under language 2, so it appears only in the English summary.
    record.noteMiss(2, u'q');

    // exercisesOf keeps just language 1's runs, dropping the language-2 one; the run marked true
    // is labelled "λάθη 2" rather than by number.
    const std::vector<FinishedExercise> greek = exercisesOf(record, 1);
    ASSERT_EQ(greek.size(), 2u);
    EXPECT_EQ(utf8(exerciseLabel(greek[0])), "3.12");
    EXPECT_EQ(utf8(exerciseLabel(greek[1])), "λάθη 2");

    const std::vector<CharacterCount> misses = runMisses(record, 1);
    ASSERT_EQ(misses.size(), 2u);
    EXPECT_EQ(misses[0].character, u'σ');
    EXPECT_EQ(misses[0].count, 3);

    // Each row repeats a run's label, time, accuracy and keys per minute, and the final line lists
    // misses most first.
    EXPECT_EQ(utf8(resultsSummary(record, 1, u"14/12/2026 10:30")),
              "daktylo: αποτελέσματα\n"
              "Ημερομηνία: 14/12/2026 10:30\n"
              "Γλώσσα: Ελληνικά\n"
              "\n"
              "Άσκηση\tΧρόνος (δευτ.)\tΑκρίβεια\tΠλήκτρα/λεπτό\n"
              "3.12\t40\t95%\t87\n"
              "λάθη 2\t20\t90%\t66\n"
              "\n"
              "Τα πιο συχνά λάθη: σ 3, ξ 1\n");
    const std::string english = utf8(resultsSummary(record, 2, u"x"));
    EXPECT_NE(english.find("Γλώσσα: Αγγλικά\n"), std::string::npos);
    EXPECT_NE(english.find("1.1\t10\t100%\t60\n"), std::string::npos);
    EXPECT_NE(english.find("Τα πιο συχνά λάθη: q 1\n"), std::string::npos);

    // With no finished runs, the table and miss line give way to one notice line.
    RunRecord empty;
    EXPECT_EQ(utf8(resultsSummary(empty, 1, u"x")),
              "daktylo: αποτελέσματα\nΗμερομηνία: x\nΓλώσσα: Ελληνικά\n"
              "Δεν έχει ολοκληρωθεί καμία άσκηση ακόμη.\n");
}
