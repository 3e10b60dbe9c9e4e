// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program-wide state of the tutor and the routines that fill it.
//
// Data flow: startUp() picks Greek and calls loadLanguage(), which resets the
// record, installs the hint tables of the language, finds the lesson file of
// the language (lessonFolders, LessonPlaces.h) and reads it into lessonText.
// The windows then read and write the one record directly; each practice
// window's engine moves the cursors.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where the lesson files are looked for belongs to this module too.
#include "tutor/LessonPlaces.h"

namespace daktylo {

inline constexpr int kLastChapter = 20;
inline constexpr int kLastExercise = 30;

using LessonTable = std::array<std::array<std::u16string, kLastExercise + 1>, kLastChapter + 1>;

// Field names, order and 16-bit widths are part of the design every window relies on.
struct TutorState {
    std::string lessonFile;     // full path, in the file system's own (UTF-8) encoding
    std::int16_t language = 0;  // 1 = Greek; any other value counts as English
    std::array<std::u16string, 11> fingerKeys;  // rows 0..9 per finger; row 10 stays empty
    LessonTable lessonText;                     // [chapter 0..20][exercise 0..30]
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
    Missing,   // no such file (or a dangling link)
    NotAFile,  // a directory, a device, a pipe…
    NoPermission,
    Unreadable,  // any other error while opening or reading
};

struct LoadOutcome {
    LoadProblem problem = LoadProblem::None;
    // The file read. When no folder holds one: the file of the program's
    // folder, or the bare file name when that folder is unknown.
    std::string path;
    // False when the program's folder could not be found: then it is not
    // looked in, since a file of that name in the working directory is no
    // lesson of the tutor's.
    bool folderKnown = true;
    // The files looked for, in order, up to the one read (all of them when
    // no folder holds one); empty when a path was given to be read.
    std::vector<std::string> looked{};
    // False when no folder held the file: it is missing from every one of `looked`.
    bool found = true;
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

// True when the learner can reach an exercise of the loaded table: practice
// shows the chapters from 1 to the last one (maxKef) and in each chapter the
// exercises before its first empty one.
bool hasExerciseToPractise(const TutorState& state);

}  // namespace daktylo
