// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the windows show of the run's record, by key and in a table: the
// misses of an exercise or of the run on the keys of the keyboard (in words:
// Spoken.h), the finished exercises, and the plain-text summary a teacher
// pastes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "practice/PracticeView.h"
#include "practice/RunRecord.h"

namespace daktylo {

// The misses on one key of the keyboard (named as KeyboardLayout names it).
struct KeyMisses {
    std::string_view key;
    int count = 0;
};

// The misses by key, most first: characters typed on one key (σ and Σ, α
// and ά) count together; characters that no key of the layout types are left
// out.
std::vector<KeyMisses> missesByKey(std::int16_t language, std::span<const CharacterCount> misses);

// The run's misses of a language by character, most first (then the higher
// share of misses per time expected).
std::vector<CharacterCount> runMisses(const RunRecord& record, std::int16_t language);

// The finished exercises of a language, oldest first.
std::vector<FinishedExercise> exercisesOf(const RunRecord& record, std::int16_t language);

// How an exercise is named in the results: "3.12", or "λάθη 2" for the
// second exercise of a drill of the misses.
std::u16string exerciseLabel(const FinishedExercise& exercise);

// The plain-text summary: the date and time given, the language, the table
// of finished exercises and the most missed keys.
std::u16string resultsSummary(const RunRecord& record, std::int16_t language,
                              std::u16string_view dateTime);

}  // namespace daktylo
