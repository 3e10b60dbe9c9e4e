// SPDX-License-Identifier: GPL-3.0-or-later
//
// parseLessonLine on any text and any exercise counter. A line either stores
// exactly one cell, the one its chapter and the counter name, with the text
// between its second and third "#", moving the cursors there and the counter
// on by one; or it changes nothing at all.
//
// Input: one byte choosing the counter (a likely one, or any 16-bit value
// from the next two bytes) and the padding, then the line in UTF-16LE.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "tutor/LessonReader.h"
#include "tutor/genDecls.h"

using namespace daktylo;
using namespace daktylo::fuzz;

namespace {

const std::u16string kOld = u"#old#";

struct Expected {
    bool accepted = false;
    int chapter = 0;
    std::u16string_view text;
};

// The rules for one line, written out independently of the parser.
Expected expectedOf(std::u16string_view line, std::int16_t counter) {
    Expected result;
    if (line.size() > 32766 || counter < 1 || counter > kLastExercise) return result;
    std::size_t hash[3];
    std::size_t found = 0;
    for (std::size_t p = 0; p < line.size() && found < 3; ++p) {
        if (line[p] == u'#') hash[found++] = p;
    }
    if (found < 2) return result;  // the flag field never closed: flag 0
    const auto chapter = lessonNumber(line.substr(0, hash[0]));
    const auto flag = lessonNumber(line.substr(hash[0] + 1, hash[1] - hash[0] - 1));
    if (!chapter || !flag || *flag != 1 || *chapter < 0 || *chapter > kLastChapter) return result;
    result.accepted = true;
    result.chapter = *chapter;
    if (found == 3) result.text = line.substr(hash[1] + 1, hash[2] - hash[1] - 1);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ByteReader input(data, size);
    const std::uint8_t mode = input.byte();
    const std::int16_t counter =
        (mode & 0xC0) == 0xC0 ? input.int16() : static_cast<std::int16_t>(1 + mode % 30);
    std::u16string line;
    while (input.remaining() >= 2) line.push_back(static_cast<char16_t>(input.word()));
    // Now and then pad the line to the length limit and just past it; what
    // pads is a text field or trailing characters, never a "#".
    if ((mode & 0x30) == 0x30) line.resize(32766 + (mode & 0x3) % 3, u'x');

    static auto state = std::make_unique<TutorState>();
    for (auto& row : state->lessonText) {
        for (auto& cell : row) cell = kOld;
    }
    state->curKef = 7;
    state->curAsk = 9;
    std::int16_t after = counter;
    parseLessonLine(*state, line, after);

    const Expected expected = expectedOf(line, counter);
    if (expected.accepted) {
        FUZZ_CHECK(after == counter + 1, "counter %d after an accepted line, was %d", after,
                   counter);
        FUZZ_CHECK(after >= 2 && after <= kLastExercise + 1, "counter %d outside 2..31", after);
        FUZZ_CHECK(state->curKef == expected.chapter && state->curAsk == counter,
                   "cursors %d/%d, expected %d/%d", state->curKef, state->curAsk, expected.chapter,
                   counter);
    } else {
        FUZZ_CHECK(after == counter, "counter moved from %d to %d on a skipped line", counter,
                   after);
        FUZZ_CHECK(state->curKef == 7 && state->curAsk == 9, "cursors moved on a skipped line");
    }
    for (int c = 0; c <= kLastChapter; ++c) {
        for (int e = 0; e <= kLastExercise; ++e) {
            const bool target = expected.accepted && c == expected.chapter && e == counter;
            const std::u16string& cell = state->lessonText[c][e];
            if (target) {
                FUZZ_CHECK(cell == expected.text, "cell %d.%d is \"%s\", expected \"%s\"", c, e,
                           printable(cell).c_str(), printable(expected.text).c_str());
                FUZZ_CHECK(cell.find(u'#') == std::u16string::npos, "stored text holds a \"#\"");
            } else {
                FUZZ_CHECK(cell == kOld, "cell %d.%d written (\"%s\")", c, e,
                           printable(cell).c_str());
            }
        }
    }
    return 0;
}
