// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where the tutor looks for the lesson file of a language: the user's
// folder, the system's folders, then its own. The core reads the few
// environment variables this takes itself; the authors' tool prints the same
// search (daktylo-lessons --which).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daktylo {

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

}  // namespace daktylo
