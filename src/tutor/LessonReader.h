// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading a lesson file into the lesson table.
//
// A line ends at CR or CR LF; a LF on its own is an ordinary character, so a
// file with Unix line ends reads as one line. An empty line starts a new block
// (the exercise counter goes back to 1). While neither cursor has reached its
// limit (curKef < maxKef, curAsk < maxAsk) every non-empty line is parsed;
// afterwards lines are read to the end and ignored. Bytes are decoded with
// code page 1253.
//
// The tutor only needs the table; lesson authors also want to know what was
// skipped or lost and where, so the reader can report it line by line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/genDecls.h"

namespace daktylo {

enum class LessonIssue {
    BadChapterNumber,     // closed chapter field that is no number in -32768..32767
    BadFlagNumber,        // the same for the flag field
    FlagNotClosed,        // a "#" on the line, but the flag field never closed
    ChapterOutOfRange,    // accepted line with a chapter outside 0..20
    LineTooLong,          // 32767 characters or more
    IgnoredAfterStop,     // the reading had stopped (chapter 20 or 30 exercises reached)
    LoneLineFeed,         // a LF without CR: the line runs on across it
    UndefinedByte,        // a byte code page 1253 leaves undefined, read as U+FFFD
    TextNotClosed,        // accepted line whose text field has no closing "#"
    EmptyText,            // accepted line with an empty text
    ChapterZero,          // stored, but chapter 0 is never shown
    Replaced,             // overwrites the text an earlier line stored in the same cell
    AfterGap,             // an earlier exercise of the chapter is empty: practice stops there
    BeyondLastChapter,    // chapter above the chapter of the last accepted line
};

struct LessonDiagnostic {
    long line = 0;  // 1-based line of the file, as the reader splits it
    LessonIssue issue = LessonIssue::BadChapterNumber;
    int chapter = 0;
    int exercise = 0;
    long other = 0;  // the stop line, the replaced line or the chapter count, by issue
};

// Filled only when asked for: the tutor passes none.
struct LessonReport {
    std::vector<LessonDiagnostic> diagnostics;
    // Line of the file that stored each cell (0 = none), to place the
    // warnings that are only known once the whole file has been read.
    std::array<std::array<long, kLastExercise + 1>, kLastChapter + 1> sourceLine{};
};

// Feeds the bytes of a lesson file, in pieces of any size, to the reading loop.
class LessonReader {
public:
    LessonReader(TutorState& state, LessonReport* report);

    void feed(std::string_view bytes);
    // Reads the last line (it needs no line end) and adds the warnings that
    // depend on the whole table. Leaves the cursors of the last accepted line:
    // the counts are set by loadLanguage.
    void finish();

private:
    void endLine();
    void handleLine();
    void note(LessonIssue issue, int chapter = 0, int exercise = 0, long other = 0);

    TutorState& m_state;
    LessonReport* m_report;
    std::string m_line;         // bytes of the current line, up to the length limit
    long m_lineLength = 0;      // its real length, which may exceed what is kept
    bool m_pendingCr = false;   // a CR ended the last piece: a LF may still follow
    long m_lineNumber = 0;
    long m_lastAcceptedLine = 0;  // names the line that stopped the reading
    std::int16_t m_exerciseCounter = 1;
};

// Reads a whole lesson file held in memory (tests, fuzzing, the author tool).
void readLessonBytes(TutorState& state, std::string_view bytes, LessonReport* report = nullptr);

// Opens and reads the file; on any problem the table of chapters 1..20 is left
// empty, whatever was read before the problem.
LoadOutcome readLessonFile(TutorState& state, const std::string& path,
                           LessonReport* report = nullptr);

// The whole loading of a lesson file into a record, as the tutor does it:
// limits 20 and 30, chapters 1..20 emptied, the file read, then the counts
// taken from the last accepted line (1 and 1 when there is none) and the
// cursors put back to 1. Chapter 0 is left to what was there.
LoadOutcome loadLessons(TutorState& state, const std::string& path,
                        LessonReport* report = nullptr);

// The same for a file held in memory.
void loadLessonBytes(TutorState& state, std::string_view bytes, LessonReport* report = nullptr);

// The value of a numeric field: blanks around an optionally signed decimal
// number with an optional point fraction, rounded half to even; nothing when
// the field is empty, not a number as a whole, or outside -32768..32767.
std::optional<std::int16_t> lessonNumber(std::u16string_view field);

}  // namespace daktylo
