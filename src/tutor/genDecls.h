// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program-wide state of the tutor and the routines that fill it.
//
// Data flow: startUp() picks Greek and calls loadLanguage(), which resets the
// record, installs the hint tables of the language, finds the lesson file of
// the language (lessonFolders) and reads it into lessonText. The windows then
// read and write the one record directly; each practice window's engine moves
// the cursors.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The folder that holds the running executable (through /proc/self/exe);
// empty when it cannot be found.
std::filesystem::path programFolder();

// Where the lesson file of a language is looked for, in this order:
//   the user's folder: $XDG_DATA_HOME/daktylo, or ~/.local/share/daktylo;
//   the system's folders: daktylo under each entry of $XDG_DATA_DIRS, or
//     under /usr/local/share and /usr/share, the administrator's place for
//     a whole lab;
//   the program's own folder: a portable build, and the package's course.
// An empty variable counts as unset, and a relative path in one is ignored:
// it would depend on the working directory. The first folder that holds the
// file is read, also when the file there cannot be opened: that is told to
// the learner, rather than a file nobody meant being read in its place.
struct LessonEnvironment {
    std::string home;      // $HOME
    std::string dataHome;  // $XDG_DATA_HOME
    std::string dataDirs;  // $XDG_DATA_DIRS
};

// The variables of this process.
LessonEnvironment lessonEnvironment();

// The user's folder; empty when neither variable gives an absolute path.
std::filesystem::path userLessonFolder(const LessonEnvironment& environment);

// The user's folder (when there is one), then the system's folders.
std::vector<std::filesystem::path> sharedLessonFolders(const LessonEnvironment& environment);

// Every folder looked in, in order, each once: the shared folders, then the
// program's folder when it is known.
std::vector<std::filesystem::path> lessonFolders(const LessonEnvironment& environment,
                                                 const std::filesystem::path& programFolder);

// The folders of this run (the process's variables and programFolder(), or
// what the tests put in their place).
std::vector<std::filesystem::path> lessonFolders();

// True when there is something at `file`, even something that cannot be
// opened (a dangling link, a file without read permission, a folder), or when
// it cannot be told (a folder on the way that cannot be searched).
bool holdsLessonFile(const std::filesystem::path& file);

struct LessonSearch {
    std::filesystem::path file;  // the first file a folder holds; empty when none does
    std::vector<std::filesystem::path> looked;  // the files looked for, up to that one
};

LessonSearch findLessonFile(std::string_view name,
                            const std::vector<std::filesystem::path>& folders);

// The lesson file's name of a language: "velkano.dat" or "velkanox.dat".
const char* lessonFileName(std::int16_t language);

// Tests point the loader at a folder of fixtures, or at none (an empty path)
// as on a system without /proc; nullopt goes back to the real folder. While
// it is set, and the shared folders are not set as well, that folder is the
// only one looked in, whatever the machine's home or system folders hold.
// The program never calls these.
void overrideProgramFolderForTesting(std::optional<std::filesystem::path> folder);
// Tests set the user's and the system's folders, in order, in place of those
// of the process's variables; nullopt goes back to the variables.
void overrideSharedFoldersForTesting(std::optional<std::vector<std::filesystem::path>> folders);

// True when the learner can reach an exercise of the loaded table: practice
// shows the chapters from 1 to the last one (maxKef) and in each chapter the
// exercises before its first empty one.
bool hasExerciseToPractise(const TutorState& state);

}  // namespace daktylo
