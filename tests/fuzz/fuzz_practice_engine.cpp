// SPDX-License-Identifier: GPL-3.0-or-later
//
// The practice engine driven by any sequence of operations and key codes,
// against a view that checks every request as it comes. After every step:
// hits = ipoint − 1, the echo is the first hits characters of the text, the
// hints name the character expected next, the counters shown are those of
// the record, and every statistic shown is a plain number in its range
// (never "nan", never "-2147483648"). No message while the clock runs, and
// ticks arrive only while it runs, as from the window's timer. The run's
// record notes every miss for the character expected and every finished
// exercise once.
//
// Input: the record (target, cursors and counts, likely or wild), the
// exercises (short ones, or up to 40,000 characters), then one operation per
// byte with its arguments.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "StandInView.h"
#include "practice/PracticeEngine.h"

using namespace daktylo;
using namespace daktylo::fuzz;

namespace {

// The eight characters that generated exercises are built from, chosen position by position in the
// Session constructor.
constexpr std::u16string_view kAlphabet = u"αάσς Α;a";
// Enough for ten hours of ticks and for a storm past the miss counter's
// limit, and still a fraction of a second per input.
constexpr long kMostPresses = 150000;
// Both limits count over the whole session: press() and ticks() stop acting once m_presses or
// m_ticks reaches them.
constexpr long kMostTicks = 100000;

// "-12", "0", "345": a minus only before digits, no leading zero.
long numberIn(std::u16string_view text, long lowest, long highest, const char* field) {
    // Each check guards the index used by the next one. "" and "-" fail the first, and "-0" and
    // "007" fail the second; "-12" passes both, builds 12 and returns -12.
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (negative) ++i;
    FUZZ_CHECK(i < text.size(), "%s shows \"%s\"", field, printable(text).c_str());
    FUZZ_CHECK(!(text[i] == u'0' && (text.size() > i + 1 || negative)), "%s shows \"%s\"", field,
               printable(text).c_str());
    long value = 0;
    for (; i < text.size(); ++i) {
        // The length bound caps the digits that are accumulated into value.
        FUZZ_CHECK(text[i] >= u'0' && text[i] <= u'9' && text.size() <= 12, "%s shows \"%s\"",
                   field, printable(text).c_str());
        value = value * 10 + (text[i] - u'0');
    }
    if (negative) value = -value;
    FUZZ_CHECK(value >= lowest && value <= highest, "%s shows %ld, outside %ld..%ld", field, value,
               lowest, highest);
    return value;
}

// The shared stand-in, checking every request as it comes.
class CheckingView final : public daktylo::testing::StandInView {
public:
    // The base is built with Keep::Texts, and check() reads the shown texts back through field().
    CheckingView() : StandInView(Keep::Texts) {}

    // Each text is checked against its field's range before the base records it. ButtonTxt may
    // reach 32766 keys times 60, Ask_to 0..30 and the other counters the full int16 range, while
    // the exercise and typing boxes are not checked.
    void setText(Field f, std::u16string_view text) override {
        switch (f) {
            case Field::TimeTxt:
                numberIn(text, 1, 32767, "TimeTxt");
                break;
            case Field::PrecisionTxt:
                FUZZ_CHECK(!text.empty() && text.back() == u'%', "PrecisionTxt shows \"%s\"",
                           printable(text).c_str());
                numberIn(text.substr(0, text.size() - 1), 0, 100, "PrecisionTxt");
                break;
            case Field::ButtonTxt:
                numberIn(text, 0, 32766L * 60, "ButtonTxt");
                break;
            case Field::Kef_from:
            case Field::Kef_to:
            case Field::Ask_from:
            case Field::TargetTxt:
                numberIn(text, -32768, 32767, "a counter");
                break;
            case Field::Ask_to:
                numberIn(text, 0, 30, "Ask_to");
                break;
            case Field::keimeno:
            case Field::typing:
                break;
        }
        StandInView::setText(f, text);
    }
    // A hint names one character, or none when nothing is expected next; check() compares it with
    // expected().
    void showFinger(std::u16string_view ch) override {
        FUZZ_CHECK(ch.size() <= 1, "finger hint for %zu characters", ch.size());
        StandInView::showFinger(ch);
    }
    void showKey(std::u16string_view ch) override {
        FUZZ_CHECK(ch.size() <= 1, "key hint for %zu characters", ch.size());
        StandInView::showKey(ch);
    }
    // A message may come only while the clock is stopped, always with the one title and always as
    // one of the five known texts.
    void showMessage(std::u16string_view text, std::u16string_view title) override {
        FUZZ_CHECK(!clockRunning, "message \"%s\" while the clock runs", printable(text).c_str());
        FUZZ_CHECK(title == kMessageTitle, "message title \"%s\"", printable(title).c_str());
        FUZZ_CHECK(text == kEndOfExercise || text == kNoNextExercise || text == kFirstExercise ||
                       text == kNoNextChapter || text == kFirstChapter,
                   "unknown message \"%s\"", printable(text).c_str());
        StandInView::showMessage(text, title);
    }
};

// Formats a value the way the engine shows numbers, for comparing with field texts.
std::u16string numberText(long value) { return std::u16string(NumberText(value).view()); }

class Session {
public:
    // The record is wired to the engine before any step. Input is read in this order: target, then
    // a mode byte. With its high bit set, four wild int16 cursors and limits follow; otherwise
    // maxKef is 0..20, maxAsk is 1..30 and both cursors are 1.
    explicit Session(ByteReader& input) : m_input(input) {
        m_engine.recordInto(&m_record);
        TutorState& s = *m_state;
        s.target = input.int16();
        const std::uint8_t mode = input.byte();
        if (mode & 0x80) {
            s.curKef = input.int16();
            s.curAsk = input.int16();
            s.maxKef = input.int16();
            s.maxAsk = input.int16();
        } else {  // as loading leaves the record
            s.maxKef = static_cast<std::int16_t>(mode % 21);
            s.maxAsk = static_cast<std::int16_t>(1 + input.byte() % 30);
            s.curKef = 1;
            s.curAsk = 1;
        }
        // Up to 47 cells are filled, and row and column 0 can be chosen. A length byte of 255
        // means 32760 plus word%7300, so 32760..39059, on both sides of the 32766 limit.
        const int cells = input.byte() % 48;
        for (int i = 0; i < cells; ++i) {
            const int chapter = input.byte() % (kLastChapter + 1);
            const int exercise = input.byte() % (kLastExercise + 1);
            std::size_t length = input.byte();
            if (length == 255)
                length = 32760 + input.word() % 7300;  // around the limit and past it
            const std::uint8_t pattern = input.byte();
            std::u16string text(length, u'α');
            for (std::size_t k = 0; k < length; ++k) {
                // Character k is kAlphabet[(pattern + k*(1+(pattern>>4))) % 8]. For pattern 0x12
                // the step is 2 and the indexes run 2, 4, 6, 0, giving "σ ;α".
                text[k] = kAlphabet[(pattern + k * (1 + (pattern >> 4))) % kAlphabet.size()];
            }
            // With pattern 0xFF the first unit becomes any 16-bit value taken from the input.
            if (pattern == 0xFF && length > 0) text[0] = static_cast<char16_t>(input.word());
            s.lessonText[chapter][exercise] = std::move(text);
        }
    }

    // One input byte is one step, followed by check(), until the input runs out or endPractice
    // closes the view. The echo must still be the start of the text afterwards.
    void run() {
        while (!m_input.empty() && !m_view.closed) {
            step(m_input.byte());
            check();
        }
        if (m_started) {
            const std::u16string& text = m_engine.exerciseText();
            FUZZ_CHECK(m_engine.echoText() == std::u16string_view(text).substr(0, m_engine.hits()),
                       "the echo is not the start of the text");
        }
    }

private:
    // ipoint is 1-based, so at 1 the expected character is text[0]. The result is empty before any
    // start and once ipoint has passed mPoint.
    std::u16string_view expected() const {
        const auto& text = m_engine.exerciseText();
        const int at = m_engine.ipoint();
        if (!m_started || at < 1 || at > m_engine.mPoint()) return {};
        return std::u16string_view(text).substr(static_cast<std::size_t>(at - 1), 1);
    }

    // A press past kMostPresses is dropped whole and leaves m_lastWasPress false, so check()
    // judges no statistics for it.
    void press(char16_t code) {
        if (++m_presses > kMostPresses) return;
        m_lastWasPress = true;
        const long beepsBefore = m_view.beeps;
        const long endsBefore = m_view.endMessages;
        // Snapshots taken before the key, so that each outcome can be checked as exactly one
        // change.
        const std::int16_t hits = m_engine.hits();
        const std::int16_t missed = m_engine.hitMissed();
        const bool expectedKey = !expected().empty() && expected()[0] == code;
        const bool finishedBefore = m_started && m_engine.ipoint() > m_engine.mPoint();
        const char16_t expectedChar = expected().empty() ? 0 : expected()[0];
        const KeyTally tallyBefore = m_record.tally(m_state->language, expectedChar);
        const std::size_t finishedCount = m_record.finishedCount();
        const KeyVerdict verdict = m_engine.pressKey(code);
        // The due answer is: no start, refused; already past the end, AfterTheEnd; the expected
        // character, accepted; anything else, refused.
        const KeyVerdict due = !m_started       ? KeyVerdict::Refused
                               : finishedBefore ? KeyVerdict::AfterTheEnd
                               : expectedKey    ? KeyVerdict::Accepted
                                                : KeyVerdict::Refused;
        FUZZ_CHECK(verdict == due, "the answer to a key is %d, not %d", static_cast<int>(verdict),
                   static_cast<int>(due));
        // Each key counts once, as a hit, a miss, or an "end of exercise".
        if (!m_started) {
            FUZZ_CHECK(m_view.beeps == beepsBefore + 1, "a key before any start did not beep");
            FUZZ_CHECK(m_engine.hits() == 0 && m_engine.hitMissed() == 0, "counted before a start");
        } else if (finishedBefore) {
            FUZZ_CHECK(m_view.endMessages == endsBefore + 1 && m_engine.hits() == hits &&
                           m_engine.hitMissed() == missed,
                       "a key after the end was counted");
        } else if (expectedKey) {
            FUZZ_CHECK(m_engine.hits() == hits + 1 && m_engine.hitMissed() == missed,
                       "the expected key was not counted once as a hit");
            const bool finished = m_engine.ipoint() > m_engine.mPoint();
            // A key that finishes the exercise is noted once, and the record's count stops at
            // kKeptExercises.
            FUZZ_CHECK(m_record.finishedCount() ==
                           std::min(finishedCount + finished, RunRecord::kKeptExercises),
                       "the finished exercise was not noted once");
        } else {
            // The miss counter saturates, so a miss when it is at 32767 leaves it at 32767.
            FUZZ_CHECK(m_view.beeps == beepsBefore + 1 && m_engine.hits() == hits &&
                           m_engine.hitMissed() == (missed < 32767 ? missed + 1 : 32767),
                       "a wrong key was not counted once as a miss");
            // The miss belongs to the character expected, unless the record's
            // table was already full when that character first came.
            const KeyTally after = m_record.tally(m_state->language, expectedChar);
            FUZZ_CHECK(after.missed == tallyBefore.missed + 1 ||
                           (after.expected == 0 && m_record.tallies(m_state->language).size() ==
                                                       RunRecord::kTalliedCharacters),
                       "a miss was not noted for the character expected");
        }
    }

    // Ticks come only while the clock runs, as from the window's timer, and the budget is shared
    // over the session. Seconds rise by one each tick, stop at 32767, and TimeTxt must show them
    // after every tick.
    void ticks(long count) {
        for (long i = 0; i < count && m_view.clockRunning && m_ticks < kMostTicks; ++i, ++m_ticks) {
            const std::int16_t before = m_state->seconds;
            m_engine.tick();
            FUZZ_CHECK(m_state->seconds == (before < 32767 ? before + 1 : 32767),
                       "seconds went from %d to %d", before, m_state->seconds);
            FUZZ_CHECK(m_view.field(Field::TimeTxt) == numberText(m_state->seconds),
                       "TimeTxt does not show the seconds");
        }
    }

    // Most bytes are single operations; 0xFF and the byte after it choose one
    // of the long ones (hours of ticks, an exercise typed to its end, a storm
    // of keys), rare so that most inputs run in microseconds.
    void step(std::uint8_t op) {
        // Both flags are reset on every step, so check() judges only what this step did.
        m_lastWasPress = false;
        m_refusedMove = false;
        if (op == 0xFF) {
            longStep(m_input.byte() % 5);
            return;
        }
        const std::int16_t kef = m_state->curKef;
        const std::int16_t ask = m_state->curAsk;
        // 0 starts; 1 and 2 press the expected key; 3 presses any 16-bit code; 4 presses a near
        // miss; 5 ticks once; 6 to 9 move between exercises and chapters.
        switch (op % 10) {
            case 0:
                m_engine.startExercise();
                m_started = true;
                break;
            case 1:
            case 2: {  // the key expected, or any code when there is none
                const std::u16string_view next = expected();
                // With nothing expected, the code comes from one input byte.
                press(next.empty() ? static_cast<char16_t>(m_input.byte()) : next[0]);
                break;
            }
            case 3:
                press(static_cast<char16_t>(m_input.word()));
                break;
            case 4:
                // One code unit past the expected character, a near miss, or code 0 when nothing
                // is expected.
                press(static_cast<char16_t>(expected().empty() ? 0 : expected()[0] + 1));
                break;
            case 5:
                ticks(1);
                break;
            case 6:
            case 7:
            case 8:
            case 9: {
                const bool started = m_started;
                if (op % 10 == 6) m_engine.nextExercise();
                if (op % 10 == 7) m_engine.previousExercise();
                if (op % 10 == 8) m_engine.nextChapter();
                if (op % 10 == 9) m_engine.previousChapter();
                // A move counts as a start only if it changed a cursor. Otherwise it is a refused
                // move: m_started keeps its earlier value and check() then requires the clock to
                // be stopped.
                if (kef != m_state->curKef || ask != m_state->curAsk) {
                    m_started = true;
                } else {
                    m_refusedMove = true;
                    m_started = started;
                }
                break;
            }
        }
    }

    // 0 ends practice; 1 runs up to 255 × 256 = 65280 ticks; 2 types the rest of the exercise; 3
    // and 4 both press U+0001 up to 39999 times, so a storm is twice as likely as the others.
    void longStep(int which) {
        switch (which) {
            case 0:
                m_engine.endPractice();
                FUZZ_CHECK(!m_view.clockRunning && m_view.closed, "the end left the clock running");
                break;
            case 1:
                ticks(static_cast<long>(m_input.byte()) * 256);
                break;
            case 2:  // the rest of the exercise, as fast as it comes
                while (m_started && !expected().empty() && m_presses < kMostPresses) {
                    press(expected()[0]);
                }
                break;
            case 3:
            case 4: {  // a storm of wrong keys
                const long count = m_input.word() % 40000;
                for (long i = 0; i < count; ++i) press(u'\u0001');
                break;
            }
        }
    }

    // The invariants checked after every step. Before any start only the counters are checked, all
    // three of which must still be 0.
    void check() const {
        const PracticeEngine& e = m_engine;
        if (m_refusedMove)
            FUZZ_CHECK(!m_view.clockRunning, "a refused move left the clock running");
        if (!m_started) {
            FUZZ_CHECK(e.hits() == 0 && e.hitMissed() == 0 && e.ipoint() == 0,
                       "counters moved before any start");
            return;
        }
        const TutorState& s = *m_state;
        // When a cursor falls outside the table, the engine's exercise must be empty.
        const bool inTable =
            s.curKef >= 0 && s.curKef <= kLastChapter && s.curAsk >= 0 && s.curAsk <= kLastExercise;
        const std::u16string& text = e.exerciseText();
        FUZZ_CHECK(text == (inTable ? s.lessonText[s.curKef][s.curAsk] : std::u16string()),
                   "the exercise is not the cell of the cursors");
        // mPoint is the text length capped at 32766: a text of 40000 characters gives 32766, and
        // ipoint can then reach 32767.
        FUZZ_CHECK(
            e.mPoint() == static_cast<std::int16_t>(std::min<std::size_t>(text.size(), 32766)),
            "mPoint %d for a text of %zu", e.mPoint(), text.size());
        FUZZ_CHECK(e.ipoint() >= 1 && e.ipoint() <= e.mPoint() + 1, "ipoint %d, mPoint %d",
                   e.ipoint(), e.mPoint());
        FUZZ_CHECK(e.hits() == e.ipoint() - 1, "hits %d, ipoint %d", e.hits(), e.ipoint());
        FUZZ_CHECK(e.hitMissed() >= 0, "hitMissed %d", e.hitMissed());
        FUZZ_CHECK(e.echoText().size() == static_cast<std::size_t>(e.hits()),
                   "echo of %zu for %d hits", e.echoText().size(), e.hits());
        if (e.hits() > 0) {
            FUZZ_CHECK(e.echoText().back() == text[static_cast<std::size_t>(e.hits() - 1)],
                       "the echo's last character is not the text's");
        }
        FUZZ_CHECK(m_view.echoLength == e.echoText().size() &&
                       (e.echoText().empty() || m_view.echoLast == e.echoText().back()),
                   "the echo box does not show the echo");
        FUZZ_CHECK(std::u16string_view(m_view.field(Field::keimeno)) == text,
                   "keimeno does not show the exercise");
        FUZZ_CHECK(m_view.finger == expected() && m_view.key == expected(),
                   "the hints are not for the character expected next");
        FUZZ_CHECK(s.seconds >= 0, "seconds %d", s.seconds);
        FUZZ_CHECK(s.maxAsk >= 0 && s.maxAsk <= kLastExercise, "maxAsk %d", s.maxAsk);
        FUZZ_CHECK(m_view.field(Field::Kef_from) == numberText(s.curKef) &&
                       m_view.field(Field::Kef_to) == numberText(s.maxKef) &&
                       m_view.field(Field::Ask_from) == numberText(s.curAsk) &&
                       m_view.field(Field::Ask_to) == numberText(s.maxAsk) &&
                       m_view.field(Field::TargetTxt) == numberText(s.target),
                   "the counters shown are not those of the record");
        // The key that ends the exercise must also stop the clock.
        if (e.ipoint() > e.mPoint() && m_lastWasPress) {
            FUZZ_CHECK(!m_view.clockRunning, "the clock runs after the end of the exercise");
        }
        if (m_lastWasPress) {
            // The statistics of the key just judged.
            const std::u16string& accuracy = m_view.field(Field::PrecisionTxt);
            // Accuracy has fixed values at the edges: 100% when every key hit and 0% before any
            // hit, and keys per minute show 0 at zero seconds.
            if (e.hits() > 0 && e.hitMissed() == 0)
                FUZZ_CHECK(accuracy == u"100%", "all hits, not 100%%");
            if (e.hits() == 0) FUZZ_CHECK(accuracy == u"0%", "no hit, not 0%%");
            if (s.seconds == 0)
                FUZZ_CHECK(m_view.field(Field::ButtonTxt) == u"0", "keys per minute at 0 s");
        }
    }

    ByteReader& m_input;
    // The state lives on the heap. m_state, m_view and m_record are declared before m_engine, so
    // they already exist when m_engine is built from them.
    std::unique_ptr<TutorState> m_state = std::make_unique<TutorState>();
    CheckingView m_view;
    RunRecord m_record;
    PracticeEngine m_engine{*m_state, m_view};
    bool m_started = false;
    bool m_lastWasPress = false;
    bool m_refusedMove = false;
    long m_presses = 0;
    long m_ticks = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader input(data, size);
    Session session(input);
    session.run();
    return 0;
}
