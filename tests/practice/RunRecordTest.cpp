// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StandInView.h"
#include "Utf8.h"
#include "practice/PracticeEngine.h"
#include "practice/RunRecord.h"

using namespace daktylo;

namespace {

using daktylo::testing::StandInView;
using daktylo::testing::utf8;

using Keep = StandInView::Keep;

// A small course: 1.1 "ασ", 1.2 "αα", 2.1 "Σσά", 3.1 empty, 4.1 "δ".
std::unique_ptr<TutorState> smallCourse(std::int16_t language) {
    auto state = std::make_unique<TutorState>();
    // The caller picks the language: the tests use 1 for the Greek course and 2 for English, and
    // the record files any other value under 2. The texts below stay Greek either way.
    state->language = language;
    state->lessonText[1][1] = u"ασ";
    state->lessonText[1][2] = u"αα";
    state->lessonText[2][1] = u"Σσά";
    state->lessonText[4][1] = u"δ";
    state->maxKef = 4;
    state->target = 80;
    return state;
}

// One exercise of a run: the chapter and exercise to start, and the keys pressed in it in order.
// Keys left over after the text is done still reach the engine.
struct Typed {
    int chapter, exercise;
    std::u16string keys;
};

// The part of a CharacterTally that the cases compare. expected counts the positions of the
// character that got at least one key, and missed counts the wrong keys at them. The defaulted ==
// lets whole vectors go into EXPECT_EQ.
struct Tally {
    char16_t character;
    long expected, missed;
    bool operator==(const Tally&) const = default;
};

// A finished exercise without its language and figures, which other tests check on
// FinishedExercise itself.
struct Finished {
    int chapter, exercise;
    bool drill;
    bool operator==(const Finished&) const = default;
};

// Lets gtest print a failing tally readably, with the character in UTF-8: σ expected once and
// missed twice reads "σ 1/2".
std::ostream& operator<<(std::ostream& out, const Tally& t) {
    return out << utf8(std::u16string(1, t.character)) << " " << t.expected << "/" << t.missed;
}
std::ostream& operator<<(std::ostream& out, const Finished& f) {
    return out << f.chapter << "." << f.exercise << (f.drill ? " drill" : "");
}

// Types each exercise through an engine that notes into `record`.
void typeRun(RunRecord& record, std::int16_t language, bool drill, const std::vector<Typed>& run) {
    // The course and engine are new on every call, but the record belongs to the caller. Calling
    // typeRun twice therefore piles both runs into one record, as clearForgetsEverything does.
    auto state = smallCourse(language);
    StandInView view(Keep::Counts);
    PracticeEngine engine(*state, view);
    // This one flag decides whether every exercise of this engine is noted as a drill.
    engine.recordInto(&record, drill);
    for (const Typed& t : run) {
        // startExercise takes its cell from curKef and curAsk, so they are set before it.
        state->curKef = static_cast<std::int16_t>(t.chapter);
        state->curAsk = static_cast<std::int16_t>(t.exercise);
        engine.startExercise();
        // No nextExercise follows, so the next startExercise simply begins anew; this is how the
        // cases abandon an unfinished exercise.
        for (char16_t key : t.keys) engine.pressKey(key);
    }
}

// Keeps the order the record gives. The cases list characters by code, so Σ (U+03A3) comes before
// ά (U+03AC), which comes before σ (U+03C3).
std::vector<Tally> talliesOf(const RunRecord& record, std::int16_t language) {
    std::vector<Tally> out;
    for (const CharacterTally& c : record.tallies(language)) {
        out.push_back({c.character, c.tally.expected, c.tally.missed});
    }
    return out;
}

// Keeps the record's order of finished exercises, which keepsTheLastFinishedExercises shows to be
// oldest first.
std::vector<Finished> finishedOf(const RunRecord& record) {
    std::vector<Finished> out;
    for (const FinishedExercise& f : record.finishedExercises()) {
        out.push_back({f.chapter, f.exercise, f.drill});
    }
    return out;
}

}  // namespace

TEST(RunRecord, keysAndExercisesOfRecordedRuns) {
    struct Case {
        const char* name;
        std::int16_t language;
        bool drill;
        std::vector<Typed> run;
        std::vector<Tally> tallies;  // by character code
        std::vector<Finished> finished;
        int highestChapter;
    };
    // The first case worked through: on "ασ" the α is right (α 1/0), x and y both land on σ (σ
    // gets 2 misses), then σ is typed and the exercise finishes. In the fourth case, the x on the
    // first start of 1.1 already counts α once, and the second start counts it again. The sixth
    // case shows that a chapter needs a key to count but no finish: 1.1 gets one key of its two
    // and makes the highest chapter 1, though it never finishes.
    const Case cases[] = {
        {"a miss belongs to the character expected, not to the key typed",
         1,
         false,
         {{1, 1, u"αxyσ"}},
         {{u'α', 1, 0}, {u'σ', 1, 2}},
         {{1, 1, false}},
         1},
        {"a position counts once as expected however many misses",
         1,
         false,
         {{1, 2, u"ββααα"}},  // the last α comes after the end
         {{u'α', 2, 2}},
         {{1, 2, false}},
         1},
        {"capital, accented and plain letters are separate characters",
         1,
         false,
         {{2, 1, u"σΣσαά"}},
         {{u'Σ', 1, 1}, {u'ά', 1, 1}, {u'σ', 1, 0}},
         {{2, 1, false}},
         2},
        {"an exercise begun again counts its positions again; unfinished is not noted",
         1,
         false,
         {{1, 1, u"x"}, {1, 1, u"ασ"}},
         {{u'α', 2, 1}, {u'σ', 1, 0}},
         {{1, 1, false}},
         1},
        {"an empty exercise notes nothing, not even its chapter",
         1,
         false,
         {{3, 1, u"ab"}},
         {},
         {},
         0},
        {"a start without a key is no practice of its chapter",
         1,
         false,
         {{4, 1, u""}, {1, 1, u"α"}},
         {{u'α', 1, 0}},
         {},
         1},
        {"a drill counts its keys but not its chapter",
         1,
         true,
         {{4, 1, u"xδ"}},
         {{u'δ', 1, 1}},
         {{4, 1, true}},
         0},
        {"English keys are kept apart from Greek",
         2,
         false,
         {{4, 1, u"δ"}},
         {{u'δ', 1, 0}},
         {{4, 1, false}},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecord record;
        typeRun(record, c.language, c.drill, c.run);
        EXPECT_EQ(talliesOf(record, c.language), c.tallies);
        EXPECT_EQ(finishedOf(record), c.finished);
        EXPECT_EQ(record.highestChapter(c.language), c.highestChapter);
        // Whichever language the case uses, the other one must have stayed empty.
        const std::int16_t other = c.language == 1 ? 2 : 1;
        EXPECT_TRUE(record.tallies(other).empty());
        EXPECT_EQ(record.highestChapter(other), 0);
        // A single lookup by character must agree with the list.
        if (!c.tallies.empty()) {
            const Tally& first = c.tallies.front();
            EXPECT_EQ(record.tally(c.language, first.character).expected, first.expected);
        }
        // x is in no text, so although several cases type it as a miss, it is never expected and
        // never missed, and the two sum to zero.
        EXPECT_EQ(record.tally(c.language, u'x').expected + record.tally(c.language, u'x').missed,
                  0);
    }
}

TEST(RunRecord, anyLanguageOtherThanGreekCountsAsEnglish) {
    RunRecord record;
    // Language 3 is filed under 2, English, for tallies and chapters alike.
    typeRun(record, 3, false, {{1, 1, u"ασ"}});
    EXPECT_EQ(talliesOf(record, 2), (std::vector<Tally>{{u'α', 1, 0}, {u'σ', 1, 0}}));
    EXPECT_EQ(record.highestChapter(2), 1);
    // The exercise itself keeps the language as the record of the tutor had it.
    EXPECT_EQ(record.finished(0).language, 3);
}

// The figures of the three cases worked out. In the first, 3 ticks make 3 seconds, 2 right keys of
// 3 give 67%, and 2 characters in 3 seconds give 40 a minute. In the third, 8 ticks make 8
// seconds, 3 of 6 keys right give 50%, and 3 characters in 8 seconds are 22.5 a minute, kept as
// 22. The second case never ticks, so seconds and rate are 0 and accuracy is 100%.
TEST(RunRecord, theFiguresOfAFinishedExerciseAreThoseTheWindowShowed) {
    struct Step {
        int ticks;
        char16_t key;
    };
    struct Case {
        int chapter, exercise;
        std::vector<Step> steps;
        long seconds, accuracy, perMinute;
    };
    const Case cases[] = {
        {1, 1, {{2, u'α'}, {0, u'x'}, {1, u'σ'}}, 3, 67, 40},
        {1, 2, {{0, u'α'}, {0, u'α'}}, 0, 100, 0},  // before the first tick
        {2, 1, {{0, u'x'}, {0, u'x'}, {0, u'x'}, {1, u'Σ'}, {3, u'σ'}, {4, u'ά'}}, 8, 50, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.chapter << "." << c.exercise);
        auto state = smallCourse(1);
        StandInView view(Keep::Texts);
        PracticeEngine engine(*state, view);
        RunRecord record;
        engine.recordInto(&record);
        state->curKef = static_cast<std::int16_t>(c.chapter);
        state->curAsk = static_cast<std::int16_t>(c.exercise);
        engine.startExercise();
        for (const Step& step : c.steps) {
            // A step's ticks come before its key, so they count toward the time up to that key.
            for (int i = 0; i < step.ticks; ++i) engine.tick();
            engine.pressKey(step.key);
        }
        ASSERT_EQ(record.finishedCount(), 1u);
        const FinishedExercise& f = record.finished(0);
        EXPECT_EQ(f.language, 1);
        EXPECT_EQ(f.chapter, c.chapter);
        EXPECT_EQ(f.exercise, c.exercise);
        EXPECT_FALSE(f.drill);
        EXPECT_EQ(f.seconds, c.seconds);
        EXPECT_EQ(f.accuracy, c.accuracy);
        EXPECT_EQ(f.keysPerMinute, c.perMinute);
        // The same as on screen once "Τέλος άσκησης" was answered.
        EXPECT_EQ(utf8(view.field(Field::PrecisionTxt)), std::to_string(f.accuracy) + "%");
        EXPECT_EQ(utf8(view.field(Field::ButtonTxt)), std::to_string(f.keysPerMinute));
        // With no second passed, the time field stays empty instead of showing 0.
        EXPECT_EQ(utf8(view.field(Field::TimeTxt)), c.seconds > 0 ? std::to_string(f.seconds) : "");

        // Keys after the end note nothing more.
        engine.tick();
        engine.pressKey(u'α');
        // Neither the tick nor the key after the end adds a second finished exercise.
        EXPECT_EQ(record.finishedCount(), 1u);
    }
}

// The same run goes through twice, first without a record and then with one, and the view must get
// the same log line for line.
TEST(RunRecord, anAttachedRecordChangesNothingTheWindowIsAskedFor) {
    // 3.1 is empty in the course, so its "a" finishes nothing, and only 1.1, 2.1 and 1.2 end:
    // these are the 3 expected below. The y after σ and the third α of 1.2 come after their
    // exercises end.
    const std::vector<Typed> run = {{1, 1, u"αxσy"}, {2, 1, u"σΣσά"}, {3, 1, u"a"}, {1, 2, u"ααα"}};
    std::vector<std::string> logs[2];
    for (int attached = 0; attached < 2; ++attached) {
        auto state = smallCourse(1);
        StandInView view;
        PracticeEngine engine(*state, view);
        RunRecord record;
        if (attached) engine.recordInto(&record);
        for (const Typed& t : run) {
            state->curKef = static_cast<std::int16_t>(t.chapter);
            state->curAsk = static_cast<std::int16_t>(t.exercise);
            engine.startExercise();
            for (char16_t key : t.keys) engine.pressKey(key);
            engine.nextExercise();
        }
        logs[attached] = view.log;
        // Without recordInto the record is never touched, so its count stays 0.
        EXPECT_EQ(record.finishedCount(), attached ? 3u : 0u);
    }
    EXPECT_EQ(logs[0], logs[1]);
}

TEST(RunRecord, theMissesOfTheExerciseAreShownAtItsEndAndClearedAtEveryStart) {
    auto state = std::make_unique<TutorState>();
    state->language = 1;
    state->lessonText[1][1] = u"σξσ";
    state->lessonText[1][2] = u"α";
    state->maxKef = 1;
    state->curKef = state->curAsk = 1;
    StandInView view;
    PracticeEngine engine(*state, view);  // no record: the picture needs none
    // What the picture of the keyboard is told, and the figures around it.
    const auto picture = [&view] {
        return view.take(
            {"started", "keimeno", "beep", "message", "PrecisionTxt", "ButtonTxt", "misses"});
    };

    engine.startExercise();
    EXPECT_EQ(picture(), (std::vector<std::string>{"started", "keimeno=σξσ"}));
    // ξ is missed first, then σ overtakes it.
    for (char16_t key : std::u16string(u"σxξyy")) engine.pressKey(key);
    // After "σxξyy", x has missed ξ and both y keys have landed on the last σ. σ leads with 2 and
    // ξ follows with 1.
    EXPECT_EQ(StandInView::missesLine(engine.exerciseMisses()), "misses=σ2 ξ1");
    // Emptied so that the next check sees only the last two keys.
    picture();
    engine.pressKey(u'z');  // a third miss at the last σ
    engine.pressKey(u'σ');
    // z beeps and refreshes the figures at 2 right keys of 6, which is 33%. The closing σ makes 3
    // of 7, which is 43%, and brings the end message and the final miss list. No tick has run, so
    // the rate stays 0.
    EXPECT_EQ(picture(),
              (std::vector<std::string>{"beep", "PrecisionTxt=33%", "ButtonTxt=0",
                                        "message=Τέλος άσκησης|Πληροφορία", "PrecisionTxt=43%",
                                        "ButtonTxt=0", "misses=σ3 ξ1"}));
    // The message and figures come again, but the miss list is not sent anew.
    engine.pressKey(u'q');  // after the end: the picture stays as it is
    EXPECT_EQ(picture(), (std::vector<std::string>{"message=Τέλος άσκησης|Πληροφορία",
                                                   "PrecisionTxt=43%", "ButtonTxt=0"}));

    // nextExercise starts 1.2, whose text is the single α, and that start clears the misses of
    // 1.1.
    engine.nextExercise();
    EXPECT_EQ(picture().front(), "started");
    EXPECT_TRUE(engine.exerciseMisses().empty());
    engine.pressKey(u'α');  // without a miss: an empty list at the end
    EXPECT_EQ(picture().back(), "misses=");

    // Equal counts keep the order of the first miss, not that of the codes.
    state->curAsk = 1;
    engine.startExercise();
    // x misses σ before y misses ξ. ξ has the lower code (U+03BE against U+03C3), so a list
    // ordered by code would put it first.
    for (char16_t key : std::u16string(u"xσyξσ")) engine.pressKey(key);
    EXPECT_EQ(picture().back(), "misses=σ1 ξ1");
    // Two misses at one position count two.
    state->curAsk = 2;
    engine.startExercise();
    // Both x keys land on the single α before it is typed.
    for (char16_t key : std::u16string(u"xxα")) engine.pressKey(key);
    EXPECT_EQ(picture().back(), "misses=α2");
}

// 700 consecutive code points from U+4E00, each typed once wrongly and once rightly, outnumber
// both the record's table and the engine's miss list.
TEST(RunRecord, anExerciseWithThousandsOfDistinctCharactersKeepsTheFirstOnes) {
    std::u16string text;
    for (char16_t c = 0x4E00; c < 0x4E00 + 700; ++c) text.push_back(c);
    auto state = std::make_unique<TutorState>();
    state->language = 1;
    state->lessonText[1][1] = text;
    state->curKef = state->curAsk = 1;
    StandInView view(Keep::Counts);
    PracticeEngine engine(*state, view);
    RunRecord record;
    engine.recordInto(&record);
    engine.startExercise();
    // Every position gets exactly one miss and then its own character, so each kept character ends
    // with expected 1 and missed 1.
    for (char16_t c : text) {
        engine.pressKey(u'x');
        engine.pressKey(c);
    }
    ASSERT_EQ(record.finishedCount(), 1u);
    // Distinct characters past the capacity are dropped rather than replacing earlier ones.
    EXPECT_EQ(record.tallies(1).size(), RunRecord::kTalliedCharacters);
    EXPECT_EQ(engine.exerciseMisses().size(), PracticeEngine::kExerciseMissCapacity);
    EXPECT_EQ(record.tally(1, text[0]).missed, 1);
    EXPECT_EQ(record.tally(1, text[RunRecord::kTalliedCharacters - 1]).expected, 1);
    // The first character past the capacity gets no entry, so its lookup reads 0.
    EXPECT_EQ(record.tally(1, text[RunRecord::kTalliedCharacters]).expected, 0);
    // The characters already kept go on counting; English has a table of its own.
    record.noteMiss(1, text[0]);
    EXPECT_EQ(record.tally(1, text[0]).missed, 2);
    // The Greek table is full, but English keeps a table of its own and takes the new character.
    record.noteMiss(2, text[600]);
    EXPECT_EQ(record.tally(2, text[600]).missed, 1);
}

// Notes three exercises past the capacity. The exercise field carries the order of noting, so the
// survivors can be read off by it.
TEST(RunRecord, keepsTheLastFinishedExercisesOldestDroppedFirst) {
    RunRecord record;
    const std::size_t kept = RunRecord::kKeptExercises;
    for (std::size_t i = 0; i < kept + 3; ++i) {
        record.noteFinished({1, 1, static_cast<int>(i), 0, 0, 0, false});
        // At exactly the capacity nothing has been dropped yet, and index 0 is still the first
        // exercise noted.
        if (i == kept - 1) {
            EXPECT_EQ(record.finished(0).exercise, 0);
            EXPECT_EQ(record.finished(kept - 1).exercise, static_cast<int>(kept - 1));
        }
    }
    ASSERT_EQ(record.finishedCount(), kept);
    const std::vector<FinishedExercise> all = record.finishedExercises();
    ASSERT_EQ(all.size(), kept);
    for (std::size_t i = 0; i < kept; ++i) {
        // Exercises 0, 1 and 2 were dropped first, so index 0 now holds 3, the oldest one left.
        ASSERT_EQ(all[i].exercise, static_cast<int>(i + 3)) << i;
        ASSERT_EQ(record.finished(i).exercise, static_cast<int>(i + 3)) << i;
    }

    record.clear();
    EXPECT_EQ(record.finishedCount(), 0u);
    // After clear, the next noted exercise is index 0 again.
    record.noteFinished({1, 2, 7, 0, 0, 0, false});
    EXPECT_EQ(finishedOf(record), (std::vector<Finished>{{2, 7, false}}));
}

// The second case worked through: all three characters have 2 misses, and the shares 2/4 = 0.5,
// 2/8 = 0.25 and 2/10 = 0.2 put β, γ and α in that order.
TEST(RunRecord, mostMissedRanksByMissesThenShareThenCode) {
    struct Noted {
        char16_t character;
        long expected, missed;
    };
    struct Case {
        const char* name;
        std::vector<Noted> noted;
        std::size_t count;
        std::u16string ranking;
    };
    const Case cases[] = {
        {"more misses first", {{u'α', 10, 1}, {u'β', 10, 3}, {u'γ', 10, 2}}, 5, u"βγα"},
        {"equal misses: the higher share first",
         {{u'α', 10, 2}, {u'β', 4, 2}, {u'γ', 8, 2}},
         5,
         u"βγα"},
        {"equal misses and share: by code", {{u'γ', 4, 2}, {u'α', 4, 2}, {u'β', 4, 2}}, 5, u"αβγ"},
        {"characters never missed are left out", {{u'α', 10, 0}, {u'β', 1, 1}}, 5, u"β"},
        {"at most the number asked for", {{u'α', 9, 1}, {u'β', 9, 2}, {u'γ', 9, 3}}, 2, u"γβ"},
        {"nothing noted", {}, 5, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecord record;
        for (const Noted& n : c.noted) {
            // Tallies are built by noting straight into the record, without an engine, and each
            // call adds one to expected or to missed.
            for (long i = 0; i < n.expected; ++i) record.noteExpected(1, n.character);
            for (long i = 0; i < n.missed; ++i) record.noteMiss(1, n.character);
        }
        std::u16string ranking;
        for (const CharacterTally& t : record.mostMissed(1, c.count))
            ranking.push_back(t.character);
        EXPECT_EQ(utf8(ranking), utf8(c.ranking));
        // Only language 1 was noted, so English ranks nothing.
        EXPECT_TRUE(record.mostMissed(2, c.count).empty());
    }
}

TEST(RunRecord, clearForgetsEverything) {
    RunRecord record;
    // Σ gets a miss here, which the lookup below must no longer see.
    typeRun(record, 1, false, {{2, 1, u"xΣσά"}});
    typeRun(record, 2, false, {{4, 1, u"δ"}});
    record.clear();
    EXPECT_TRUE(record.tallies(1).empty());
    EXPECT_TRUE(record.tallies(2).empty());
    EXPECT_EQ(record.tally(1, u'Σ').missed, 0);
    EXPECT_EQ(record.highestChapter(1), 0);
    EXPECT_EQ(record.highestChapter(2), 0);
    EXPECT_EQ(record.finishedCount(), 0u);
    // And counts afresh.
    typeRun(record, 1, false, {{1, 1, u"ασ"}});
    EXPECT_EQ(talliesOf(record, 1), (std::vector<Tally>{{u'α', 1, 0}, {u'σ', 1, 0}}));
}

// runRecord() hands back the same object on every call.
TEST(RunRecord, oneRecordForTheRun) { EXPECT_EQ(&runRecord(), &runRecord()); }
