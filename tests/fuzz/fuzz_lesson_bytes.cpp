// SPDX-License-Identifier: GPL-3.0-or-later
//
// Any bytes as a lesson file. The tutor's loading (without and with the
// authors' report) must give the table of the plain model reading, keep the
// promises of loading, and give the same format, table and warnings however
// the bytes arrive: whole, cut after every CR (so that a CR LF pair straddles
// two pieces), in pieces whose sizes follow the input, and byte by byte.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "LessonModel.h"
#include "tutor/LessonReader.h"

using namespace daktylo;
using namespace daktylo::fuzz;

namespace {

// Every load that is compared starts from a state built here. Loading never writes seconds or
// target, so expectSameLoad can tell from 1234 and -77 that a load left them alone.
std::unique_ptr<TutorState> freshState() {
    auto state = std::make_unique<TutorState>();
    state->seconds = 1234;
    state->target = -77;
    markUntouchableCells(*state);
    return state;
}

// The loading of loadLessonBytes(), with the format settled and the reading
// fed in the given pieces.
void loadInPieces(TutorState& state, const std::vector<std::string_view>& pieces,
                  LessonReport& report) {
    // The detector sees every piece before the reader is made, so the reader is built with the
    // format of the whole input and then gets the same pieces a second time.
    LessonFormatDetector detector;
    for (const std::string_view piece : pieces) detector.feed(piece);
    // Before reading, the limits are widened to the last exercise and chapter and the cursors are
    // set to 1. Only the cells with row and column numbered from 1 are cleared, so row and column
    // 0 keep what freshState left.
    state.maxAsk = kLastExercise;
    state.maxKef = kLastChapter;
    state.curAsk = 1;
    state.curKef = 1;
    for (int chapter = 1; chapter <= kLastChapter; ++chapter) {
        for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
            state.lessonText[chapter][exercise].clear();
        }
    }
    LessonReader reader(state, &report, detector.format());
    for (const std::string_view piece : pieces) reader.feed(piece);
    reader.finish();
    // After finish() the limits become the cursors where the reader stopped, and the cursors go
    // back to 1, which expectSameLoad checks.
    state.maxAsk = state.curAsk;
    state.maxKef = state.curKef;
    state.curAsk = 1;
    state.curKef = 1;
}

// Both states must agree on both limits and on every cell, including row and column 0. The cursors
// must be back at 1 and the two fields that loading never writes must be unchanged; how names the
// way of loading in the failure message.
void expectSameLoad(const TutorState& expected, const TutorState& got, const char* how) {
    FUZZ_CHECK(got.maxKef == expected.maxKef, "%s: maxKef %d, expected %d", how, got.maxKef,
               expected.maxKef);
    FUZZ_CHECK(got.maxAsk == expected.maxAsk, "%s: maxAsk %d, expected %d", how, got.maxAsk,
               expected.maxAsk);
    FUZZ_CHECK(got.curKef == 1 && got.curAsk == 1, "%s: cursors not back to 1", how);
    FUZZ_CHECK(got.seconds == 1234 && got.target == -77, "%s: loading touched other fields", how);
    for (int c = 0; c <= kLastChapter; ++c) {
        for (int e = 0; e <= kLastExercise; ++e) {
            FUZZ_CHECK(got.lessonText[c][e] == expected.lessonText[c][e],
                       "%s: cell %d.%d is \"%s\", expected \"%s\"", how, c, e,
                       printable(got.lessonText[c][e]).c_str(),
                       printable(expected.lessonText[c][e]).c_str());
        }
    }
}

// A pieced report must equal the whole-input report in format, line count, each line-end tally,
// every warning in order and field by field, and sourceLine.
void expectSameReport(const LessonReport& expected, const LessonReport& got, const char* how) {
    FUZZ_CHECK(got.format.encoding == expected.format.encoding &&
                   got.format.byteOrderMark == expected.format.byteOrderMark &&
                   got.format.lineFeedEnds == expected.format.lineFeedEnds,
               "%s: read in another format than whole", how);
    FUZZ_CHECK(got.lines == expected.lines && got.lineEnds.crLf == expected.lineEnds.crLf &&
                   got.lineEnds.cr == expected.lineEnds.cr &&
                   got.lineEnds.lf == expected.lineEnds.lf,
               "%s: %ld lines, read whole %ld, or other line ends", how, got.lines, expected.lines);
    FUZZ_CHECK(got.diagnostics.size() == expected.diagnostics.size(),
               "%s: %zu warnings, read whole %zu", how, got.diagnostics.size(),
               expected.diagnostics.size());
    for (std::size_t i = 0; i < got.diagnostics.size(); ++i) {
        const LessonDiagnostic& a = expected.diagnostics[i];
        const LessonDiagnostic& b = got.diagnostics[i];
        FUZZ_CHECK(a.line == b.line && a.issue == b.issue && a.chapter == b.chapter &&
                       a.exercise == b.exercise && a.other == b.other,
                   "%s: warning %zu is issue %d at line %ld (other %ld), read whole issue %d at "
                   "line %ld (other %ld)",
                   how, i, static_cast<int>(b.issue), b.line, b.other, static_cast<int>(a.issue),
                   a.line, a.other);
    }
    FUZZ_CHECK(got.sourceLine == expected.sourceLine, "%s: source lines differ", how);
}

// Checks one report on its own. Warnings must name lines from 1 to lines, the model's count, in
// non-decreasing order, and each issue kind must carry fields in its range.
void checkReport(const LessonReport& report, long lines) {
    long previous = 1;
    for (const LessonDiagnostic& d : report.diagnostics) {
        FUZZ_CHECK(d.line >= 1 && d.line <= lines, "warning at line %ld of %ld", d.line, lines);
        FUZZ_CHECK(d.line >= previous, "warning at line %ld after one at line %ld", d.line,
                   previous);
        previous = d.line;
        // Issues tied to a cell allow chapter 0 but need an exercise from 1. ChapterOutOfRange
        // must really be outside 0..kLastChapter, LineTooLong must report more than 32766, and
        // LoneLineFeed is allowed only when LF does not end lines and the count is positive.
        switch (d.issue) {
            case LessonIssue::Replaced:
            case LessonIssue::TextNotClosed:
            case LessonIssue::EmptyText:
            case LessonIssue::ChapterZero:
            case LessonIssue::AfterGap:
            case LessonIssue::BeyondLastChapter:
                FUZZ_CHECK(d.chapter >= 0 && d.chapter <= kLastChapter && d.exercise >= 1 &&
                               d.exercise <= kLastExercise,
                           "warning %d names cell %d.%d", static_cast<int>(d.issue), d.chapter,
                           d.exercise);
                break;
            case LessonIssue::ChapterOutOfRange:
                FUZZ_CHECK(d.chapter < 0 || d.chapter > kLastChapter,
                           "chapter %d reported out of range", d.chapter);
                break;
            case LessonIssue::LineTooLong:
                FUZZ_CHECK(d.other > 32766, "line of %ld reported too long", d.other);
                break;
            case LessonIssue::LoneLineFeed:
                FUZZ_CHECK(!report.format.lineFeedEnds && d.other > 0,
                           "%ld lone line feeds reported where LF ends lines: %d", d.other,
                           report.format.lineFeedEnds);
                break;
            default:
                break;
        }
    }
}

// Piece sizes drawn from a generator seeded by the input itself, so that
// every mutation of the input also moves the cuts.
std::vector<std::string_view> inputDrivenPieces(std::string_view bytes) {
    // The seed starts as a hash of all the bytes, each one xored in and then multiplied by a large
    // odd constant, so a change to any byte changes every cut.
    std::uint64_t seed = 14695981039346656037ull;
    for (const char c : bytes) seed = (seed ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::vector<std::string_view> pieces;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Each piece costs one 64-bit linear congruential step. The top four bits give a shift of
        // 0..15, and the size is taken modulo 2^(shift+1)+1, giving 0..2^(shift+1): shift 3 gives
        // 0..16 and shift 15 gives up to 65536.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const unsigned shift = static_cast<unsigned>(seed >> 60);  // sizes up to 64 k
        const std::size_t size = static_cast<std::size_t>((seed >> 20) % ((2ull << shift) + 1));
        // A size of 0 adds an empty piece and leaves at where it was. A size past the end is
        // clamped by substr and by the min below, so the loop ends exactly at bytes.size().
        pieces.push_back(bytes.substr(at, size));  // may be empty
        at += std::min(size, bytes.size() - at);
    }
    return pieces;
}

// Each piece ends with its CR and the rest is pushed last, even when it is empty. "a\r\nb" gives
// "a\r" and "\nb", and an empty input gives one empty piece.
std::vector<std::string_view> piecesAfterEveryCr(std::string_view bytes) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            pieces.push_back(bytes.substr(start, i + 1 - start));
            start = i + 1;
        }
    }
    pieces.push_back(bytes.substr(start));
    return pieces;
}

// One piece per byte, so an empty input gives no pieces at all.
std::vector<std::string_view> singleBytes(std::string_view bytes) {
    std::vector<std::string_view> pieces;
    for (std::size_t i = 0; i < bytes.size(); ++i) pieces.push_back(bytes.substr(i, 1));
    return pieces;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // The model reading comes first; the line count it returns bounds the warnings checked below.
    auto model = freshState();
    const long lines = modelLoad(*model, bytes);

    auto plain = freshState();
    // A load without a report must leave a table in which tableFault finds nothing, and the same
    // table as the model.
    loadLessonBytes(*plain, bytes);
    const std::string fault = tableFault(*plain);
    FUZZ_CHECK(fault.empty(), "%s", fault.c_str());
    expectSameLoad(*model, *plain, "plain loading");

    auto reported = freshState();
    LessonReport report;
    // A second load with a report must give the same table, and the reader's line count must equal
    // the model's.
    loadLessonBytes(*reported, bytes, &report);
    expectSameLoad(*model, *reported, "loading with a report");
    checkReport(report, lines);
    FUZZ_CHECK(report.lines == lines, "the reader split %ld lines, the model %ld", report.lines,
               lines);

    struct Cut {
        const char* how;
        std::vector<std::string_view> pieces;
    };
    std::vector<Cut> cuts;
    // Each cut loads into a fresh state and is compared both to the model and to the whole-input
    // report. Byte by byte is used only up to 1024 bytes, since it makes one piece per byte.
    cuts.push_back({"cut after every CR", piecesAfterEveryCr(bytes)});
    cuts.push_back({"cut where the input says", inputDrivenPieces(bytes)});
    if (size <= 1024) cuts.push_back({"byte by byte", singleBytes(bytes)});
    for (const Cut& cut : cuts) {
        auto pieced = freshState();
        LessonReport piecedReport;
        loadInPieces(*pieced, cut.pieces, piecedReport);
        expectSameLoad(*model, *pieced, cut.how);
        expectSameReport(report, piecedReport, cut.how);
    }
    return 0;
}
