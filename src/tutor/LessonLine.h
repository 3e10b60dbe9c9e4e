// SPDX-License-Identifier: GPL-3.0-or-later
//
// One line of a lesson file: chapter#flag#text#, each field closed by "#".
// A field that no "#" closes keeps its default (chapter 0, flag 0, empty
// text); fields after the third and characters after the last "#" are ignored.
//
// The reader splits a line while it is still bytes and decodes the text field
// alone: in code page 1253 and in UTF-8 alike, "#", the blanks, the signs,
// the digits and the point are ASCII bytes, and no byte of any other
// character is one of them, so the fields and the numbers come out the same.
#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "tutor/genDecls.h"

namespace daktylo {

// A closed numeric field that holds no number in -32768..32767. The reader
// passes numbers as plain ints: a std::optional, written in two parts and
// read back whole, stalls the store buffer twice on every line.
inline constexpr int kNotANumber = INT_MIN;

template <typename Char>
struct LessonFields {
    int chapter = 0;  // or kNotANumber
    int flag = 0;     // or kNotANumber
    std::basic_string_view<Char> text;  // a view into the split line
    bool chapterClosed = false;
    bool flagClosed = false;
    bool textClosed = false;
};

using ParsedLessonLine = LessonFields<char16_t>;

enum class LineVerdict { Skipped, ChapterOutOfRange, Accepted };

ParsedLessonLine splitLessonLine(std::u16string_view line);

// The value of a numeric field, or kNotANumber.
int lessonNumberValue(std::string_view field);

// Reads the numeric field that starts at `p`, up to its closing "#" before
// `end`, and moves `p` past that "#"; false when no "#" closes it. The usual
// field, a few bare digits, is read on the way to its "#".
inline bool readNumericField(const char*& p, const char* end, int& value) {
    const char* const start = p;
    int digits = 0;
    while (p != end && p - start < 5 && *p >= '0' && *p <= '9') digits = digits * 10 + (*p++ - '0');
    if (p != end && *p == '#' && p != start && p - start < 5) {
        value = digits;
        ++p;
        return true;
    }
    if (p == end) return false;  // no memchr on an empty view: its data may be null
    const auto* hash = static_cast<const char*>(std::memchr(p, '#', end - p));
    if (hash == nullptr) return false;
    value = lessonNumberValue(std::string_view(start, hash - start));
    p = hash + 1;
    return true;
}

// splitLessonLine on the bytes of a line, in either encoding of a lesson file.
inline LessonFields<char> splitLessonBytes(std::string_view line) {
    LessonFields<char> fields;
    const char* p = line.data();
    const char* const end = p + line.size();
    fields.chapterClosed = readNumericField(p, end, fields.chapter);
    if (!fields.chapterClosed) return fields;
    fields.flagClosed = readNumericField(p, end, fields.flag);
    if (!fields.flagClosed) return fields;
    const auto* hash =
        p == end ? nullptr : static_cast<const char*>(std::memchr(p, '#', end - p));
    if (hash == nullptr) return fields;
    fields.text = std::string_view(p, hash - p);
    fields.textClosed = true;
    return fields;
}

// Whether a line is stored, at the exercise counter: a line with a field that
// is no number, or with a chapter outside the table, is skipped and takes no
// exercise number.
template <typename Char>
LineVerdict lessonLineVerdict(const LessonFields<Char>& line, std::int16_t exerciseCounter) {
    if (line.chapter == kNotANumber || line.flag != 1) return LineVerdict::Skipped;
    if (line.chapter < 0 || line.chapter > kLastChapter) return LineVerdict::ChapterOutOfRange;
    // The reading's guard keeps the counter within a block's 30 slots; a
    // caller that passes anything else gets nothing stored.
    if (exerciseCounter < 1 || exerciseCounter > kLastExercise) return LineVerdict::Skipped;
    return LineVerdict::Accepted;
}

// After an accepted line of `chapter` is stored: the cursors move to it and
// the counter on.
inline void takeLessonLine(TutorState& state, int chapter, std::int16_t& exerciseCounter) {
    state.curAsk = exerciseCounter;
    state.curKef = static_cast<std::int16_t>(chapter);
    ++exerciseCounter;
}

// Stores an accepted line at the exercise counter and moves the cursors to it.
LineVerdict applyLessonLine(TutorState& state, const ParsedLessonLine& line,
                            std::int16_t& exerciseCounter);

}  // namespace daktylo
