// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program-wide state of the tutor and the routines that fill it.
//
// Data flow: startUp() picks Greek and calls loadLanguage(), which resets the
// record, installs the hint tables of the language and reads the lesson file
// beside the executable into lessonText. The windows then read and write the
// one record directly; each practice window's engine moves the cursors.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace daktylo {

inline constexpr int kLastChapter = 20;
inline constexpr int kLastExercise = 30;

using LessonTable = std::array<std::array<std::u16string, kLastExercise + 1>, kLastChapter + 1>;

// Field names, order and 16-bit widths are part of the design every window relies on.
struct TutorState {
    std::string lessonFile;  // full path, in the file system's own (UTF-8) encoding
    std::int16_t language = 0;  // 1 = Greek; any other value counts as English
    std::array<std::u16string, 11> fingerKeys;  // rows 0..9 per finger; row 10 stays empty
    LessonTable lessonText;  // [chapter 0..20][exercise 0..30]
    std::int16_t maxAsk = 0;
    std::int16_t curAsk = 0;
    std::int16_t maxKef = 0;
    std::int16_t curKef = 0;
    std::u16string keyOrder;  // one character per key marker: 29 in Greek, 28 in English
    std::int16_t seconds = 0;
    std::int16_t target = 0;
};

// The language code: 1 is Greek, and every other value counts as English.
inline bool isGreek(std::int16_t language) { return language == 1; }

// The one record of the run.
TutorState& tutor();

// What went wrong with the last reading of a lesson file, kept beside the record
// so that a window can tell the learner; loadLanguage() itself shows nothing.
enum class LoadProblem {
    None,
    Missing,      // no such file (or a dangling link)
    NotAFile,     // a directory, a device, a pipe…
    NoPermission,
    Unreadable,   // any other error while opening or reading
};

struct LoadOutcome {
    LoadProblem problem = LoadProblem::None;
    std::string path;  // the bare file name when the program's folder is unknown
    // False when the program's folder could not be found: then nothing is
    // opened, since a file of that name in the working directory is no lesson
    // of the tutor's, and the file counts as missing.
    bool folderKnown = true;
};

const LoadOutcome& lastLoadOutcome();

// The program's entry point: Greek, load, then the main window. The window layer
// installs the main window through setMainWindowRunner() before calling it.
void startUp();
void setMainWindowRunner(std::function<void()> runner);

// Rebuilds the lesson state for the language in tutor().language; what went
// wrong with the file, if anything, is kept for lastLoadOutcome().
void loadLanguage();
// The same on any record (tests, the author tool), returning the outcome.
LoadOutcome loadLanguage(TutorState& state);

// Parses one non-empty lesson line; `exerciseCounter` is the number the next
// accepted line of the block receives and grows when the line is accepted.
void parseLessonLine(TutorState& state, std::u16string_view line, std::int16_t& exerciseCounter);

// The folder that holds the running executable (through /proc/self/exe);
// empty when it cannot be found.
std::filesystem::path programFolder();

// Tests point the loader at a folder of fixtures, or at none (an empty path)
// as on a system without /proc; nullopt goes back to the real folder. The
// program never calls it.
void overrideProgramFolderForTesting(std::optional<std::filesystem::path> folder);

// True when the learner can reach an exercise of the loaded table: practice
// shows the chapters from 1 to the last one (maxKef) and in each chapter the
// exercises before its first empty one.
bool hasExerciseToPractise(const TutorState& state);

}  // namespace daktylo
