// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "StandInView.h"
#include "practice/PracticeEngine.h"

using namespace daktylo;

namespace {

using daktylo::testing::StandInView;

using Log = std::vector<std::string>;

// m_view is declared before m_engine, so both it and the state exist when the engine is built with
// references to them.
class Engine : public ::testing::Test {
protected:
    // Chapter 1 has two exercises and chapter 2 has one that begins with a space. This exercises
    // the finger hint for a space.
    Engine() {
        TutorState& s = *m_state;
        s.lessonText[1][1] = u"ασ";
        s.lessonText[1][2] = u"δ";
        s.lessonText[2][1] = u" ά";
        s.maxKef = 2;
        s.maxAsk = 1;  // as loading leaves it: the exercise number of the last line
        s.curKef = 1;
        s.curAsk = 1;
        s.target = 80;
    }
    // Every test checks that no message appeared while the clock was running, which is why each
    // message in the logs comes after a stopClock.
    void TearDown() override { EXPECT_FALSE(m_view.messageWhileClockRan); }

    std::unique_ptr<TutorState> m_state = std::make_unique<TutorState>();
    StandInView m_view;
    PracticeEngine m_engine{*m_state, m_view};
};

}  // namespace

TEST_F(Engine, start_showsTextHintsAndCountersInOrderAndRunsTheClock) {
    m_state->seconds = 9;
    m_engine.startExercise();
    EXPECT_EQ(m_view.take(),
              (Log{"started", "keimeno=ασ", "typing=", "finger=α", "Kef_from=1", "Kef_to=2",
                   "Ask_from=1", "Ask_to=2", "TargetTxt=80", "key=α", "focus", "runClock"}));
    // Starting recounts chapter 1's exercises, raising maxAsk from 1 to 2, and resets seconds from
    // 9 to 0. ipoint counts from 1, and mPoint is the text length, 2.
    EXPECT_EQ(m_state->maxAsk, 2);
    EXPECT_EQ(m_state->seconds, 0);
    EXPECT_EQ(m_engine.ipoint(), 1);
    EXPECT_EQ(m_engine.mPoint(), 2);
}

TEST_F(Engine, keys_correctWrongLastAndAfterTheEnd) {
    m_engine.startExercise();
    m_view.take();
    EXPECT_EQ(m_engine.expected(), u'α');

    EXPECT_EQ(m_engine.pressKey(u'α'), KeyVerdict::Accepted);
    // With 0 seconds gone, the keys-per-minute figure is 0.
    EXPECT_EQ(m_view.take(),
              (Log{"typing=α", "finger=σ", "key=σ", "PrecisionTxt=100%", "ButtonTxt=0"}));

    // Wrong letter form, wrong case, Backspace and Enter are all just misses.
    for (char16_t wrong : {u'ς', u'Σ', u'\b', u'\r'}) {
        EXPECT_EQ(m_engine.pressKey(wrong), KeyVerdict::Refused);
        EXPECT_EQ(m_view.take().front(), "beep");
    }
    EXPECT_EQ(m_engine.expected(), u'σ');
    // Every wrong key counts as a miss, and the position stays at 2.
    EXPECT_EQ(m_engine.hitMissed(), 4);
    EXPECT_EQ(m_engine.ipoint(), 2);
    EXPECT_EQ(m_engine.echoText(), u"α");

    m_engine.tick();
    m_engine.tick();
    EXPECT_EQ(m_view.take(), (Log{"TimeTxt=1", "focus", "TimeTxt=2", "focus"}));

    EXPECT_EQ(m_engine.pressKey(u'σ'), KeyVerdict::Accepted);
    // The misses of the exercise last, once its figures are shown.
    EXPECT_EQ(m_view.take(),
              (Log{"typing=ασ", "finger=", "key=", "stopClock", "message=Τέλος άσκησης|Πληροφορία",
                   "PrecisionTxt=33%", "ButtonTxt=60", "misses=σ4"}));
    EXPECT_EQ(m_engine.expected(), u'\0');

    EXPECT_EQ(m_engine.pressKey(u'x'), KeyVerdict::AfterTheEnd);
    // A key after the end repeats the message and the figures but leaves out the misses line. Hits
    // and misses do not change.
    EXPECT_EQ(m_view.take(), (Log{"stopClock", "message=Τέλος άσκησης|Πληροφορία",
                                  "PrecisionTxt=33%", "ButtonTxt=60"}));
    EXPECT_EQ(m_engine.hits(), 2);
    EXPECT_EQ(m_engine.hitMissed(), 4);
}

TEST_F(Engine, restart_beginsAgainButKeepsTheLastStatisticsOnScreen) {
    m_engine.startExercise();
    m_engine.pressKey(u'α');
    m_engine.pressKey(u'x');
    m_view.take();
    m_engine.startExercise();
    const Log log = m_view.take();
    // Restarting writes none of the statistics fields, so the last figures stay on the screen
    // while the counters go back to zero.
    for (const auto& line : log) {
        EXPECT_FALSE(line.starts_with("PrecisionTxt") || line.starts_with("ButtonTxt") ||
                     line.starts_with("TimeTxt"))
            << line;
    }
    EXPECT_EQ(m_engine.hits(), 0);
    EXPECT_EQ(m_engine.hitMissed(), 0);
    EXPECT_EQ(m_engine.echoText(), u"");
}

TEST_F(Engine, moves_acceptedAndRefused) {
    m_engine.startExercise();
    m_view.take();

    m_engine.previousExercise();
    // Each refusal gives the keyboard the focus back from the button that asked.
    EXPECT_EQ(
        m_view.take(),
        (Log{"stopClock", "message=Πρώτη άσκηση στο συγκεκριμένο Κεφάλαιο|Πληροφορία", "focus"}));
    m_engine.previousChapter();
    EXPECT_EQ(m_view.take(), (Log{"stopClock", "message=Πρώτο  Κεφάλαιο|Πληροφορία", "focus"}));

    m_engine.nextExercise();
    // The entries before it are stopClock and started, so the text is at index 2.
    EXPECT_EQ(m_view.take().at(2), "keimeno=δ");
    EXPECT_EQ(m_state->curAsk, 2);
    m_engine.nextExercise();
    EXPECT_EQ(
        m_view.take(),
        (Log{"stopClock", "message=Δεν υπάρχει άλλη άσκηση στο συγκεκριμένο Κεφάλαιο|Πληροφορία",
             "focus"}));
    EXPECT_EQ(m_state->curAsk, 2);

    m_engine.nextChapter();
    Log log = m_view.take();
    EXPECT_EQ(log.at(0), "stopClock");
    EXPECT_EQ(log.at(1), "started");
    EXPECT_EQ(log.at(2), "keimeno= ά");
    // Index 4 is the finger hint, which here is for the leading space.
    EXPECT_EQ(log.at(4), "finger= ");
    EXPECT_EQ(m_state->curKef, 2);
    EXPECT_EQ(m_state->curAsk, 1);
    m_engine.nextChapter();
    EXPECT_EQ(m_view.take(),
              (Log{"stopClock", "message=Δεν υπάρχει άλλο Κεφάλαιο|Πληροφορία", "focus"}));

    // A refused move leaves the exercise being typed, with the clock stopped.
    m_engine.pressKey(u' ');
    EXPECT_EQ(m_view.take(),
              (Log{"typing= ", "finger=ά", "key=ά", "PrecisionTxt=100%", "ButtonTxt=0"}));

    m_engine.previousChapter();
    EXPECT_EQ(m_view.take().at(2), "keimeno=ασ");
    EXPECT_EQ(m_state->curKef, 1);
    EXPECT_EQ(m_state->curAsk, 1);

    m_engine.endPractice();
    // Ending practice stops the clock before closing.
    EXPECT_EQ(m_view.take(), (Log{"stopClock", "close"}));
}

TEST_F(Engine, chapterCountStopsAtTheFirstEmptySlot) {
    // Exercise 1.4 has text, but the count stops at the empty 1.3.
    m_state->lessonText[1][3].clear();
    m_state->lessonText[1][4] = u"unreachable";
    m_engine.startExercise();
    EXPECT_EQ(m_state->maxAsk, 2);

    for (int e = 1; e <= 30; ++e) m_state->lessonText[3][e] = u"x";
    m_state->curKef = 3;
    m_engine.startExercise();
    // A chapter with thirty exercises counts all thirty.
    EXPECT_EQ(m_state->maxAsk, 30);
}

TEST_F(Engine, emptyExercise_noHintsAndTheFirstKeyEndsIt) {
    m_state->curKef = 4;
    m_engine.startExercise();
    // Chapter 4 opens even though maxKef is 2. It has no exercises, so Ask_to is 0 and no hints
    // are shown.
    EXPECT_EQ(m_view.take(),
              (Log{"started", "keimeno=", "typing=", "finger=", "Kef_from=4", "Kef_to=2",
                   "Ask_from=1", "Ask_to=0", "TargetTxt=80", "key=", "focus", "runClock"}));
    EXPECT_EQ(m_engine.pressKey(u'a'), KeyVerdict::AfterTheEnd);
    // No hits and no misses give 0%.
    EXPECT_EQ(m_view.take(), (Log{"stopClock", "message=Τέλος άσκησης|Πληροφορία",
                                  "PrecisionTxt=0%", "ButtonTxt=0"}));
}

TEST_F(Engine, keyBeforeAnyStart_isRefusedAndCountsNothing) {
    EXPECT_EQ(m_engine.expected(), u'\0');
    // Before any start, nothing is expected, so the key gets a beep and no miss is counted.
    EXPECT_EQ(m_engine.pressKey(u'α'), KeyVerdict::Refused);
    EXPECT_EQ(m_view.take(), (Log{"beep"}));
    EXPECT_EQ(m_engine.hitMissed(), 0);
}

TEST_F(Engine, nextExerciseBeforeAnyStart_usesTheCountLeftByLoading) {
    m_state->maxAsk = 5;
    // With no start yet, the move trusts the maxAsk left in the state, 5, and goes from 1 to 2.
    m_engine.nextExercise();
    EXPECT_EQ(m_state->curAsk, 2);
    m_state->curAsk = 4;
    m_state->maxAsk = 5;      // the start above recounted the chapter
    m_engine.nextExercise();  // slot 5 of chapter 1 is empty: it opens empty
    // A start writes twelve entries, so the text field is the eleventh from the end.
    EXPECT_EQ(m_view.log.at(m_view.log.size() - 11), "keimeno=");
}

TEST_F(Engine, negativeTargetShowsItsSign) {
    m_state->target = -3;
    m_engine.startExercise();
    // On a fresh log, TargetTxt is the ninth entry, at index 8.
    EXPECT_EQ(m_view.log.at(8), "TargetTxt=-3");
}

TEST_F(Engine, longSession_countersStopAtTheirLimitAndKeysPerMinuteStaysRight) {
    std::u16string text(600, u'a');
    m_state->lessonText[1][1] = text;
    m_engine.startExercise();
    for (int i = 0; i < 600; ++i) m_engine.pressKey(u'a');
    for (int i = 0; i < 40000; ++i) m_engine.tick();
    // Forty thousand ticks stop the seconds counter at 32767.
    EXPECT_EQ(m_state->seconds, 32767);
    m_view.take();
    m_state->seconds = 60;
    m_engine.pressKey(u'a');  // after the end: shows the statistics again
    // With seconds set to 60, 600 hits read as 600 a minute.
    EXPECT_EQ(m_view.take().back(), "ButtonTxt=600");
}

TEST(Statistics, roundsTheWorkedFiguresHalfToEven) {
    struct Case {
        long hits, misses, percent;
    };
    // 1 of 8 is 12.5, which rounds to 12; 7 of 8 is 87.5, which rounds to 88; 2 of 3 rounds to 67.
    // With no hits the result is 0, even with no keys at all.
    for (const Case c : {Case{1, 7, 12}, Case{7, 1, 88}, Case{23, 17, 57}, Case{109, 91, 55},
                         Case{2, 1, 67}, Case{1, 1, 50}, Case{0, 0, 0}, Case{0, 3, 0}}) {
        EXPECT_EQ(PracticeEngine::accuracyPercent(c.hits, c.misses), c.percent)
            << c.hits << " hits, " << c.misses << " misses";
    }
    struct Rate {
        long hits, seconds, perMinute;
    };
    // 5 hits in 8 s is 37.5 a minute, rounded to 38; 3 in 8 s is 22.5, rounded to 22. Zero seconds
    // gives 0. 32766 in 1 s is 1965960, beyond sixteen bits.
    for (const Rate r : {Rate{10, 4, 150}, Rate{5, 8, 38}, Rate{3, 8, 22}, Rate{7, 0, 0},
                         Rate{600, 60, 600}, Rate{32766, 1, 1965960}}) {
        EXPECT_EQ(PracticeEngine::keysPerMinute(r.hits, r.seconds), r.perMinute)
            << r.hits << " hits in " << r.seconds << " s";
    }
}

TEST(Statistics, numberTextOfSixteenBitValues) {
    // The cases cover zero, a negative value and both ends of the sixteen-bit range.
    EXPECT_EQ(NumberText(0).view(), u"0");
    EXPECT_EQ(NumberText(-3).view(), u"-3");
    EXPECT_EQ(NumberText(32767).view(), u"32767");
    EXPECT_EQ(NumberText(-32768).view(), u"-32768");
}
