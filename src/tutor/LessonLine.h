// SPDX-License-Identifier: GPL-3.0-or-later
//
// One line of a lesson file: chapter#flag#text#, each field closed by "#".
// A field that no "#" closes keeps its default (chapter 0, flag 0, empty
// text); fields after the third and characters after the last "#" are ignored.
//
// The reader splits a line while it is still bytes and decodes the text field
// alone: in code page 1253 and in UTF-8 alike, "#", the blanks, the signs,
// the digits and the point are ASCII bytes, and no byte of any other
// character is one of them, so the fields and the numbers come out the same
// as from the decoded line.
#pragma once

#include <climits>
#include <cstdint>
#include <string_view>

#include "tutor/genDecls.h"

namespace daktylo {

// A closed numeric field that holds no number in -32768..32767. The reader
// passes numbers as plain ints: a std::optional, written in two parts and
// read back whole, stalls the store buffer twice on every line.
inline constexpr int kNotANumber = INT_MIN;

template <typename Char>
struct LessonFields {
    int chapter = 0;                    // or kNotANumber
    int flag = 0;                       // or kNotANumber
    std::basic_string_view<Char> text;  // a view into the split line
    bool chapterClosed = false;
    bool flagClosed = false;
    bool textClosed = false;
};

enum class LineVerdict { Skipped, ChapterOutOfRange, Accepted };

// The value of a numeric field, or kNotANumber.
template <typename Char>
int lessonNumberValue(std::basic_string_view<Char> field);

// Splits a line into its fields. The tutor's reader splits the bytes of a
// line, in either encoding of a lesson file, and decodes the text alone;
// parseLessonLine splits a line of characters. The same rules for both.
template <typename Char>
LessonFields<Char> splitLessonLine(std::basic_string_view<Char> line) {
    LessonFields<Char> fields;
    constexpr Char kHash = Char('#');
    std::size_t start = 0;
    // The chapter and the flag: nearly always a few bare digits, read on the
    // way to their "#"; anything else goes through the full number rules.
    for (int* value : {&fields.chapter, &fields.flag}) {
        std::size_t p = start;
        int digits = 0;
        while (p < line.size() && p - start < 5 && line[p] >= Char('0') && line[p] <= Char('9'))
            digits = digits * 10 + (line[p++] - Char('0'));
        if (p < line.size() && line[p] == kHash && p != start && p - start < 5) {
            *value = digits;
        } else {
            p = line.find(kHash, p);
            if (p == line.npos) return fields;
            *value = lessonNumberValue(line.substr(start, p - start));
        }
        (value == &fields.chapter ? fields.chapterClosed : fields.flagClosed) = true;
        start = p + 1;
    }
    const std::size_t hash = line.find(kHash, start);
    if (hash == line.npos) return fields;
    fields.text = line.substr(start, hash - start);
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
LineVerdict applyLessonLine(TutorState& state, const LessonFields<char16_t>& line,
                            std::int16_t& exerciseCounter);

}  // namespace daktylo
