// SPDX-License-Identifier: GPL-3.0-or-later
//
// The author's view of a lesson file: how it was read (encoding and line
// ends), the table exactly as the tutor loads it, one line per exercise, and
// a warning for every line that is skipped for a fault or loses data, in line
// order.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "tutor/LessonReader.h"

namespace daktylo {

enum class ListingStatus { Clean = 0, Warnings = 1, Unreadable = 2 };

// With `heading`, the listing opens with "==> FILE <==" (for several files).
ListingStatus listLessonFile(const std::string& path, std::ostream& out, std::ostream& err,
                             bool heading = false);

std::string toUtf8(std::u16string_view text);

// The Greek sentence of a warning, and of a file that cannot be read.
std::string warningText(const LessonDiagnostic& diagnostic, const LessonReport& report);
std::string problemText(LoadProblem problem);

// An exercise text in UTF-8 on one line: a backslash as \\, LF as \n, TAB
// as \t, any other control character as \xNN, and the C1 controls and the
// Unicode line and paragraph separators as \uNNNN.
std::string listedText(std::u16string_view text);

// "encoding: cp1253|ISO-8859-7|UTF-8|UTF-8 BOM|UTF-16LE BOM|UTF-16BE BOM
// line ends: CR LF, CR, LF|none", naming only the line ends that the file holds.
std::string formatText(const LessonReport& report);

}  // namespace daktylo
