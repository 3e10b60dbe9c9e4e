// SPDX-License-Identifier: GPL-3.0-or-later
//
// A drill of the keys missed in the run, made of the loaded course's own
// words: only words from the chapters the learner has practised, so every
// capital, accent and punctuation mark in it is one already reached, and no
// word is ever made up. The same record, course and seed give the same drill.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "practice/RunRecord.h"
#include "tutor/genDecls.h"

namespace daktylo {

inline constexpr std::size_t kDrillKeys = 5;
inline constexpr std::size_t kDrillExercises = 5;
inline constexpr std::size_t kDrillLineLength = 60;
// How often each chosen key should come in a line, where the words allow it.
inline constexpr int kDrillKeyRepeats = 3;
inline constexpr int kDrillWordRepeats = 2;

// The keys missed most in the run for the language: the highest share of
// misses per time expected first, then more misses, then by character code.
// Characters never missed are left out, and so are blanks, which no word holds.
std::vector<char16_t> drillKeys(const RunRecord& record, std::int16_t language,
                                std::size_t most = kDrillKeys);

// Up to kDrillExercises lines of words from chapters 1 to the highest chapter
// practised in the run, rich in drillKeys(); empty when nothing was missed or
// no such word holds a chosen key.
std::vector<std::u16string> buildDrill(const RunRecord& record, std::int16_t language,
                                       const LessonTable& lessons, std::uint32_t seed);

// Makes `drillState` a one-chapter course of the drill, as loading a file of
// it would leave it: every other cell emptied, the drill in chapter 1,
// maxKef = 1, maxAsk = the number of its exercises (at least 1), cursors at
// 1.1. Language, hint tables and target stay as they were.
void installDrill(TutorState& drillState, const std::vector<std::u16string>& drill);

}  // namespace daktylo
