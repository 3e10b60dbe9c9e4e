// SPDX-License-Identifier: GPL-3.0-or-later
//
// One exercise at a time: only the expected character is accepted, the echo
// grows, hits and misses are counted, and the statistics follow every key.
// The order of the requests to the view is part of the behaviour the learner
// sees (for instance, the statistics of the last key appear only after the
// end-of-exercise message has been closed).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "practice/NumberText.h"
#include "practice/PracticeView.h"
#include "practice/RunRecord.h"
#include "tutor/genDecls.h"

namespace daktylo {

inline constexpr std::u16string_view kMessageTitle = u"Πληροφορία";
inline constexpr std::u16string_view kEndOfExercise = u"Τέλος άσκησης";
inline constexpr std::u16string_view kNoNextExercise =
    u"Δεν υπάρχει άλλη άσκηση στο συγκεκριμένο Κεφάλαιο";
inline constexpr std::u16string_view kFirstExercise = u"Πρώτη άσκηση στο συγκεκριμένο Κεφάλαιο";
inline constexpr std::u16string_view kNoNextChapter = u"Δεν υπάρχει άλλο Κεφάλαιο";
inline constexpr std::u16string_view kFirstChapter = u"Πρώτο  Κεφάλαιο";

// What became of a key press: pressKey's answer, from which the window
// learns whether the key was refused (the beep is only the beep).
enum class KeyVerdict {
    Accepted,  // the character expected: echoed, and the position moves on
    Refused,   // any other (or any key before an exercise): beeped; a miss once started
    AfterTheEnd,  // the exercise was over, or empty: "Τέλος άσκησης" again, nothing counted
};

class PracticeEngine {
public:
    PracticeEngine(TutorState& state, PracticeView& view);
    PracticeEngine(const PracticeEngine&) = delete;
    PracticeEngine& operator=(const PracticeEngine&) = delete;

    void startExercise();
    KeyVerdict pressKey(char16_t KeyAscii);
    void tick();
    void nextExercise();
    void previousExercise();
    void nextChapter();
    void previousChapter();
    void endPractice();

    // From now on every judged key and every finished exercise is noted in
    // `record` (nullptr: nothing is noted). `drill` marks the exercises as a
    // drill of the run's misses: their keys count like any other, but their
    // chapter is not one of the course.
    void recordInto(RunRecord* record, bool drill = false);

    // Wrong keys of the current exercise per expected character, most first
    // (equal counts in the order they were first missed); emptied at every
    // start. Characters past kExerciseMissCapacity distinct ones are not kept.
    static constexpr std::size_t kExerciseMissCapacity = 128;
    std::span<const CharacterCount> exerciseMisses() const {
        return {m_misses.data(), m_missCount};
    }

    // The character expected next; 0 when there is none (before the first
    // start, at the end of the exercise).
    char16_t expected() const;

    std::int16_t ipoint() const { return m_ipoint; }
    std::int16_t mPoint() const { return m_mPoint; }
    std::int16_t hits() const { return m_hits; }
    std::int16_t hitMissed() const { return m_hitMissed; }
    const std::u16string& exerciseText() const { return m_text; }
    const std::u16string& echoText() const { return m_echo; }

    // Accuracy in percent and keys per minute, as shown (IEEE double, ties to even).
    static long accuracyPercent(long hits, long misses);
    static long keysPerMinute(long hits, long seconds);

private:
    bool isExpectedKey(char16_t KeyAscii) const;
    std::u16string_view expectedCharacter() const;
    void showCounters();
    void showStatistics();
    void refuseMove(std::u16string_view message);
    void noteJudged();
    void noteMiss();
    void finishExercise();

    TutorState& m_state;
    PracticeView& m_view;
    std::int16_t m_ipoint = 0;
    std::int16_t m_mPoint = 0;
    std::int16_t m_hits = 0;
    std::int16_t m_hitMissed = 0;
    bool m_started = false;
    std::u16string m_text;
    std::u16string m_echo;

    // What showStatistics put on screen last: the figures of a finished exercise.
    long m_shownSeconds = 0;
    long m_shownAccuracy = 0;
    long m_shownRate = 0;

    RunRecord* m_record = nullptr;
    bool m_drill = false;
    // The cell whose text is being typed, taken at its start.
    std::int16_t m_language = 0;
    std::int16_t m_chapter = 0;
    std::int16_t m_exercise = 0;
    // The position whose expected character has been counted (0: none yet).
    std::int16_t m_countedPosition = 0;
    std::array<CharacterCount, kExerciseMissCapacity> m_misses{};
    std::size_t m_missCount = 0;
};

}  // namespace daktylo
