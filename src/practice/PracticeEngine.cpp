// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/PracticeEngine.h"

#include <algorithm>
#include <cmath>

namespace daktylo {

namespace {

constexpr std::int16_t kCounterLimit = 32767;
// One position more must still fit the 16-bit position counter.
constexpr std::size_t kLongestExercise = 32766;

// Ties to even without depending on the floating-point environment.
long roundHalfEven(double x) {
    // Example: 2.5 gives lower 2, rest 0.5, and 2 is even, so 2. 3.5 gives 4. -2.5 gives lower -3,
    // which is odd, so -2.
    const double lower = std::floor(x);
    const double rest = x - lower;
    long result = static_cast<long>(lower);
    if (rest > 0.5 || (rest == 0.5 && result % 2 != 0)) ++result;
    return result;
}

// Stops at 32767 rather than wrapping to a negative count. Hits, misses and seconds all go through
// this.
std::int16_t saturatingIncrement(std::int16_t value) {
    return value < kCounterLimit ? static_cast<std::int16_t>(value + 1) : value;
}

}  // namespace

// Holds references only: the state and the view must outlive the engine.
PracticeEngine::PracticeEngine(TutorState& state, PracticeView& view)
    : m_state(state), m_view(view) {}

long PracticeEngine::accuracyPercent(long hits, long misses) {
    const long total = hits + misses;
    // Nothing judged yet (a key on an empty exercise): say 0 rather than 0/0.
    if (total <= 0) return 0;
    // Example: 2 hits and 1 miss give 66.67, which rounds to 67.
    return roundHalfEven(static_cast<double>(hits) / static_cast<double>(total) * 100.0);
}

long PracticeEngine::keysPerMinute(long hits, long seconds) {
    if (seconds <= 0) return 0;
    // hits × 60 in a wide integer: past 546 hits it no longer fits 16 bits.
    return roundHalfEven(static_cast<double>(hits * 60) / static_cast<double>(seconds));
}

std::u16string_view PracticeEngine::expectedCharacter() const {
    if (m_ipoint < 1 || m_ipoint > m_mPoint) return {};
    // m_ipoint counts positions from 1, so position p reads m_text[p - 1]; the view is empty at 0
    // (before any start) and past m_mPoint (the exercise is over).
    return std::u16string_view(m_text).substr(static_cast<std::size_t>(m_ipoint - 1), 1);
}

char16_t PracticeEngine::expected() const {
    const std::u16string_view next = expectedCharacter();
    return next.empty() ? u'\0' : next[0];
}

bool PracticeEngine::isExpectedKey(char16_t KeyAscii) const {
    const std::u16string_view expected = expectedCharacter();
    return !expected.empty() && expected[0] == KeyAscii;
}

// Resetting the counted position to 0 lets position 1 be counted as expected on its first judged
// key.
void PracticeEngine::startExercise() {
    m_missCount = 0;
    m_countedPosition = 0;
    // Sent before the new text, so the view can drop what it showed of the last exercise first.
    m_view.exerciseStarted();
    m_ipoint = 1;
    const int chapter = m_state.curKef;
    const int exercise = m_state.curAsk;
    m_language = m_state.language;
    m_chapter = m_state.curKef;
    m_exercise = m_state.curAsk;
    const bool inTable =
        chapter >= 0 && chapter <= kLastChapter && exercise >= 0 && exercise <= kLastExercise;
    // A chapter or exercise outside the table gives an empty text. m_mPoint is then 0, and every
    // key answers AfterTheEnd.
    m_text = inTable ? m_state.lessonText[chapter][exercise] : std::u16string();
    m_view.setText(Field::keimeno, m_text);
    m_echo.clear();
    // Reserved once, so appending one character per accepted key does not reallocate.
    m_echo.reserve(m_text.size());
    m_view.setText(Field::typing, m_echo);
    // Any text past kLongestExercise characters is shown but never expected.
    m_mPoint = static_cast<std::int16_t>(std::min(m_text.size(), kLongestExercise));
    m_started = true;
    // m_ipoint must already be 1 here, or no first hint would be shown.
    const std::u16string_view first = expectedCharacter();
    m_view.showFinger(first);
    showCounters();
    m_view.showKey(first);
    m_view.focusKeyboard();
    m_hitMissed = 0;
    m_hits = 0;
    // The clock restarts from 0 only after the counters are shown, and it runs last of all.
    m_state.seconds = 0;
    m_view.runClock();
}

// Recomputes maxAsk for the current chapter, so the exercise moves afterwards are bounded by this
// chapter's count.
void PracticeEngine::showCounters() {
    const int chapter = m_state.curKef;
    int count = 0;
    if (chapter >= 0 && chapter <= kLastChapter) {
        // Stops at the first empty slot; a chapter with all 30 filled counts 30.
        while (count < kLastExercise && !m_state.lessonText[chapter][count + 1].empty()) ++count;
    }
    m_state.maxAsk = static_cast<std::int16_t>(count);
    m_view.setText(Field::Kef_from, NumberText(m_state.curKef).view());
    m_view.setText(Field::Kef_to, NumberText(m_state.maxKef).view());
    m_view.setText(Field::Ask_from, NumberText(m_state.curAsk).view());
    m_view.setText(Field::Ask_to, NumberText(m_state.maxAsk).view());
    m_view.setText(Field::TargetTxt, NumberText(m_state.target).view());
}

void PracticeEngine::showStatistics() {
    m_shownSeconds = m_state.seconds;
    m_shownAccuracy = accuracyPercent(m_hits, m_hitMissed);
    m_shownRate = keysPerMinute(m_hits, m_shownSeconds);
    const NumberText accuracy(m_shownAccuracy);
    // NumberText keeps at most 24 characters, so 26 leaves room for the digits and the '%'.
    char16_t percent[26];
    const std::u16string_view digits = accuracy.view();
    std::copy(digits.begin(), digits.end(), percent);
    percent[digits.size()] = u'%';
    m_view.setText(Field::PrecisionTxt, std::u16string_view(percent, digits.size() + 1));
    m_view.setText(Field::ButtonTxt, NumberText(m_shownRate).view());
}

void PracticeEngine::recordInto(RunRecord* record, bool drill) {
    // The pointer is kept but not owned.
    m_record = record;
    m_drill = drill;
}

void PracticeEngine::noteJudged() {
    // However many wrong keys follow, a position counts once as expected.
    if (m_countedPosition == m_ipoint) return;
    m_countedPosition = m_ipoint;
    if (m_record == nullptr) return;
    m_record->noteExpected(m_language, m_text[static_cast<std::size_t>(m_ipoint - 1)]);
    // Drill exercises count their keys, but their chapter is not marked as practised.
    if (!m_drill) m_record->notePractised(m_language, m_chapter);
}

void PracticeEngine::noteMiss() {
    // Only reached on a refused key, while m_ipoint is within 1..m_mPoint.
    const char16_t expected = m_text[static_cast<std::size_t>(m_ipoint - 1)];
    if (m_record) m_record->noteMiss(m_language, expected);
    std::size_t at = 0;
    while (at < m_missCount && m_misses[at].character != expected) ++at;
    if (at == m_missCount) {
        // When the list is full, a new character is dropped, but its miss is still passed to the
        // record above.
        if (m_missCount == m_misses.size()) return;
        m_misses[m_missCount++] = {expected, 0};
    }
    // Keep the list most first: the entry moves up past those it now outnumbers.
    const CharacterCount moved{expected, m_misses[at].count + 1};
    // Example: with [a:3, b:2, c:2], a miss on c makes c:3. It passes b:2 but not a:3, giving
    // [a:3, c:3, b:2].
    while (at > 0 && m_misses[at - 1].count < moved.count) {
        m_misses[at] = m_misses[at - 1];
        --at;
    }
    m_misses[at] = moved;
}

void PracticeEngine::finishExercise() {
    if (m_record) {
        // Uses the figures that showStatistics last put on screen, not recomputed ones.
        m_record->noteFinished({m_language, m_chapter, m_exercise, m_shownSeconds, m_shownAccuracy,
                                m_shownRate, m_drill});
    }
    m_view.showMisses(exerciseMisses());
}

KeyVerdict PracticeEngine::pressKey(char16_t KeyAscii) {
    if (!m_started) {
        // No exercise yet: nothing to judge against.
        m_view.beep();
        return KeyVerdict::Refused;
    }
    KeyVerdict verdict = KeyVerdict::AfterTheEnd;
    bool finishedNow = false;
    // Keys after the end, or on an empty text, are neither hits nor misses, but they repeat the
    // message.
    if (m_ipoint > m_mPoint) {
        m_view.stopClock();
        m_view.showMessage(kEndOfExercise, kMessageTitle);
    } else if (isExpectedKey(KeyAscii)) {
        verdict = KeyVerdict::Accepted;
        noteJudged();
        m_echo.push_back(KeyAscii);
        m_view.setText(Field::typing, m_echo);
        ++m_ipoint;
        m_hits = saturatingIncrement(m_hits);
        const std::u16string_view next = expectedCharacter();
        m_view.showFinger(next);
        m_view.showKey(next);
        if (m_ipoint > m_mPoint) {
            finishedNow = true;
            m_view.stopClock();
            // showMessage returns only once the learner closes it, so the statistics of this last
            // key appear after that.
            m_view.showMessage(kEndOfExercise, kMessageTitle);
        }
    } else {
        verdict = KeyVerdict::Refused;
        // The position is counted as expected before the miss is noted, so the record's expected
        // count never trails its misses.
        noteJudged();
        noteMiss();
        m_view.beep();
        m_hitMissed = saturatingIncrement(m_hitMissed);
    }
    showStatistics();
    // Noted only now, so that the record holds exactly the figures just shown.
    if (finishedNow) finishExercise();
    return verdict;
}

void PracticeEngine::tick() {
    // Called by the view's clock once a second while it runs, and it stops counting at 32767.
    m_state.seconds = saturatingIncrement(m_state.seconds);
    m_view.setText(Field::TimeTxt, NumberText(m_state.seconds).view());
    // Each tick pulls the focus back to the keyboard.
    m_view.focusKeyboard();
}

void PracticeEngine::refuseMove(std::u16string_view message) {
    m_view.showMessage(message, kMessageTitle);
    // The move was asked for by a button, which would keep the focus: typing
    // goes on, judged with the clock stopped, only if the keyboard has it back.
    m_view.focusKeyboard();
}

void PracticeEngine::nextExercise() {
    // The clock stops even when the move is refused. It runs again only through startExercise.
    m_view.stopClock();
    if (m_state.curAsk < m_state.maxAsk) {
        ++m_state.curAsk;
        startExercise();
    } else {
        refuseMove(kNoNextExercise);
    }
}

void PracticeEngine::previousExercise() {
    m_view.stopClock();
    // Exercises are numbered from 1, so the first one has no predecessor.
    if (m_state.curAsk >= 2) {
        --m_state.curAsk;
        startExercise();
    } else {
        refuseMove(kFirstExercise);
    }
}

void PracticeEngine::nextChapter() {
    m_view.stopClock();
    if (m_state.curKef < m_state.maxKef) {
        ++m_state.curKef;
        // A new chapter starts at exercise 1. Its exercise count is recomputed by showCounters
        // inside startExercise.
        m_state.curAsk = 1;
        startExercise();
    } else {
        refuseMove(kNoNextChapter);
    }
}

void PracticeEngine::previousChapter() {
    m_view.stopClock();
    // Chapters are numbered from 1, as exercises are.
    if (m_state.curKef >= 2) {
        --m_state.curKef;
        m_state.curAsk = 1;
        startExercise();
    } else {
        refuseMove(kFirstChapter);
    }
}

void PracticeEngine::endPractice() {
    // The clock is stopped before the window closes, so no tick arrives during the close.
    m_view.stopClock();
    m_view.closeWindow();
}

}  // namespace daktylo
