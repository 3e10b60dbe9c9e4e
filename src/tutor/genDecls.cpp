// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/genDecls.h"

#include <algorithm>
#include <utility>

#include "tutor/Hints.h"
#include "tutor/LessonLine.h"
#include "tutor/LessonReader.h"

namespace daktylo {

namespace {

TutorState g_state;
LoadOutcome g_lastLoad;
std::function<void()> g_mainWindowRunner;

}  // namespace

TutorState& tutor() { return g_state; }

const LoadOutcome& lastLoadOutcome() { return g_lastLoad; }

// The runner must be set before startUp, which calls it only if one was given, and only after the
// first language has loaded.
void setMainWindowRunner(std::function<void()> runner) { g_mainWindowRunner = std::move(runner); }

void startUp() {
    g_state.language = 1;
    loadLanguage();
    if (g_mainWindowRunner) g_mainWindowRunner();
}

// Only exercise 1 of chapters 1..maxKef is checked, with maxKef held to 1..kLastChapter; chapter 0
// never counts. For example, maxKef 0 still checks chapter 1.
bool hasExerciseToPractise(const TutorState& state) {
    const int last = std::clamp<int>(state.maxKef, 1, kLastChapter);
    for (int chapter = 1; chapter <= last; ++chapter) {
        if (!state.lessonText[chapter][1].empty()) return true;
    }
    return false;
}

void loadLanguage() { g_lastLoad = loadLanguage(g_state); }

// When no file is found, lessonFile still names a path: the program folder joined with the name,
// or the bare name if the folder is unknown. The outcome can then name it as missing.
LoadOutcome loadLanguage(TutorState& state) {
    const char* name = lessonFileName(state.language);
    const std::filesystem::path folder = programFolder();
    const LessonSearch search = findLessonFile(name, lessonFolders());
    if (!search.file.empty()) {
        state.lessonFile = search.file.string();
    } else {
        state.lessonFile = folder.empty() ? std::string(name) : (folder / name).string();
    }
    // The target is set to 80 on every load, before the lessons are read.
    state.target = 80;
    installHintTables(state, state.language);
    LoadOutcome outcome;
    if (search.file.empty()) {
        // The state that a missing file leaves: an empty table, counts of 1.
        loadLessonBytes(state, {});
        outcome = LoadOutcome{LoadProblem::Missing, state.lessonFile};
        outcome.found = false;
    } else {
        outcome = loadLessons(state, state.lessonFile);
    }
    outcome.folderKnown = !folder.empty();
    for (const auto& file : search.looked) outcome.looked.push_back(file.string());
    return outcome;
}

// A longer line is dropped whole, leaving the table and the exercise counter unchanged.
void parseLessonLine(TutorState& state, std::u16string_view line, std::int16_t& exerciseCounter) {
    // Longer lines would overflow the 16-bit positions of the format.
    if (line.size() > 32766) return;
    applyLessonLine(state, splitLessonLine(line), exerciseCounter);
}

}  // namespace daktylo
