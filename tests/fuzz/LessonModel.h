// SPDX-License-Identifier: GPL-3.0-or-later
//
// A second, deliberately plain reading of a lesson file, to hold the tutor's
// reader against: the whole file at once; UTF-8 when the whole file is valid
// UTF-8 and holds a byte above 127 (a byte-order mark dropped, characters
// outside the BMP as U+FFFD), code page 1253 otherwise; lines split at LF in a
// file without CR, at CR or CR LF otherwise; the guard, the first three
// fields. It shares only the conversions of a numeric field and of a code
// page 1253 byte with the reader. Also the promises every loaded record
// keeps, whatever the file held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tutor/Codepage1253.h"
#include "tutor/LessonReader.h"

namespace daktylo::fuzz {

// No lesson line can store this (it holds "#"): it marks the cells that
// loading must not write, exercise 0 of every chapter, and chapter 0, which
// loading never empties and only an accepted chapter-0 line may write.
inline const std::u16string kUntouchable = u"#untouchable#";

inline void markUntouchableCells(TutorState& state) {
    for (int chapter = 0; chapter <= kLastChapter; ++chapter) {
        state.lessonText[chapter][0] = kUntouchable;
    }
    for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
        state.lessonText[0][exercise] = kUntouchable;
    }
}

// The code points of `bytes`, or nothing when it is not strict UTF-8 (no
// overlong form, no surrogate, nothing above U+10FFFF).
inline std::optional<std::u32string> modelUtf8(std::string_view bytes) {
    std::u32string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + length > bytes.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return std::nullopt;
        }
        out.push_back(code);
        i += length;
    }
    return out;
}

// Loads `bytes` into `state` as the tutor should; returns the number of lines.
inline long modelLoad(TutorState& state, std::string_view bytes) {
    bool high = false;
    for (const char byte : bytes) high |= static_cast<unsigned char>(byte) > 127;
    const bool utf8 = high && modelUtf8(bytes).has_value();
    if (utf8 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const bool lineFeedEnds = bytes.find('\r') == std::string_view::npos;

    for (int chapter = 1; chapter <= kLastChapter; ++chapter) {
        for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
            state.lessonText[chapter][exercise].clear();
        }
    }
    int curKef = 1;
    int curAsk = 1;
    int counter = 1;
    long lines = 0;
    auto readLine = [&](std::string_view line) {
        ++lines;
        if (line.empty()) {
            counter = 1;
            return;
        }
        if (!(curKef < kLastChapter && curAsk < kLastExercise)) return;
        std::u16string text;
        if (utf8) {
            const auto codes = modelUtf8(line);
            for (const char32_t code : *codes) {
                text.push_back(code > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(code));
            }
        } else {
            for (const char byte : line)
                text.push_back(cp1253ToUnicode(static_cast<unsigned char>(byte)));
        }
        if (text.size() > 32766) return;
        std::size_t hash[3];
        std::size_t found = 0;
        for (std::size_t p = 0; p < text.size() && found < 3; ++p) {
            if (text[p] == u'#') hash[found++] = p;
        }
        const std::u16string_view view(text);
        std::optional<std::int16_t> chapter = 0;
        std::optional<std::int16_t> flag = 0;
        std::u16string_view exercise;
        if (found >= 1) chapter = lessonNumber(view.substr(0, hash[0]));
        if (found >= 2) flag = lessonNumber(view.substr(hash[0] + 1, hash[1] - hash[0] - 1));
        if (found >= 3) exercise = view.substr(hash[1] + 1, hash[2] - hash[1] - 1);
        if (!chapter || !flag || *flag != 1 || *chapter < 0 || *chapter > kLastChapter) return;
        state.lessonText[*chapter][counter] = std::u16string(exercise);
        curKef = *chapter;
        curAsk = counter;
        ++counter;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != (lineFeedEnds ? '\n' : '\r')) continue;
        readLine(bytes.substr(start, i - start));
        if (!lineFeedEnds && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < bytes.size()) readLine(bytes.substr(start));
    state.maxKef = static_cast<std::int16_t>(curKef);
    state.maxAsk = static_cast<std::int16_t>(curAsk);
    state.curKef = 1;
    state.curAsk = 1;
    return lines;
}

// Empty when a record that markUntouchableCells() prepared keeps, after
// loading, every promise of loading; otherwise what broke.
inline std::string tableFault(const TutorState& state) {
    if (state.maxKef < 0 || state.maxKef > kLastChapter) {
        return "maxKef " + std::to_string(state.maxKef) + " outside 0..20";
    }
    if (state.maxAsk < 1 || state.maxAsk > kLastExercise) {
        return "maxAsk " + std::to_string(state.maxAsk) + " outside 1..30";
    }
    if (state.curKef != 1 || state.curAsk != 1) {
        return "cursors " + std::to_string(state.curKef) + "/" + std::to_string(state.curAsk) +
               " instead of 1/1";
    }
    for (int chapter = 0; chapter <= kLastChapter; ++chapter) {
        if (state.lessonText[chapter][0] != kUntouchable) {
            return "exercise 0 of chapter " + std::to_string(chapter) + " was written";
        }
        for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
            const std::u16string& text = state.lessonText[chapter][exercise];
            if (chapter == 0 && text == kUntouchable) continue;
            const std::string cell = std::to_string(chapter) + "." + std::to_string(exercise);
            if (text.find(u'#') != std::u16string::npos) return "cell " + cell + " holds a \"#\"";
            if (text.size() > 32766) return "cell " + cell + " longer than 32766";
        }
    }
    return {};
}

}  // namespace daktylo::fuzz
