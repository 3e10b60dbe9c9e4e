// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/genDecls.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "tutor/Hints.h"
#include "tutor/LessonLine.h"
#include "tutor/LessonReader.h"

namespace daktylo {

namespace {

TutorState g_state;
LoadOutcome g_lastLoad;
std::function<void()> g_mainWindowRunner;
std::optional<std::filesystem::path> g_folderOverride;

}  // namespace

TutorState& tutor() { return g_state; }

const LoadOutcome& lastLoadOutcome() { return g_lastLoad; }

void setMainWindowRunner(std::function<void()> runner) { g_mainWindowRunner = std::move(runner); }

void startUp() {
    g_state.language = 1;
    loadLanguage();
    if (g_mainWindowRunner) g_mainWindowRunner();
}

std::filesystem::path programFolder() {
    if (g_folderOverride) return *g_folderOverride;
    // Looked up once: the executable of a running program stays where it is.
    static const std::filesystem::path folder = [] {
        std::error_code error;
        const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error || !executable.is_absolute()) return std::filesystem::path();
        return executable.parent_path();
    }();
    return folder;
}

void overrideProgramFolderForTesting(std::optional<std::filesystem::path> folder) {
    g_folderOverride = std::move(folder);
}

bool hasExerciseToPractise(const TutorState& state) {
    const int last = std::clamp<int>(state.maxKef, 1, kLastChapter);
    for (int chapter = 1; chapter <= last; ++chapter) {
        if (!state.lessonText[chapter][1].empty()) return true;
    }
    return false;
}

void loadLanguage() { g_lastLoad = loadLanguage(g_state); }

LoadOutcome loadLanguage(TutorState& state) {
    const char* name = isGreek(state.language) ? "velkano.dat" : "velkanox.dat";
    const std::filesystem::path folder = programFolder();
    state.lessonFile = folder.empty() ? std::string(name) : (folder / name).string();
    state.target = 80;
    installHintTables(state, state.language);
    if (folder.empty()) {
        // The state that a missing file leaves: an empty table, counts of 1.
        loadLessonBytes(state, {});
        return LoadOutcome{LoadProblem::Missing, state.lessonFile, false};
    }
    return loadLessons(state, state.lessonFile);
}

void parseLessonLine(TutorState& state, std::u16string_view line, std::int16_t& exerciseCounter) {
    // Longer lines would overflow the 16-bit positions of the format.
    if (line.size() > 32766) return;
    applyLessonLine(state, splitLessonLine(line), exerciseCounter);
}

}  // namespace daktylo
