// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QString>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <vector>

#include "QtPrinters.h"
#include "toolkit/KeyComposer.h"

using daktylo::toolkit::composeLocale;
using daktylo::toolkit::KeyComposer;

namespace {

struct Key {
    // Keysym 0 stands for a key that has no keysym; the rows show such a key giving its text,
    // except DEL, which types nothing.
    quint32 keysym;
    const char16_t* text;  // what Qt reports as the key's text
};

// A named run of key presses with the text expected from each press, compared as a whole vector so
// a failure shows which press went wrong.
struct SequenceRow {
    const char* name;
    std::vector<Key> keys;
    // Holds one entry per key in keys; an empty string means that press typed nothing, as for a
    // dead accent, Shift or Delete.
    std::vector<QString> typed;  // per key
};

// Every test of this program composes under a learner's old Greek locale,
// whose own compose table cannot be read; the table is read once per program.
class KeyComposerTest : public ::testing::Test {
protected:
    // Runs once before the suite's tests. Clearing LC_ALL and LC_CTYPE leaves LANG to decide the
    // character-type locale, because the composeLocale rows below show that LC_ALL wins over
    // LC_CTYPE, which wins over LANG.
    static void SetUpTestSuite() {
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        // The overwrite flag 1 replaces any LANG that the environment already set.
        setenv("LANG", "el_GR.ISO-8859-7", 1);
    }

    // Feeds one key to the fixture's composer, so a waiting accent carries over from one call to
    // the next within a test.
    QString press(const Key& key) {
        return m_composer.press(key.keysym, QStringView(key.text)).toString();
    }

    KeyComposer m_composer;
};

}  // namespace

TEST_F(KeyComposerTest, eachKeyTypesItsCharactersInOrder) {
    const SequenceRow rows[] = {
        {"plain letter", {{XKB_KEY_Greek_alpha, u"α"}}, {"α"}},
        {"accent, then vowel", {{XKB_KEY_dead_acute, u""}, {XKB_KEY_Greek_alpha, u"α"}}, {"", "ά"}},
        {"accent, Shift, capital vowel",
         {{XKB_KEY_dead_acute, u""}, {XKB_KEY_Shift_L, u""}, {XKB_KEY_Greek_ALPHA, u"Α"}},
         {"", "", "Ά"}},
        {"diaeresis and accent",
         {{XKB_KEY_dead_acute, u""}, {XKB_KEY_dead_diaeresis, u""}, {XKB_KEY_Greek_iota, u"ι"}},
         {"", "", "ΐ"}},
        {"the keys around an accented vowel keep their places",
         {{XKB_KEY_Greek_alpha, u"α"},
          {XKB_KEY_space, u" "},
          {XKB_KEY_dead_acute, u""},
          {XKB_KEY_Greek_epsilon, u"ε"},
          {XKB_KEY_Greek_lamda, u"λ"}},
         {"α", " ", "", "έ", "λ"}},
        {"accent, then a consonant: the consonant types itself",
         {{XKB_KEY_dead_acute, u""}, {XKB_KEY_Greek_lamda, u"λ"}, {XKB_KEY_Greek_alpha, u"α"}},
         {"", "λ", "α"}},
        {"Delete types nothing",
         {{XKB_KEY_Delete, u"\x7f"}, {XKB_KEY_KP_Delete, u"\x7f"}, {0, u"\x7f"}},
         {"", "", ""}},
        {"Backspace, Enter and Escape are characters",
         {{XKB_KEY_BackSpace, u"\b"},
          {XKB_KEY_Return, u"\r"},
          {XKB_KEY_KP_Enter, u"\r"},
          {XKB_KEY_Escape, u"\x1b"}},
         {"\b", "\r", "\r", "\x1b"}},
        {"keys that type nothing",
         {{XKB_KEY_Insert, u""}, {XKB_KEY_Left, u""}, {XKB_KEY_Prior, u""}, {XKB_KEY_F5, u""}},
         {"", "", "", ""}},
        {"a key without a keysym gives its text",
         {{0, u"ά"}, {XKB_KEY_dead_acute, u""}, {0, u"α"}},
         {"ά", "", "α"}},
    };
    for (const SequenceRow& row : rows) {
        // A fresh composer for each row keeps an accent left waiting at the end of one row from
        // changing the next row.
        KeyComposer composer;
        std::vector<QString> typed;
        for (const Key& key : row.keys)
            typed.push_back(composer.press(key.keysym, QStringView(key.text)).toString());
        EXPECT_EQ(typed, row.typed) << row.name;
    }
}

TEST_F(KeyComposerTest, resetForgetsAWaitingAccent) {
    // The dead acute types nothing and waits. Reset drops it, so alpha comes out plain. The later
    // accent still composes with omicron into "ό", which shows that reset leaves composing
    // working.
    EXPECT_EQ(press({XKB_KEY_dead_acute, u""}), "");
    m_composer.reset();
    EXPECT_EQ(press({XKB_KEY_Greek_alpha, u"α"}), "α");
    EXPECT_EQ(press({XKB_KEY_dead_acute, u""}), "");
    EXPECT_EQ(press({XKB_KEY_Greek_omicron, u"ο"}), "ό");
}

// The first of LC_ALL, LC_CTYPE and LANG that is neither null nor empty is used, with its codeset
// or modifier replaced by UTF-8. For example, "el_GR@euro" gives "el_GR.UTF-8". C, POSIX, or no
// value at all gives "C.UTF-8".
TEST(ComposeLocale, isTheLocaleOfTheCharacterTypeInUtf8) {
    struct Row {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        const char* locale;
    };
    const Row rows[] = {
        {nullptr, nullptr, "el_GR.ISO-8859-7", "el_GR.UTF-8"},
        {nullptr, nullptr, "el_GR", "el_GR.UTF-8"},
        {nullptr, nullptr, "el_GR@euro", "el_GR.UTF-8"},
        {nullptr, nullptr, "el_GR.UTF-8", "el_GR.UTF-8"},
        {nullptr, nullptr, "el_GR.utf8", "el_GR.UTF-8"},
        {nullptr, nullptr, "C", "C.UTF-8"},
        {nullptr, nullptr, "POSIX", "C.UTF-8"},
        {nullptr, nullptr, nullptr, "C.UTF-8"},
        {"", "", "", "C.UTF-8"},
        {nullptr, "el_GR.ISO-8859-7", "en_US.UTF-8", "el_GR.UTF-8"},
        {"en_GB.ISO-8859-1", "el_GR", "el_GR", "en_GB.UTF-8"},
        {"", "", "el_CY.ISO-8859-7", "el_CY.UTF-8"},
    };
    for (const Row& row : rows) {
        // Null arguments are printed as "-", because streaming a null char pointer is undefined.
        EXPECT_EQ(composeLocale(row.lcAll, row.lcCtype, row.lang), row.locale)
            << (row.lcAll ? row.lcAll : "-") << " " << (row.lcCtype ? row.lcCtype : "-") << " "
            << (row.lang ? row.lang : "-");
    }
}
