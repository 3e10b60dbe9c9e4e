// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/RunRecord.h"

#include <algorithm>

namespace daktylo {

namespace {

// Ten bits index the 1024 slots of each language's table; the constructor's static_assert ties
// this to kSlots.
constexpr unsigned kSlotBits = 10;

// Higher share of misses per time expected first, without division: a
// character missed but never counted as expected ranks above every other.
bool higherMissShare(const KeyTally& a, const KeyTally& b) {
    // Compares a.missed/a.expected with b.missed/b.expected by cross-multiplying: 2 misses of 4
    // against 1 of 4 gives 2·4 = 8 > 1·4 = 4, so the first ranks higher.
    return a.missed * b.expected > b.missed * a.expected;
}

}  // namespace

// Both languages' tables lie end to end in one vector, Greek first; it is made here once and never
// resized.
RunRecord::RunRecord() : m_slots(kLanguages * kSlots) {
    static_assert(kSlots == std::size_t{1} << kSlotBits);
}

RunRecord::Slot* RunRecord::findOrAdd(std::int16_t language, char16_t character) {
    const std::size_t lang = languageIndex(language);
    Slot* const table = m_slots.data() + lang * kSlots;
    // Fibonacci hashing spreads the runs of neighbouring codes a course uses.
    std::size_t index = (std::uint32_t{character} * 0x9E3779B1u) >> (32 - kSlotBits);
    // Linear probing, wrapping at the end of the table.
    for (std::size_t probe = 0; probe < kSlots; ++probe, index = (index + 1) % kSlots) {
        Slot& slot = table[index];
        if (slot.used && slot.character == character) return &slot;
        if (!slot.used) {
            // Past kTalliedCharacters, new characters get nullptr and go untallied. Because this
            // keeps each table at most half full, the probe always meets an unused slot before the
            // loop runs out.
            if (m_characters[lang] >= kTalliedCharacters) return nullptr;
            ++m_characters[lang];
            slot.used = true;
            slot.character = character;
            return &slot;
        }
    }
    return nullptr;
}

const RunRecord::Slot* RunRecord::find(std::int16_t language, char16_t character) const {
    const Slot* const table = m_slots.data() + languageIndex(language) * kSlots;
    std::size_t index = (std::uint32_t{character} * 0x9E3779B1u) >> (32 - kSlotBits);
    for (std::size_t probe = 0; probe < kSlots; ++probe, index = (index + 1) % kSlots) {
        const Slot& slot = table[index];
        // Slots are freed only all at once by clear(), so reaching an unused slot shows the
        // character was never added.
        if (!slot.used) return nullptr;
        if (slot.character == character) return &slot;
    }
    return nullptr;
}

void RunRecord::noteExpected(std::int16_t language, char16_t character) {
    // A character that findOrAdd refuses is simply not counted.
    if (Slot* slot = findOrAdd(language, character)) ++slot->tally.expected;
}

void RunRecord::noteMiss(std::int16_t language, char16_t character) {
    if (Slot* slot = findOrAdd(language, character)) ++slot->tally.missed;
}

void RunRecord::notePractised(std::int16_t language, int chapter) {
    int& highest = m_highestChapter[languageIndex(language)];
    highest = std::max(highest, chapter);
}

void RunRecord::noteFinished(const FinishedExercise& exercise) {
    // Until kKeptExercises are kept, exercises are appended; after that, each one overwrites the
    // oldest and m_oldest moves on.
    if (m_finished.size() < kKeptExercises) {
        // The whole ring at once, so that no later exercise allocates.
        if (m_finished.capacity() < kKeptExercises) m_finished.reserve(kKeptExercises);
        m_finished.push_back(exercise);
        return;
    }
    // With the ring full and m_oldest 0, the 5001st exercise replaces index 0 and m_oldest becomes
    // 1, so finished(0) now reads the next oldest.
    m_finished[m_oldest] = exercise;
    m_oldest = (m_oldest + 1) % kKeptExercises;
}

const FinishedExercise& RunRecord::finished(std::size_t index) const {
    // index counts from the oldest kept; while the ring is still filling, m_oldest stays 0 and
    // indices map straight. Requires index < finishedCount().
    return m_finished[(m_oldest + index) % m_finished.size()];
}

std::vector<FinishedExercise> RunRecord::finishedExercises() const {
    std::vector<FinishedExercise> result;
    result.reserve(m_finished.size());
    for (std::size_t i = 0; i < m_finished.size(); ++i) result.push_back(finished(i));
    return result;
}

KeyTally RunRecord::tally(std::int16_t language, char16_t character) const {
    const Slot* slot = find(language, character);
    return slot ? slot->tally : KeyTally{};
}

std::vector<CharacterTally> RunRecord::tallies(std::int16_t language) const {
    std::vector<CharacterTally> result;
    const Slot* const table = m_slots.data() + languageIndex(language) * kSlots;
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (table[i].used) result.push_back({table[i].character, table[i].tally});
    }
    // Slots lie in hash order, so the result is sorted by character code.
    std::sort(result.begin(), result.end(), [](const CharacterTally& a, const CharacterTally& b) {
        return a.character < b.character;
    });
    return result;
}

std::vector<CharacterTally> RunRecord::mostMissed(std::int16_t language, std::size_t count) const {
    std::vector<CharacterTally> result = tallies(language);
    // Characters expected but never missed are left out.
    std::erase_if(result, [](const CharacterTally& c) { return c.tally.missed <= 0; });
    std::sort(result.begin(), result.end(), [](const CharacterTally& a, const CharacterTally& b) {
        if (a.tally.missed != b.tally.missed) return a.tally.missed > b.tally.missed;
        if (higherMissShare(a.tally, b.tally)) return true;
        if (higherMissShare(b.tally, a.tally)) return false;
        return a.character < b.character;
    });
    if (result.size() > count) result.resize(count);
    return result;
}

int RunRecord::highestChapter(std::int16_t language) const {
    return m_highestChapter[languageIndex(language)];
}

void RunRecord::clear() {
    // Marking every slot unused empties all probe chains at once; the vector of finished exercises
    // keeps its capacity.
    std::fill(m_slots.begin(), m_slots.end(), Slot{});
    std::fill(std::begin(m_characters), std::end(m_characters), std::size_t{0});
    std::fill(std::begin(m_highestChapter), std::end(m_highestChapter), 0);
    m_finished.clear();
    m_oldest = 0;
}

RunRecord& runRecord() {
    static RunRecord record;
    return record;
}

}  // namespace daktylo
