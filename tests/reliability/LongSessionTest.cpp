// SPDX-License-Identifier: GPL-3.0-or-later
//
// Long sessions and key storms through the engine alone: ten hours of clock
// ticks, the longest exercise typed to its end, and 100,000 key presses, each
// of which must count exactly once (a hit, a miss or an "end of exercise"),
// while the 16-bit counters stop at their limits instead of wrapping.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "StandInView.h"
#include "practice/PracticeEngine.h"

using namespace daktylo;
using daktylo::testing::StandInView;

namespace {

// Greek letters, accented ones and the blank, in a pattern that never repeats
// with a short period.
std::u16string exercise(std::size_t length) {
    static constexpr std::u16string_view kLetters = u"ασδφγηξκλ άέήίόύώςζχψωβνμ,ερτυθιοπ;";
    std::u16string text(length, u' ');
    for (std::size_t i = 0; i < length; ++i) text[i] = kLetters[(i * 7 + i / 37) % kLetters.size()];
    return text;
}

class LongSession : public ::testing::Test {
protected:
    void start(std::u16string text) {
        m_state->lessonText[1][1] = std::move(text);
        m_state->maxKef = 1;
        m_state->curKef = 1;
        m_state->curAsk = 1;
        m_engine.startExercise();
    }
    char16_t expected() const { return m_engine.expected(); }
    void TearDown() override { EXPECT_FALSE(m_view.messageWhileClockRan); }

    std::unique_ptr<TutorState> m_state = std::make_unique<TutorState>();
    StandInView m_view{StandInView::Keep::Texts};
    PracticeEngine m_engine{*m_state, m_view};
};

}  // namespace

TEST_F(LongSession, tenHoursOfTicks_theClockStopsAt32767AndNeverWraps) {
    start(u"ασ");
    for (long second = 1; second <= 36000; ++second) {
        m_engine.tick();
        const std::u16string& time = m_view.field(Field::TimeTxt);
        const long shown = std::stol(std::string(time.begin(), time.end()));
        ASSERT_EQ(shown, std::min(second, 32767L)) << "after " << second << " ticks";
    }
    EXPECT_EQ(m_state->seconds, 32767);
    EXPECT_EQ(m_view.field(Field::TimeTxt), u"32767");

    m_engine.pressKey(u'α');  // one key in nine hours: 0.0018 keys per minute
    EXPECT_EQ(m_view.field(Field::PrecisionTxt), u"100%");
    EXPECT_EQ(m_view.field(Field::ButtonTxt), u"0");
}

TEST_F(LongSession, longestExercise_isTypedToItsEnd) {
    const std::u16string text = exercise(32766);
    start(text);
    for (int typed = 1; typed <= 32766; ++typed) {
        ASSERT_EQ(m_view.endMessages, 0) << "ended early, at " << typed;
        m_engine.pressKey(expected());
        if (typed % 100 == 0) m_engine.tick();
    }
    EXPECT_EQ(m_engine.hits(), 32766);
    EXPECT_EQ(m_engine.hitMissed(), 0);
    EXPECT_EQ(m_engine.ipoint(), 32767);
    EXPECT_EQ(m_engine.echoText(), text);
    EXPECT_EQ(m_view.echoLength, 32766u);
    EXPECT_EQ(m_view.endMessages, 1);
    EXPECT_FALSE(m_view.clockRunning);
    EXPECT_EQ(m_view.field(Field::PrecisionTxt), u"100%");
    // 327 ticks came: 32,766 × 60 / 327 = 6012.1 keys per minute, far past
    // what 16 bits of hits × 60 would hold.
    EXPECT_EQ(m_view.field(Field::ButtonTxt), u"6012");

    m_engine.pressKey(text[0]);
    EXPECT_EQ(m_view.endMessages, 2);
    EXPECT_EQ(m_engine.hits(), 32766);
    EXPECT_EQ(m_engine.hitMissed(), 0);
}

TEST_F(LongSession, exerciseBeyondTheLimit_isTypedUpTo32766Characters) {
    const std::u16string text = exercise(40000);
    start(text);
    EXPECT_EQ(m_engine.mPoint(), 32766);
    for (int typed = 1; typed <= 32766; ++typed) m_engine.pressKey(expected());
    EXPECT_EQ(m_view.endMessages, 1);
    EXPECT_EQ(m_engine.echoText(), text.substr(0, 32766));
    m_engine.pressKey(text[32766]);  // the first character past the limit ends nothing more
    EXPECT_EQ(m_view.endMessages, 2);
    EXPECT_EQ(m_engine.hits(), 32766);
}

TEST_F(LongSession, hundredThousandKeys_eachCountsOnce) {
    const std::u16string text = exercise(32766);
    start(text);
    std::mt19937 random(2024);
    long hitsSent = 0, missesSent = 0, afterTheEnd = 0;
    for (long press = 1; press <= 100000; ++press) {
        const bool finished = m_engine.ipoint() > m_engine.mPoint();
        const bool right = !finished && random() % 3 == 0;
        m_engine.pressKey(finished ? u'x' : right ? expected() : u'\u00B7');
        if (finished) {
            ++afterTheEnd;
        } else {
            (right ? hitsSent : missesSent) += 1;
        }
        if (missesSent <= 32767) {
            ASSERT_EQ(m_engine.hits() + m_engine.hitMissed(), press - afterTheEnd)
                << "press " << press;
        }
    }
    EXPECT_GT(missesSent, 32767) << "the storm should pass the miss counter's limit";
    EXPECT_GT(afterTheEnd, 0) << "the storm should outlast the exercise";
    EXPECT_EQ(m_engine.hits(), hitsSent);
    EXPECT_EQ(hitsSent, 32766);
    EXPECT_EQ(m_engine.hitMissed(), 32767) << "stops at its limit";
    EXPECT_EQ(m_view.beeps, missesSent) << "every refused key beeps, past the limit too";
    EXPECT_EQ(m_view.endMessages, afterTheEnd + 1);
    EXPECT_EQ(hitsSent + m_view.beeps + afterTheEnd, 100000);
    EXPECT_EQ(m_engine.echoText(), text);
    // 32,766 hits and 32,767 misses shown as the quotient, not as a wrapped sum.
    EXPECT_EQ(m_view.field(Field::PrecisionTxt), u"50%");
}
