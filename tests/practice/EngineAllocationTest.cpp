// SPDX-License-Identifier: GPL-3.0-or-later
//
// The engine allocates nothing per key. Every allocation of this test
// executable goes through the benchmark's counting operator new
// (bench/CountingNew.cpp); the count is read around each key alone, over
// every exercise of both shipped courses, with wrong keys among the right
// ones and a key after each exercise's end.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>

#include "CountingNew.h"
#include "StandInView.h"
#include "practice/PracticeEngine.h"
#include "tutor/genDecls.h"

using namespace daktylo;

TEST(EngineAllocations, noneForAnyKeyOfEitherCourse) {
    for (const std::int16_t language : {1, 2}) {
        SCOPED_TRACE(language == 1 ? "Greek" : "English");
        auto state = std::make_unique<TutorState>();
        state->language = language;
        ASSERT_EQ(loadLanguage(*state).problem, LoadProblem::None)
            << "the shipped lessons belong beside the test";
        // Keeps counts alone: what is counted is the engine's own.
        daktylo::testing::StandInView view(daktylo::testing::StandInView::Keep::Counts);
        PracticeEngine engine(*state, view);
        std::mt19937 random(7);
        long keys = 0, wrong = 0;
        std::uint64_t allocations = 0;
        auto press = [&](char16_t key) {
            const std::uint64_t before = allocationCount();
            engine.pressKey(key);
            allocations += allocationCount() - before;
            ++keys;
        };
        for (int chapter = 1; chapter <= kLastChapter; ++chapter) {
            for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
                if (state->lessonText[chapter][exercise].empty()) continue;
                state->curKef = static_cast<std::int16_t>(chapter);
                state->curAsk = static_cast<std::int16_t>(exercise);
                engine.startExercise();
                while (engine.ipoint() <= engine.mPoint()) {
                    const char16_t expected = engine.exerciseText()[engine.ipoint() - 1];
                    const bool miss = random() % 7 == 0;
                    wrong += miss;
                    press(miss ? (expected == u'α' ? u'β' : u'α') : expected);
                }
                press(u'x');  // after the end: told so again
            }
        }
        EXPECT_GT(keys, 5000);
        EXPECT_GT(wrong, keys / 10);
        EXPECT_EQ(allocations, 0u) << "over " << keys << " keys";
    }
}
