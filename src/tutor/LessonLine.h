// SPDX-License-Identifier: GPL-3.0-or-later
//
// One line of a lesson file: chapter#flag#text#, each field closed by "#".
// A field that no "#" closes keeps its default (chapter 0, flag 0, empty
// text); fields after the third and characters after the last "#" are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tutor/genDecls.h"

namespace daktylo {

struct ParsedLessonLine {
    // Empty when the closed field holds no valid number.
    std::optional<std::int16_t> chapter = 0;
    std::optional<std::int16_t> flag = 0;
    std::u16string_view text;  // a view into the parsed line
    bool chapterClosed = false;
    bool flagClosed = false;
    bool textClosed = false;
};

enum class LineVerdict { Skipped, ChapterOutOfRange, Accepted };

ParsedLessonLine splitLessonLine(std::u16string_view line);

// Stores an accepted line at the exercise counter and moves the cursors to it.
// A line with a field that is no number, or with a chapter outside the table,
// is skipped and takes no exercise number.
LineVerdict applyLessonLine(TutorState& state, const ParsedLessonLine& line,
                            std::int16_t& exerciseCounter);

}  // namespace daktylo
