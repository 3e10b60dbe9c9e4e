// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Utf8.h"
#include "practice/Spoken.h"
#include "tutor/Hints.h"

using namespace daktylo;

namespace {

using daktylo::testing::utf8;

// The key help that closes both the hint for no next character and the text shown before the
// start.
const std::string kNavigation =
    "Page Down και Page Up: επόμενη και προηγούμενη άσκηση. Ctrl+Page Down και Ctrl+Page Up: "
    "επόμενο και προηγούμενο κεφάλαιο. F5: η άσκηση από την αρχή.";

// What the hints of a language show for `ch`, in words, as the window says it.
std::string hintsOf(std::int16_t language, std::u16string_view ch) {
    // Each call gets a fresh state with only the hint tables of the language installed, and
    // fingerHint, keyHint and keyOrder take what they need from it.
    auto state = std::make_unique<TutorState>();
    installHintTables(*state, language);
    return utf8(hintsText(ch, fingerHint(*state, ch), keyHint(*state, ch), state->keyOrder));
}

}  // namespace

// The cases cover a plain letter and an accented one that takes the accent key first. They also
// cover space with a thumb of either hand, final ς with a key of its own, and an English letter.
// Last come €, with neither finger nor key so only the character is said, and an empty next
// character.
TEST(Spoken, theHintsInWords) {
    struct Case {
        std::int16_t language;
        std::u16string_view ch;
        std::string said;
    };
    // clang-format off
    const Case cases[] = {
        {1, u"α", "Επόμενο: «α». Δάχτυλο: Μικρό δάχτυλο αριστερού χεριού. Πατήστε πλήκτρο Α."},
        {1, u"ά", "Επόμενο: «ά». Δάχτυλο: Μικρό δάχτυλο αριστερού χεριού. "
                  "Πατήστε πρώτα πλήκτρο τόνου («;») και μετά πλήκτρο Α."},
        {1, u" ", "Επόμενο: διάστημα. Δάχτυλο: Αντίχειρας αριστερού χεριού ή Αντίχειρας δεξιού "
                  "χεριού. Πατήστε διάστημα."},
        // ";" is typed on Q, not on the accent key beside λ.
        {1, u";", "Επόμενο: «;». Δάχτυλο: Μικρό δάχτυλο αριστερού χεριού. Πατήστε πλήκτρο ;."},
        {1, u"ς", "Επόμενο: «ς». Δάχτυλο: Παράμεσος αριστερού χεριού. Πατήστε πλήκτρο τελικού ς."},
        {2, u"j", "Επόμενο: «j». Δάχτυλο: Δείκτης δεξιού χεριού. Πατήστε πλήκτρο J."},
        // Neither a finger nor a key of the pictures: the character alone.
        {1, u"€", "Επόμενο: «€»."},
        {1, u"", "Δεν υπάρχει επόμενος χαρακτήρας. " + kNavigation},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(hintsOf(c.language, c.ch), c.said) << utf8(c.ch);
}

TEST(Spoken, fingersAndKeyMarkersNamed) {
    std::set<std::u16string_view> fingers;
    // Each finger number below kFingerCount names a finger, and the set checks for ten distinct
    // names, none of them empty. Numbers out of range give an empty name.
    for (int finger = 0; finger < kFingerCount; ++finger) fingers.insert(fingerName(finger));
    EXPECT_EQ(fingers.size(), 10u);
    EXPECT_FALSE(fingers.contains(u""));
    EXPECT_EQ(fingerName(-1), u"");
    EXPECT_EQ(fingerName(kFingerCount), u"");

    // In each language, every key of keyOrder gets a name no other key shares. The Greek course
    // names its key with the Greek capital Α and English with the Latin A.
    for (const std::int16_t language : {1, 2}) {
        auto state = std::make_unique<TutorState>();
        installHintTables(*state, language);
        std::set<std::u16string> names;
        for (const char16_t key : state->keyOrder) names.insert(markerName(key));
        EXPECT_EQ(names.size(), state->keyOrder.size()) << "every marker a name of its own";
        EXPECT_TRUE(names.contains(u"Διάστημα"));
        EXPECT_TRUE(names.contains(language == 1 ? u"Πλήκτρο Α" : u"Πλήκτρο A"));
    }
    EXPECT_EQ(markerName(kAccentKey), u"Πλήκτρο τόνου («;»)");
    EXPECT_EQ(markerName(u'ς'), u"Πλήκτρο τελικού ς");
    EXPECT_EQ(markerName(u','), u"Πλήκτρο ,");
}

TEST(Spoken, missesInWords) {
    // α, with no miss, is left out, and space is said as διάστημα.
    const std::vector<CharacterCount> misses = {{u'σ', 2}, {u'ξ', 1}, {u'α', 0}, {u' ', 3}};
    EXPECT_EQ(utf8(missesText(misses)), "Λάθη: σ 2, ξ 1, διάστημα 3");
    EXPECT_EQ(utf8(missesList(misses)), "σ 2, ξ 1, διάστημα 3");
    // An empty list makes missesText say there were no misses, while missesList gives nothing.
    EXPECT_EQ(utf8(missesText({})), "Χωρίς λάθη");
    EXPECT_EQ(utf8(missesList({})), "");
}

// The parts are joined with ". ", and an empty slip or miss text is skipped, so with neither of
// them the hints come back unchanged.
TEST(Spoken, theKeyboardSaysTheSlipThenTheMissesThenTheHints) {
    const std::u16string hints = u"Επόμενο: «α».";
    EXPECT_EQ(keyboardDescription(Slip::None, u"", hints), hints);
    EXPECT_EQ(utf8(keyboardDescription(Slip::CapsLock, u"Λάθη: σ 2", hints)),
              "Το Caps Lock είναι ενεργό: πατήστε το για να το σβήσετε. Λάθη: σ 2. Επόμενο: «α».");
    EXPECT_EQ(utf8(keyboardDescription(Slip::None, u"Χωρίς λάθη", hints)),
              "Χωρίς λάθη. Επόμενο: «α».");
    // The text before the start opens with the key to press and ends with the navigation keys.
    EXPECT_TRUE(
        utf8(beforeStartText()).starts_with("Πατήστε «Έναρξη» για να ξεκινήσει η άσκηση. "));
    EXPECT_TRUE(utf8(beforeStartText()).ends_with(kNavigation));
}
