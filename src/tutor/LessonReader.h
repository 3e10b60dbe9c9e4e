// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading a lesson file into the lesson table.
//
// First the format of the whole file is settled (LessonEncoding.h): code page
// 1253, ISO-8859-7, UTF-8 or UTF-16, and whether lines end at CR (or CR LF, a
// LF on its own being an ordinary character) or, in a file without any CR, at
// LF. UTF-16 is turned into UTF-8 on the way in, and the accents that a text
// in UTF-8 or UTF-16 holds apart from their letters are composed (Accents.h). An empty line
// starts a new block (the exercise counter goes back to 1). While neither
// cursor has reached its limit (curKef < maxKef, curAsk < maxAsk) every
// non-empty line is parsed; afterwards lines are read to the end and ignored.
//
// The reader streams: it keeps no more of a line than a line may hold, splits
// a line's fields while it is still bytes, and decodes only the exercise text,
// straight into its cell of the table. A cell is decoded once per piece of
// bytes, from the last line that stored it: a lesson file that refills the
// same cells over and over costs no more decoding than its table holds.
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

#include "tutor/LessonEncoding.h"
#include "tutor/LessonLine.h"
#include "tutor/genDecls.h"

namespace daktylo {

enum class LessonIssue {
    BadChapterNumber,      // closed chapter field that is no number in -32768..32767
    BadFlagNumber,         // the same for the flag field
    FlagNotClosed,         // a "#" on the line, but the flag field never closed
    ChapterOutOfRange,     // accepted line with a chapter outside 0..20
    LineTooLong,           // 32767 characters or more
    IgnoredAfterStop,      // the reading had stopped (chapter 20 or 30 exercises reached)
    LoneLineFeed,          // a LF without CR in a file with CRs: the line runs on across it
    UndefinedByte,         // a byte code page 1253 leaves undefined, read as U+FFFD
    TextNotClosed,         // accepted line whose text field has no closing "#"
    EmptyText,             // accepted line with an empty text
    ChapterZero,           // stored, but chapter 0 is never shown
    Replaced,              // overwrites the text an earlier line stored in the same cell
    AfterGap,              // an earlier exercise of the chapter is empty: practice stops there
    BeyondLastChapter,     // chapter above the chapter of the last accepted line
    UnsupportedCharacter,  // UTF-8, UTF-16: outside the BMP (an emoji…), read as U+FFFD
    UncomposedMark,        // accepted text with a combining mark that composes with nothing
};

struct LessonDiagnostic {
    long line = 0;  // 1-based line of the file, as the reader splits it
    LessonIssue issue = LessonIssue::BadChapterNumber;
    int chapter = 0;
    int exercise = 0;
    // By issue: the stop line, the replaced line, the chapter count, the
    // length of a long line or the number of lone line feeds.
    long other = 0;
};

// What ended the lines of a file.
struct LineEndCounts {
    long crLf = 0;
    long cr = 0;
    long lf = 0;
};

// Filled only when asked for: the tutor passes none.
struct LessonReport {
    std::vector<LessonDiagnostic> diagnostics;  // in line order
    LessonFormat format;                        // how the file was read
    long lines = 0;                             // lines of the file, as the reader splits it
    LineEndCounts lineEnds;
    // Line of the file that stored each cell (0 = none), to place the
    // warnings that are only known once the whole file has been read.
    std::array<std::array<long, kLastExercise + 1>, kLastChapter + 1> sourceLine{};
};

// Feeds the bytes of a lesson file, in pieces of any size, to the reading loop,
// read in the format that the whole file has (detectLessonFormat).
class LessonReader {
public:
    LessonReader(TutorState& state, LessonReport* report, LessonFormat format = {});

    void feed(std::string_view bytes);
    // Reads the last line (it needs no line end) and adds the warnings that
    // depend on the whole table. Leaves the cursors of the last accepted line:
    // the counts are set by loadLanguage.
    void finish();
    // No later byte can change the table: the reading has stopped and nobody
    // wants a report of the lines it ignores.
    bool done() const { return m_done; }

private:
    void feedLines(std::string_view bytes);
    void takePart(std::string_view part);
    void endCarriedLine();
    // `kept` is the whole line unless it is longer than any line may be;
    // -1 for a count that is to be taken from `kept`.
    void handleLine(std::string_view kept, long bytes, long characters, long lineFeeds);
    void reportLine(std::string_view kept, const LessonFields<char>& fields);
    void storeText(std::u16string& cell, std::string_view text);
    // Stores the text of an accepted line later, at the latest before the
    // bytes that `text` views go away.
    void storeLater(int chapter, int exercise, std::string_view text);
    void storePending();
    long charactersOf(std::string_view bytes) const;
    bool hasUndefined(std::string_view bytes) const;
    bool stopped() const;
    void note(LessonIssue issue, int chapter = 0, int exercise = 0, long other = 0);

    TutorState& m_state;
    LessonReport* m_report;
    LessonFormat m_format;
    // How the lines are read: UTF-8 (also for UTF-16, turned into it), or
    // one byte a character by the table of an 8-bit encoding.
    bool m_utf8;
    const std::array<char16_t, 256>* m_table;
    std::optional<Utf16ToUtf8> m_utf16;
    std::string m_fromUtf16;  // a piece of a UTF-16 file, in UTF-8
    std::string m_line;       // a line that pieces cut, as far as it may be kept
    long m_lineBytes = 0;     // its real length, which may exceed what is kept
    long m_lineCharacters = 0;
    long m_lineFeeds = 0;        // counted for the report only
    std::size_t m_markLeft = 0;  // bytes of the byte-order mark still to drop
    bool m_pendingCr = false;    // a CR ended the last piece: a LF may still follow
    bool m_done = false;
    long m_lineNumber = 0;
    long m_lastAcceptedLine = 0;  // names the line that stopped the reading
    std::int16_t m_exerciseCounter = 1;
    LineEndCounts m_lineEnds;
    std::u16string m_scratch;  // the report's decoding of a whole line
    // Texts accepted but not yet decoded, by cell; the cells in the order first stored.
    static constexpr int kCells = (kLastChapter + 1) * (kLastExercise + 1);
    std::array<std::string_view, kCells> m_pendingText;
    std::array<bool, kCells> m_isPending{};
    std::array<std::int16_t, kCells> m_pendingCells;
    int m_pendingCount = 0;
};

// Reads a whole lesson file held in memory (tests, fuzzing, the author tool).
void readLessonBytes(TutorState& state, std::string_view bytes, LessonReport* report = nullptr);

// Opens and reads the file; on any problem the table of chapters 1..20 is left
// empty, whatever was read before the problem.
LoadOutcome readLessonFile(TutorState& state, const std::string& path,
                           LessonReport* report = nullptr);

// The bytes of a lesson file, opened as the tutor opens it: what the authors'
// tool checks and copies is what the tutor would read.
LoadProblem readLessonFileBytes(const std::string& path, std::string& bytes);

// The whole loading of a lesson file into a record, as the tutor does it:
// limits 20 and 30, chapters 1..20 emptied, the file read, then the counts
// taken from the last accepted line (1 and 1 when there is none) and the
// cursors put back to 1. Chapter 0 is left to what was there.
LoadOutcome loadLessons(TutorState& state, const std::string& path, LessonReport* report = nullptr);

// The same for a file held in memory.
void loadLessonBytes(TutorState& state, std::string_view bytes, LessonReport* report = nullptr);

// The value of a numeric field: blanks around an optionally signed decimal
// number with an optional point fraction, rounded half to even; nothing when
// the field is empty, not a number as a whole, or outside -32768..32767.
std::optional<std::int16_t> lessonNumber(std::u16string_view field);

}  // namespace daktylo
