// SPDX-License-Identifier: GPL-3.0-or-later
//
// A second, deliberately plain reading of a lesson file, to hold the tutor's
// reader against: the whole file at once, decoded whole before it is split;
// UTF-16 after its byte-order mark (what is no character, and a character
// outside the BMP, as U+FFFD); UTF-8 when the whole file is valid UTF-8 and
// holds a byte above 127 (a byte-order mark dropped, characters outside the
// BMP as U+FFFD); ISO-8859-7 when no byte is 0x80..0x9F and 0xB6 outnumbers
// 0xA2; code page 1253 otherwise; lines split at LF in a file without CR, at
// CR or CR LF otherwise; the guard, the first three fields; accents written
// apart composed in the exercise texts of UTF-8 and UTF-16. It shares only
// the conversions of a numeric field and of a code page 1253 byte with the
// reader. Also the promises every loaded record keeps, whatever the file held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// A character and the mark after it, and the one character they make.
inline const std::map<std::pair<char16_t, char16_t>, char16_t>& modelCompositions() {
    static const auto table = [] {
        std::map<std::pair<char16_t, char16_t>, char16_t> t;
        // Pairs of a letter and what it becomes with the mark.
        const auto add = [&](std::u16string_view pairs, char16_t mark) {
            for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
                t[{pairs[i], mark}] = pairs[i + 1];
        };
        add(u"αάεέηήιίοόυύωώΑΆΕΈΗΉΙΊΟΌΥΎΩΏϊΐϋΰ", u'\u0301');
        add(u"ιϊυϋΙΪΥΫίΐύΰ", u'\u0308');
        add(u"ιΐυΰ", u'\u0344');
        add(u"aáeéiíoóuúyýAÁEÉIÍOÓUÚYÝ", u'\u0301');
        add(u"aäeëiïoöuüyÿAÄEËIÏOÖUÜYŸ", u'\u0308');
        return t;
    }();
    return table;
}

inline std::u16string modelCompose(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text) {
        if (!out.empty()) {
            const auto found = modelCompositions().find({out.back(), c});
            if (found != modelCompositions().end()) {
                out.back() = found->second;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

// ISO-8859-7 is code page 1253 but for these bytes.
inline char16_t modelIso8859_7(unsigned char byte) {
    switch (byte) {
        case 0xA1:
            return u'‘';
        case 0xA2:
            return u'’';
        case 0xA4:
            return u'€';
        case 0xA5:
            return u'₯';
        case 0xAA:
            return u'ͺ';
        case 0xAE:
            return u'\uFFFD';
        case 0xB5:
            return u'΅';
        case 0xB6:
            return u'Ά';
        default:
            return byte >= 0x80 && byte < 0xA0 ? char16_t(byte) : cp1253ToUnicode(byte);
    }
}

// The characters of the whole file and whether accents are to be composed.
inline std::pair<std::u16string, bool> modelDecode(std::string_view bytes) {
    std::u16string text;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool big = bytes[0] == '\xFE';
        std::u16string units;
        std::size_t i = 2;
        for (; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            units.push_back(static_cast<char16_t>(big ? a << 8 | b : b << 8 | a));
        }
        for (std::size_t k = 0; k < units.size(); ++k) {
            const char16_t u = units[k];
            const bool high = u >= 0xD800 && u <= 0xDBFF;
            const bool low = u >= 0xDC00 && u <= 0xDFFF;
            if (high && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
                ++k;  // a character outside the BMP
                text.push_back(u'\uFFFD');
            } else {
                text.push_back(high || low ? u'\uFFFD' : u);
            }
        }
        if (i < bytes.size()) text.push_back(u'\uFFFD');  // an odd last byte
        return {text, true};
    }
    bool high = false;
    for (const char byte : bytes) high |= static_cast<unsigned char>(byte) > 127;
    if (high) {
        if (const auto codes = modelUtf8(bytes)) {
            std::u32string_view view(*codes);
            if (view.starts_with(U'\uFEFF')) view.remove_prefix(1);
            for (const char32_t code : view) {
                text.push_back(code > 0xFFFF ? u'\uFFFD' : static_cast<char16_t>(code));
            }
            return {text, true};
        }
    }
    bool c1 = false;
    long iso = 0;
    long cp1253 = 0;
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        c1 |= b >= 0x80 && b < 0xA0;
        iso += b == 0xB6;
        cp1253 += b == 0xA2;
    }
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        text.push_back(!c1 && iso > cp1253 ? modelIso8859_7(b) : cp1253ToUnicode(b));
    }
    return {text, false};
}

// Loads `bytes` into `state` as the tutor should; returns the number of lines.
inline long modelLoad(TutorState& state, std::string_view bytes) {
    // Not a structured binding: clang 14, which builds the fuzzers, cannot
    // capture one in the lambda below.
    const auto decoded = modelDecode(bytes);
    const bool compose = decoded.second;
    const std::u16string_view all(decoded.first);
    const bool lineFeedEnds = all.find(u'\r') == std::u16string_view::npos;

    for (int chapter = 1; chapter <= kLastChapter; ++chapter) {
        for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
            state.lessonText[chapter][exercise].clear();
        }
    }
    int curKef = 1;
    int curAsk = 1;
    int counter = 1;
    long lines = 0;
    auto readLine = [&](std::u16string_view text) {
        ++lines;
        if (text.empty()) {
            counter = 1;
            return;
        }
        if (!(curKef < kLastChapter && curAsk < kLastExercise)) return;
        if (text.size() > 32766) return;
        std::size_t hash[3];
        std::size_t found = 0;
        for (std::size_t p = 0; p < text.size() && found < 3; ++p) {
            if (text[p] == u'#') hash[found++] = p;
        }
        std::optional<std::int16_t> chapter = 0;
        std::optional<std::int16_t> flag = 0;
        std::u16string_view exercise;
        if (found >= 1) chapter = lessonNumber(text.substr(0, hash[0]));
        if (found >= 2) flag = lessonNumber(text.substr(hash[0] + 1, hash[1] - hash[0] - 1));
        if (found >= 3) exercise = text.substr(hash[1] + 1, hash[2] - hash[1] - 1);
        if (!chapter || !flag || *flag != 1 || *chapter < 0 || *chapter > kLastChapter) return;
        state.lessonText[*chapter][counter] =
            compose ? modelCompose(exercise) : std::u16string(exercise);
        curKef = *chapter;
        curAsk = counter;
        ++counter;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] != (lineFeedEnds ? u'\n' : u'\r')) continue;
        readLine(all.substr(start, i - start));
        if (!lineFeedEnds && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < all.size()) readLine(all.substr(start));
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
