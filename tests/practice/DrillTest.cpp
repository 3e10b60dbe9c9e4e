// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "StandInView.h"
#include "Utf8.h"
#include "practice/Drill.h"
#include "practice/PracticeEngine.h"
#include "practice/RunRecord.h"
#include "tutor/LessonReader.h"

using namespace daktylo;

namespace {

using daktylo::testing::StandInView;
using daktylo::testing::utf8;

// Splits at each single space and keeps the empty pieces, so a doubled, leading or trailing space
// shows up as an empty word, and an empty line gives one empty word. Example: "ab c" gives "ab",
// then "c"; the search finds no more spaces, so end becomes 4 and start becomes 5, which stops the
// loop. The `<=` is what picks up the last word after the final space.
std::vector<std::u16string> tokens(std::u16string_view line) {
    std::vector<std::u16string> out;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(u' ', start), line.size());
        out.emplace_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Chapter 1 has a gap after its fourth exercise; what follows it is never shown.
std::unique_ptr<LessonTable> smallCourse() {
    // Chapter 1 mixes marks into its words ("ξύλο,", "ξερό!", "«ταξίδι»"), chapter 2 brings a
    // capital and a digit word, and chapter 3 is beyond the chapters most cases reach.
    auto course = std::make_unique<LessonTable>();
    LessonTable& c = *course;
    c[1][1] = u"ξένος ταξί αξία έξι";
    c[1][2] = u"ξύλο, ξερό! «ταξίδι» δίσκος";
    c[1][3] = u"ψάρι ψωμί ψηλός ψέμα";
    c[1][4] = u"σας πάνε σπίτι";
    c[1][6] = u"ξξξ";
    c[2][1] = u"Ξάνθη ξανά 7 δόξα";
    c[3][1] = u"ξιφίας ψυχή ξεχνώ";
    return course;
}

// The fifteen words of exercises 1 to 4 with their marks taken off; "ξξξ" of exercise 6 is left
// out because it lies behind the gap.
const std::set<std::u16string> kChapter1 = {u"ξένος", u"ταξί",   u"αξία",   u"έξι",  u"ξύλο",
                                            u"ξερό",  u"ταξίδι", u"δίσκος", u"ψάρι", u"ψωμί",
                                            u"ψηλός", u"ψέμα",   u"σας",    u"πάνε", u"σπίτι"};
const std::set<std::u16string> kChapter2 = {u"Ξάνθη", u"ξανά", u"7", u"δόξα"};

// Takes the first set by value, so the caller's set stays as it was.
std::set<std::u16string> unite(std::set<std::u16string> a, const std::set<std::u16string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// One key with how many times it was expected and how many of those it was missed.
struct Noted {
    char16_t character;
    long expected, missed;
};

// Notes every expectation and then every miss in the given language. notePractised is called only
// for a chapter above 0, so passing 0 gives misses with no chapter practised.
RunRecord recordOf(const std::vector<Noted>& noted, int highestChapter, std::int16_t language = 1) {
    RunRecord record;
    for (const Noted& n : noted) {
        for (long i = 0; i < n.expected; ++i) record.noteExpected(language, n.character);
        for (long i = 0; i < n.missed; ++i) record.noteMiss(language, n.character);
    }
    if (highestChapter > 0) record.notePractised(language, highestChapter);
    return record;
}

// A key and how many times it should appear in each line.
struct KeyCount {
    char16_t key;
    int count;
};

// What every drill must be: 1 to 5 different lines of at most 60 characters,
// words of the allowed set each at most twice a line, and the keys as often
// as asked in every line.
void checkDrill(const std::vector<std::u16string>& drill, const std::set<std::u16string>& allowed,
                const std::vector<KeyCount>& atLeast, const std::vector<KeyCount>& exactly) {
    // This stops only this helper, not the calling test, when the drill is empty.
    ASSERT_FALSE(drill.empty());
    EXPECT_LE(drill.size(), kDrillExercises);
    // Putting the lines in a set drops repeats, so the sizes differ exactly when some line appears
    // twice.
    EXPECT_EQ(std::set<std::u16string>(drill.begin(), drill.end()).size(), drill.size())
        << "a line repeated";
    for (const std::u16string& line : drill) {
        SCOPED_TRACE(utf8(line));
        EXPECT_FALSE(line.empty());
        EXPECT_LE(line.size(), kDrillLineLength);
        std::map<std::u16string, int> uses;
        // Because tokens keeps empty pieces, a stray double space yields "" and fails the
        // allowed-word check.
        for (const std::u16string& word : tokens(line)) {
            EXPECT_TRUE(allowed.contains(word))
                << "not a word of the chapters reached: \"" << utf8(word) << "\"";
            EXPECT_LE(++uses[word], kDrillWordRepeats) << utf8(word);
        }
        for (const KeyCount& k : atLeast) {
            EXPECT_GE(std::count(line.begin(), line.end(), k.key), k.count) << utf8({&k.key, 1});
        }
        for (const KeyCount& k : exactly) {
            EXPECT_EQ(std::count(line.begin(), line.end(), k.key), k.count) << utf8({&k.key, 1});
        }
    }
}

}  // namespace

TEST(Drill, keysRankedByMissesPerTimeExpected) {
    struct Case {
        const char* name;
        std::vector<Noted> noted;
        std::size_t most;
        std::u16string keys;
    };
    // Shares worked out for the first case: ά 1/1, ξ 6/10, ψ 4/10, σ 20/100, which gives ά ξ ψ σ
    // even though σ has the most misses. In the second case ξ 2/4 and ψ 5/10 tie, and ψ's five
    // misses put it first. In the third, the code order puts ξ (U+03BE) before ψ (U+03C8). The tab
    // is dropped along with the space, and α drops out of the six-key case because its share, 1/9,
    // is the lowest.
    const Case cases[] = {
        {"the share decides, not the number of misses",
         {{u'ξ', 10, 6}, {u'ψ', 10, 4}, {u'ά', 1, 1}, {u'σ', 100, 20}},
         5,
         u"άξψσ"},
        {"equal shares: more misses first", {{u'ξ', 4, 2}, {u'ψ', 10, 5}}, 5, u"ψξ"},
        {"equal shares and misses: by code", {{u'ψ', 4, 2}, {u'ξ', 4, 2}}, 5, u"ξψ"},
        {"never missed and the space are left out",
         {{u'α', 50, 0}, {u' ', 10, 9}, {u'\t', 1, 1}, {u'λ', 10, 1}},
         5,
         u"λ"},
        {"at most five, or as many as asked",
         {{u'α', 9, 1}, {u'β', 9, 2}, {u'γ', 9, 3}, {u'δ', 9, 4}, {u'ε', 9, 5}, {u'ζ', 9, 6}},
         5,
         u"ζεδγβ"},
        {"two asked", {{u'α', 9, 1}, {u'β', 9, 2}, {u'γ', 9, 3}}, 2, u"γβ"},
        {"no misses", {{u'α', 9, 0}}, 5, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunRecord record = recordOf(c.noted, 1);
        const std::vector<char16_t> keys = drillKeys(record, 1, c.most);
        EXPECT_EQ(utf8(std::u16string(keys.begin(), keys.end())), utf8(c.keys));
        // Every note went to language 1, so language 2 has nothing to rank.
        EXPECT_TRUE(drillKeys(record, 2, c.most).empty()) << "English has no misses";
    }
}

TEST(Drill, linesOfCourseWordsRichInTheKeys) {
    struct Case {
        const char* name;
        std::vector<Noted> noted;
        int highestChapter;
        std::set<std::u16string> allowed;
        std::vector<KeyCount> atLeast;
        std::vector<KeyCount> exactly;
    };
    // When '!' is a chosen key, "ξερό" may only appear with its mark, so the allowed set swaps the
    // bare word for the marked one.
    std::set<std::u16string> withMark = kChapter1;
    withMark.erase(u"ξερό");
    withMark.insert(u"ξερό!");
    // "Ξάνθη" is the only word with Ξ, and a word may appear at most twice in a line, so each line
    // holds exactly two. φ is in no word of chapters 1 and 2, so none may appear. Only "ξερό!"
    // carries '!', so each line has it twice, and the commas and « never do.
    const Case cases[] = {
        {"three of each key, from chapter 1 only",
         {{u'ξ', 10, 6}, {u'ψ', 10, 4}, {u'ά', 1, 1}},
         1,
         kChapter1,
         {{u'ξ', 3}, {u'ψ', 3}, {u'ά', 3}},
         {}},
        {"a rare capital: as often as its one word allows, twice",
         {{u'Ξ', 2, 2}, {u'ξ', 10, 3}},
         2,
         unite(kChapter1, kChapter2),
         {{u'ξ', 3}},
         {{u'Ξ', 2}}},
        {"a key only in a chapter not reached is left out",
         {{u'φ', 2, 2}, {u'ξ', 10, 3}},
         2,
         unite(kChapter1, kChapter2),
         {{u'ξ', 3}},
         {{u'φ', 0}}},
        {"a chosen mark stays on its word; others go",
         {{u'!', 3, 2}, {u'ξ', 10, 2}},
         1,
         withMark,
         {{u'ξ', 3}},
         {{u'!', 2}, {u',', 0}, {u'«', 0}}},
        {"an accented key: its words as the course spells them, capitals kept",
         {{u'ά', 4, 2}},
         2,
         unite(kChapter1, kChapter2),
         {{u'ά', 3}},
         {}},
    };
    const auto course = smallCourse();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunRecord record = recordOf(c.noted, c.highestChapter);
        // Each seed has to satisfy the same rules, so passing cannot depend on a lucky shuffle.
        for (std::uint32_t seed : {1u, 2u, 77u}) {
            SCOPED_TRACE(seed);
            checkDrill(buildDrill(record, 1, *course, seed), c.allowed, c.atLeast, c.exactly);
        }
    }
}

TEST(Drill, tooFewWordsGiveWhatThereIsAndNeverAnEmptyLine) {
    const auto course = smallCourse();
    // "7" is the only word with the digit: one line of it twice is all there is.
    const RunRecord digit = recordOf({{u'7', 1, 1}}, 2);
    // "7" is the only word with the digit and may appear only twice in a line. A second line would
    // repeat the first, which checkDrill forbids, so there is just the one line.
    EXPECT_EQ(buildDrill(digit, 1, *course, 5), (std::vector<std::u16string>{u"7 7"}));

    // The gap in chapter 1 hides "ξξξ": the key is in no reachable word.
    LessonTable gapOnly;
    gapOnly[1][1] = u"αβ";
    gapOnly[1][3] = u"ξξξ";
    // Exercise 2 is empty, so exercise 3 cannot be reached and ξ is in no word that can be used:
    // the drill is empty.
    EXPECT_TRUE(buildDrill(recordOf({{u'ξ', 1, 1}}, 1), 1, gapOnly, 5).empty());

    // Words longer than a line are never taken; two of 25 characters fit, not three.
    LessonTable longWords;
    // The third word, ξ followed by 60 γ, is 61 characters and never fits a line. Two 25-character
    // words and a space make 51, within 60, while three would make 77. That is why each line holds
    // exactly two ξ.
    longWords[1][1] =
        u"ξαααααααααααααααααααααααα ξββββββββββββββββββββββββ ξ" + std::u16string(60, u'γ');
    const auto drill = buildDrill(recordOf({{u'ξ', 5, 5}}, 1), 1, longWords, 5);
    checkDrill(drill, {u"ξαααααααααααααααααααααααα", u"ξββββββββββββββββββββββββ"}, {},
               {{u'ξ', 2}});
}

TEST(Drill, nothingToDrill) {
    const auto course = smallCourse();
    struct Case {
        const char* name;
        RunRecord record;
    };
    // The last case notes its misses in language 2 while the drill is asked for language 1.
    const Case cases[] = {
        {"no key noted", recordOf({}, 3)},
        {"keys without a miss", recordOf({{u'ξ', 10, 0}}, 3)},
        {"misses only on the space", recordOf({{u' ', 10, 4}}, 3)},
        {"misses, but only in drills: no chapter practised", recordOf({{u'ξ', 10, 4}}, 0)},
        {"misses in English only", recordOf({{u'ξ', 10, 4}}, 3, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(buildDrill(c.record, 1, *course, 1).empty());
    }
}

TEST(Drill, theSameSeedGivesTheSameDrillAndTheWordsVary) {
    // Twelve words with ξ: five lines of them use every one.
    LessonTable course;
    course[1][1] = u"ξένος ταξί αξία έξι ξύλο ξερό";
    course[1][2] = u"ταξίδι ξανά δόξα ξέρω άξονας τάξη";
    // Six words in each of the two exercises make the twelve ξ words.
    const RunRecord record = recordOf({{u'ξ', 10, 5}}, 1);
    std::set<std::vector<std::u16string>> drills;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        const auto drill = buildDrill(record, 1, course, seed);
        // The same seed has to give the same lines again.
        EXPECT_EQ(buildDrill(record, 1, course, seed), drill);
        ASSERT_EQ(drill.size(), kDrillExercises);
        std::set<std::u16string> used;
        for (const auto& line : drill) {
            for (const auto& word : tokens(line)) used.insert(word);
        }
        EXPECT_EQ(used.size(), 12u) << "seed " << seed;
        drills.insert(drill);
    }
    // Ten seeds must give at least six different drills.
    EXPECT_GT(drills.size(), 5u) << "the seed hardly matters";
}

TEST(Drill, aRunTypedInTheShippedCoursesGivesADrillOfItsWords) {
    struct Case {
        std::int16_t language;
        const char* file;
        char16_t key;
    };
    for (const Case c : {Case{1, "velkano.dat", u'ξ'}, Case{2, "velkanox.dat", u'h'}}) {
        SCOPED_TRACE(c.file);
        auto state = std::make_unique<TutorState>();
        state->language = c.language;
        // The shipped lesson files are read from the directory named by DAKTYLO_LESSONS.
        ASSERT_EQ(loadLessons(*state, std::string(DAKTYLO_LESSONS) + "/" + c.file).problem,
                  LoadProblem::None);
        // Chapters 1 and 2 typed through, two wrong keys before every key.
        StandInView view(StandInView::Keep::Counts);
        RunRecord record;
        PracticeEngine engine(*state, view);
        // From here on, each key the engine takes is noted in the record.
        engine.recordInto(&record);
        std::set<std::u16string> words;
        for (int chapter = 1; chapter <= 2; ++chapter) {
            // startExercise recounts maxAsk for the chapter, so the break below stops after that
            // chapter's last exercise.
            state->curKef = static_cast<std::int16_t>(chapter);
            state->curAsk = 1;
            engine.startExercise();
            for (;;) {
                // The words of each shown exercise are collected, because these are the only words
                // the drill may use.
                for (const auto& word : tokens(engine.exerciseText())) words.insert(word);
                for (char16_t expected : engine.exerciseText()) {
                    // Two wrong keys before each occurrence of the chosen key make it the only key
                    // with misses.
                    if (expected == c.key) {
                        engine.pressKey(u'#');
                        engine.pressKey(u'#');
                    }
                    engine.pressKey(expected);
                }
                if (state->curAsk >= state->maxAsk) break;
                engine.nextExercise();
            }
        }
        ASSERT_EQ(record.highestChapter(c.language), 2);
        // Only one key was ever missed, so it is the whole ranking.
        EXPECT_EQ(drillKeys(record, c.language), std::vector<char16_t>{c.key});
        const auto drill = buildDrill(record, c.language, state->lessonText, 2024);
        // tokens yields "" for doubled spaces in the course text, and that must not count as an
        // allowed word.
        words.erase(u"");
        checkDrill(drill, words, {{c.key, 3}}, {});
    }
}

TEST(Drill, installedAsACourseOfOneChapter) {
    auto course = smallCourse();
    auto state = std::make_unique<TutorState>();
    state->language = 2;
    state->lessonText = *course;
    state->maxKef = 3;
    state->curKef = 2;
    state->curAsk = 4;
    state->target = 120;
    state->keyOrder = u" asdf";
    state->fingerKeys[3] = u"frt";
    const std::vector<std::u16string> drill = {u"ξένος ξύλο", u"ταξί ταξί", u"έξι"};

    // The drill goes into a copy, which keeps the learner's state apart from it.
    auto drillState = std::make_unique<TutorState>(*state);
    installDrill(*drillState, drill);
    // The loop also covers chapter 0 and exercise 0, so any leftover course text outside 1.1 to
    // 1.3 would fail.
    for (int chapter = 0; chapter <= kLastChapter; ++chapter) {
        for (int exercise = 0; exercise <= kLastExercise; ++exercise) {
            const bool inDrill = chapter == 1 && exercise >= 1 && exercise <= 3;
            EXPECT_EQ(drillState->lessonText[chapter][exercise],
                      inDrill ? drill[static_cast<std::size_t>(exercise - 1)] : u"")
                << chapter << "." << exercise;
        }
    }
    EXPECT_EQ(drillState->maxKef, 1);
    EXPECT_EQ(drillState->maxAsk, 3);
    EXPECT_EQ(drillState->curKef, 1);
    EXPECT_EQ(drillState->curAsk, 1);
    EXPECT_EQ(drillState->language, 2);
    EXPECT_EQ(drillState->target, 120);
    EXPECT_EQ(drillState->keyOrder, u" asdf");
    EXPECT_EQ(drillState->fingerKeys[3], u"frt");
    // The learner's own course is another record, untouched.
    EXPECT_EQ(state->lessonText, *course);
    EXPECT_EQ(state->curKef, 2);

    // Practised like a course: 1 of 1 chapters, moves within the drill, keys counted as a drill's.
    StandInView view(StandInView::Keep::Texts);
    RunRecord record;
    // Chapter 7 is already noted as practised, and after the drill's chapter 1 the highest still
    // has to read 7.
    record.notePractised(2, 7);
    PracticeEngine engine(*drillState, view);
    // The second argument marks the keys and the finished exercise as a drill's.
    engine.recordInto(&record, true);
    engine.startExercise();
    EXPECT_EQ(view.field(Field::Kef_from) + u"/" + view.field(Field::Kef_to), u"1/1");
    EXPECT_EQ(view.field(Field::Ask_from) + u"/" + view.field(Field::Ask_to), u"1/3");
    // A drill has a single chapter, so moving to the next one is refused.
    engine.nextChapter();
    EXPECT_EQ(view.lastMessage, kNoNextChapter);
    engine.nextExercise();
    engine.nextExercise();
    EXPECT_EQ(view.field(Field::keimeno), u"έξι");
    engine.nextExercise();
    EXPECT_EQ(view.lastMessage, kNoNextExercise);
    // The wrong 'x' counts as a miss on 'έ', the key that was expected at that point.
    engine.pressKey(u'x');
    for (char16_t key : std::u16string(u"έξι")) engine.pressKey(key);
    EXPECT_EQ(record.tally(2, u'έ').missed, 1);
    ASSERT_EQ(record.finishedCount(), 1u);
    EXPECT_TRUE(record.finished(0).drill);
    EXPECT_EQ(record.finished(0).exercise, 3);
    EXPECT_EQ(record.highestChapter(2), 7);

    // An empty drill leaves an empty course, as a file without exercises would.
    installDrill(*drillState, {});
    EXPECT_TRUE(drillState->lessonText[1][1].empty());
    EXPECT_EQ(drillState->maxAsk, 1);
    EXPECT_EQ(drillState->maxKef, 1);
}

// The first chapters drill keys before there are words: the drill takes
// real words where the course has them, and key drills only for want of any.
TEST(Drill, realWordsBeforeTheKeyDrillsOfTheFirstChapters) {
    auto course = std::make_unique<LessonTable>();
    LessonTable& c = *course;
    c[1][1] = u"ξξ ηξκλ ξηξη λκξη αξα";
    c[2][1] = u"ξένος ξέρω ξύλο έξι ξανά ξα";
    c[2][2] = u"ο ξένος ξέρει το ξύλο και ξανά έξι ταξί";
    const std::set<std::u16string> drills = {u"ξξ", u"ηξκλ", u"ξηξη", u"λκξη", u"αξα"};

    // With only chapter 1 practised, its key-drill strings are all there is, and the drill takes
    // them.
    const RunRecord early = recordOf({{u'ξ', 4, 3}}, 1);
    const std::vector<std::u16string> fromDrills = buildDrill(early, 1, c, 3);
    ASSERT_FALSE(fromDrills.empty()) << "nothing else to take";
    for (const auto& line : fromDrills) {
        for (const auto& word : tokens(line)) EXPECT_TRUE(drills.contains(word)) << utf8(word);
    }

    // Once chapter 2 is reached, real words are used and no key-drill string appears. Each line
    // still has at least three ξ.
    const RunRecord later = recordOf({{u'ξ', 4, 3}}, 2);
    const std::vector<std::u16string> fromWords = buildDrill(later, 1, c, 3);
    ASSERT_FALSE(fromWords.empty());
    for (const auto& line : fromWords) {
        for (const auto& word : tokens(line)) EXPECT_FALSE(drills.contains(word)) << utf8(word);
        EXPECT_GE(std::count(line.begin(), line.end(), u'ξ'), 3) << utf8(line);
    }
}
