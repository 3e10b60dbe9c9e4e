// SPDX-License-Identifier: GPL-3.0-or-later
//
// Where the tutor finds its lessons (--which), and putting a teacher's lesson
// file there after checking it (--install). The check is the tutor's own
// reading of the very bytes that are copied; the copy is written beside its
// place, flushed to the disk and renamed over it, so that a tutor starting
// meanwhile reads the old file or the new one, never half of one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tutor/LessonReader.h"

namespace daktylo {

// The administrator's place for a whole lab: the first of the system's
// folders when $XDG_DATA_DIRS is unset.
inline constexpr const char* kSystemLessonFolder = "/usr/local/share/daktylo";

// The folder of the tutor's executable, as the tutor finds it (links
// followed): the tutor is beside this tool in a build, or where an install
// puts it; this tool's folder when neither holds it.
std::filesystem::path tutorFolder();

// For each language, the file the tutor would read and every place in order:
//   ελληνικά: FILE                 (or "κανένα αρχείο")
//   <TAB>STATUS<TAB>PLACE          STATUS: επιλέγεται, δεν υπάρχει, παραμερίζεται
void printWhich(const LessonEnvironment& environment, const std::filesystem::path& tutorFolder,
                std::ostream& out);

// The warnings after which a file is not installed: those that skip or lose a
// line or a part of one, leave an exercise that practice cannot reach, or a
// character that no key types. An empty exercise and chapter 0 lose nothing
// the file holds.
bool losesData(LessonIssue issue);

// The language that the letters of the loaded exercises show: Greek letters
// and no Latin ones, or Latin and no Greek; nothing when they are mixed or
// there are none.
std::optional<std::int16_t> languageOfLetters(const TutorState& state);

enum class InstallStatus { Installed = 0, Refused = 1, Failed = 2 };

struct InstallRequest {
    std::string file;
    std::optional<std::int16_t> language;  // from --greek or --english
    std::filesystem::path folder;          // where to, made when missing
};

InstallStatus installLessonFile(const InstallRequest& request, std::ostream& out,
                                std::ostream& err);

}  // namespace daktylo
