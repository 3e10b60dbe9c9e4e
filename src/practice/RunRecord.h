// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the learner did in this run: the exercises finished, and per expected
// character how often it was expected and how often a wrong key came instead.
// It lives in memory only and is gone at exit; a shared computer keeps no
// trace of a pupil.
//
// The engine notes into it on every judged key, so noting never allocates:
// the character tables are made at construction and the list of finished
// exercises at the first one. Both are bounded, so a run of days cannot grow
// without limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tutor/genDecls.h"

namespace daktylo {

// The figures of one finished exercise, as the practice window showed them
// once "Τέλος άσκησης" was answered.
struct FinishedExercise {
    std::int16_t language = 0;  // as TutorState had it: 1 = Greek, anything else English
    int chapter = 0;
    int exercise = 0;
    long seconds = 0;
    long accuracy = 0;  // percent
    long keysPerMinute = 0;
    bool drill = false;  // practised in a drill of the run's misses, not in the course
};

struct KeyTally {
    long expected = 0;  // positions at which the character was expected and a key was judged
    long missed = 0;    // wrong keys that came while it was expected
};

struct CharacterTally {
    char16_t character = 0;
    KeyTally tally;
};

class RunRecord {
public:
    static constexpr std::size_t kKeptExercises = 5000;
    // A course uses about 150 characters; a hostile lesson file may hold
    // thousands, and those past this many are simply not tallied.
    static constexpr std::size_t kTalliedCharacters = 512;

    RunRecord();

    // ---- noting (the engine) ----
    // The first key judged at a position where `character` was expected.
    void noteExpected(std::int16_t language, char16_t character);
    // A wrong key while `character` was expected.
    void noteMiss(std::int16_t language, char16_t character);
    // A key judged in a course exercise (not a drill) of this chapter.
    void notePractised(std::int16_t language, int chapter);
    void noteFinished(const FinishedExercise& exercise);

    // ---- reading (the windows, the drill) ----
    // The finished exercises kept, oldest first (index < finishedCount());
    // past kKeptExercises the oldest are dropped.
    std::size_t finishedCount() const { return m_finished.size(); }
    const FinishedExercise& finished(std::size_t index) const;
    std::vector<FinishedExercise> finishedExercises() const;

    KeyTally tally(std::int16_t language, char16_t character) const;
    // Every tallied character of the language, by character code.
    std::vector<CharacterTally> tallies(std::int16_t language) const;
    // Up to `count` characters with misses: most misses first, then the
    // higher share of misses per time expected, then by character code.
    std::vector<CharacterTally> mostMissed(std::int16_t language, std::size_t count) const;
    // The highest chapter of a course exercise in which a key was judged; 0 for none.
    int highestChapter(std::int16_t language) const;

    void clear();

private:
    struct Slot {
        char16_t character = 0;
        bool used = false;
        KeyTally tally;
    };
    // Open addressing, twice the characters kept, so a probe ends quickly.
    static constexpr std::size_t kSlots = 2 * kTalliedCharacters;
    static constexpr std::size_t kLanguages = 2;  // Greek, and everything else

    static std::size_t languageIndex(std::int16_t language) { return isGreek(language) ? 0 : 1; }
    Slot* findOrAdd(std::int16_t language, char16_t character);
    const Slot* find(std::int16_t language, char16_t character) const;

    std::vector<Slot> m_slots;  // kLanguages × kSlots, made once
    std::size_t m_characters[kLanguages] = {};
    int m_highestChapter[kLanguages] = {};
    std::vector<FinishedExercise> m_finished;  // a ring once full, m_oldest its start
    std::size_t m_oldest = 0;
};

// The one record of the run, like tutor().
RunRecord& runRecord();

}  // namespace daktylo
