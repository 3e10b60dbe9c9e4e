// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/LessonLine.h"

#include "tutor/LessonReader.h"

namespace daktylo {

ParsedLessonLine splitLessonLine(std::u16string_view line) {
    ParsedLessonLine parsed;
    std::size_t fieldStart = 0;
    int field = 1;
    for (std::size_t p = 0; p < line.size() && field <= 3; ++p) {
        if (line[p] != u'#') continue;
        const std::u16string_view value = line.substr(fieldStart, p - fieldStart);
        switch (field) {
            case 1:
                parsed.chapter = lessonNumber(value);
                parsed.chapterClosed = true;
                break;
            case 2:
                parsed.flag = lessonNumber(value);
                parsed.flagClosed = true;
                break;
            default:
                parsed.text = value;
                parsed.textClosed = true;
                break;
        }
        fieldStart = p + 1;
        ++field;
    }
    return parsed;
}

LineVerdict applyLessonLine(TutorState& state, const ParsedLessonLine& line,
                            std::int16_t& exerciseCounter) {
    if (!line.chapter || !line.flag || *line.flag != 1) return LineVerdict::Skipped;
    const int chapter = *line.chapter;
    if (chapter < 0 || chapter > kLastChapter) return LineVerdict::ChapterOutOfRange;
    // The reading's guard keeps the counter within a block's 30 slots; a
    // caller that passes anything else gets nothing stored.
    if (exerciseCounter < 1 || exerciseCounter > kLastExercise) return LineVerdict::Skipped;
    state.lessonText[chapter][exerciseCounter] = std::u16string(line.text);
    state.curAsk = exerciseCounter;
    state.curKef = static_cast<std::int16_t>(chapter);
    ++exerciseCounter;
    return LineVerdict::Accepted;
}

}  // namespace daktylo
