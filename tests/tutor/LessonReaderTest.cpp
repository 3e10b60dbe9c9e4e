// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TemporaryFolder.h"

#include "tutor/Codepage1253.h"
#include "tutor/LessonEncoding.h"
#include "tutor/LessonReader.h"

using namespace daktylo;
using namespace std::string_literals;

namespace {

using Cells = std::map<std::string, std::u16string>;

// Every filled cell of the table, keyed "chapter.exercise".
Cells cellsOf(const TutorState& state) {
    // Walks the whole table, chapter 0 to kLastChapter and exercise 0 to kLastExercise, so row and
    // column 0 are included; a cell holding an empty text cannot be told from an unfilled one.
    Cells cells;
    for (int c = 0; c <= kLastChapter; ++c) {
        for (int e = 0; e <= kLastExercise; ++e) {
            if (!state.lessonText[c][e].empty()) {
                // Keys read "chapter.exercise", e.g. "2.1"; only equality is tested, so the map's
                // string order, which puts "10.1" before "2.1", does not matter.
                cells[std::to_string(c) + "." + std::to_string(e)] = state.lessonText[c][e];
            }
        }
    }
    return cells;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps CR LF pairs as bytes; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lesson text is written here in UTF-8 for legibility and turned into the
// code page 1253 bytes of a real lesson file (Greek letters only).
std::string cp1253(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // Bytes below 0x80 are copied as they are, so the # separators, digits and CR LF pass
        // unchanged.
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            continue;
        }
        // Decodes a two-byte UTF-8 sequence from the low five bits of the lead and the low six of
        // the next byte; for "α", CE B1 gives (0x0E << 6) | 0x31 = 0x3B1.
        const char32_t cp = ((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        // Searches the high bytes for the one code page 1253 maps to that character; a character
        // with no such byte adds nothing to the output.
        for (int byte = 0x80; byte < 0x100; ++byte) {
            if (cp1253ToUnicode(static_cast<unsigned char>(byte)) == cp) {
                out.push_back(static_cast<char>(byte));
                break;
            }
        }
    }
    return out;
}

// A fresh state and its report, kept together so load() can hand back both from one call.
struct Loaded {
    std::unique_ptr<TutorState> state = std::make_unique<TutorState>();
    LessonReport report;
};

// Reads the bytes in one call through loadLessonBytes, the whole load that piecewise and file
// readings are compared against.
Loaded load(std::string_view bytes) {
    Loaded loaded;
    loadLessonBytes(*loaded.state, bytes, &loaded.report);
    return loaded;
}

}  // namespace

// maxKef and maxAsk end as the chapter and exercise of the last cell stored, here 3.1, while
// curKef and curAsk are set back to 1; the edge cases below show the same pairing, or 1 and 1 when
// nothing is stored.
TEST(LessonReader, workedExample_givesItsTableAndCounts) {
    TutorState state;
    const auto outcome = loadLessons(state, DAKTYLO_TEST_DATA "/worked_example.dat");
    EXPECT_EQ(outcome.problem, LoadProblem::None);
    const Cells expected = {
        {"1.1", u"ασδφ γηξκ"}, {"1.2", u"ασδφ λκξ"}, {"1.3", u"δσα κλξ"},
        {"2.1", u"ερτυ θιοπ"}, {"2.2", u"ρρρ τττ"},  {"3.1", u"ζχψ ωβν"},
    };
    EXPECT_EQ(cellsOf(state), expected);
    EXPECT_EQ(state.maxKef, 3);
    EXPECT_EQ(state.maxAsk, 1);
    EXPECT_EQ(state.curKef, 1);
    EXPECT_EQ(state.curAsk, 1);
}

// Bytes split into pieces of 1 to 64 are fed to one LessonReader; finish() then ends the last
// line, and the cells must match the whole load.
TEST(LessonReader, workedExample_sameTableWhateverPiecesTheBytesArriveIn) {
    const std::string bytes = readFile(DAKTYLO_TEST_DATA "/worked_example.dat");
    const Loaded whole = load(bytes);
    for (std::size_t piece : {1u, 2u, 3u, 7u, 64u}) {
        TutorState state;
        // Counts are set by hand before the reader runs; only the cells are compared afterwards,
        // so what the reader leaves in the counts is not checked here.
        state.maxAsk = 30;
        state.maxKef = 20;
        state.curAsk = state.curKef = 1;
        LessonReader reader(state, nullptr);
        // The last piece may be shorter; substr stops at the end of the bytes.
        for (std::size_t at = 0; at < bytes.size(); at += piece) {
            reader.feed(std::string_view(bytes).substr(at, piece));
        }
        reader.finish();
        EXPECT_EQ(cellsOf(state), cellsOf(*whole.state)) << "pieces of " << piece;
    }
}

// The tutor's reading decodes a cell once per piece, from the last line that
// stored it: a file refilling the same cells must still end with the last
// texts, however its lines and their pairs CR LF fall across pieces.
TEST(LessonReader, refilledCells_keepTheLastTextWhateverPiecesTheBytesArriveIn) {
    // Forty blocks each refilling cells 2.1 to 2.3; the empty line after each block starts the
    // numbering over at 1, and every third block adds a fourth field, which is ignored.
    std::string utf8;
    for (int block = 1; block <= 40; ++block) {
        for (int exercise = 1; exercise <= 3; ++exercise) {
            utf8 += "2#1#λέξη " + std::to_string(block) + "." + std::to_string(exercise) +
                    (block % 3 == 0 ? "#σχόλιο#" : "#") + "\r\n";
        }
        utf8 += "\r\n";
    }
    const Cells last = {{"2.1", u"λέξη 40.1"}, {"2.2", u"λέξη 40.2"}, {"2.3", u"λέξη 40.3"}};
    // The same text as code page 1253 bytes and as UTF-8 bytes, each loaded whole and then in
    // pieces of every listed size.
    for (const std::string& bytes : {cp1253(utf8), utf8}) {
        EXPECT_EQ(cellsOf(*load(bytes).state), last);
        for (std::size_t piece : {1u, 2u, 5u, 23u, 64u, 1000u}) {
            TutorState state;
            state.maxAsk = 30;
            state.maxKef = 20;
            state.curAsk = state.curKef = 1;
            // The format is settled from all the bytes and handed to the reader, since a reader
            // fed piece by piece sees only part of the file at a time.
            LessonReader reader(state, nullptr, detectLessonFormat(bytes));
            // One buffer for every piece, as when reading a file.
            std::string buffer;
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                // Overwriting one buffer means a reader that kept a view into an earlier piece
                // instead of copying it would read the new bytes and store wrong text.
                buffer.assign(bytes, at, piece);
                reader.feed(buffer);
            }
            reader.finish();
            EXPECT_EQ(cellsOf(state), last)
                << "pieces of " << piece << ", " << bytes.size() << " bytes";
        }
    }
}

// One edge case: its name, the lesson text written in UTF-8, and the cells and counts it should
// load to.
struct ReaderCase {
    const char* name;
    std::string bytes;  // UTF-8 here, converted to code page 1253
    Cells cells;
    int maxKef;
    int maxAsk;
};
// By name: gtest would otherwise dump its raw bytes, uninitialised ones included.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// Parameterised by ReaderCase; each value is named for gtest by the lambda given to
// INSTANTIATE_TEST_SUITE_P.
class LessonReaderCases : public ::testing::TestWithParam<ReaderCase> {};

// The rows show the rules: a line is stored only when its flag rounds to 1, an empty line ends a
// block and restarts the exercise number while a line of blanks does not, lines with other flags
// use no number, an empty or unclosed text uses one up, and chapter 20 or a thirtieth line in a
// block ends the reading.
TEST_P(LessonReaderCases, loadsWhatTheReadingRulesSay) {
    const ReaderCase& c = GetParam();
    const Loaded loaded = load(cp1253(c.bytes));
    EXPECT_EQ(cellsOf(*loaded.state), c.cells);
    EXPECT_EQ(loaded.state->maxKef, c.maxKef);
    EXPECT_EQ(loaded.state->maxAsk, c.maxAsk);
    // Whatever the file, the current chapter and exercise are left at 1.
    EXPECT_EQ(loaded.state->curKef, 1);
    EXPECT_EQ(loaded.state->curAsk, 1);
}

namespace {

// Thirty accepted lines of one chapter without an empty line, texts "x1" to "x30", filling
// exercises 1 to 30.
std::string block30(int chapter) {
    std::string s;
    for (int i = 1; i <= 30; ++i)
        s += std::to_string(chapter) + "#1#x" + std::to_string(i) + "#\r\n";
    return s;
}

// The cells block30 fills; each digit is widened from char to char16_t, which is exact for ASCII
// digits.
Cells cells30(int chapter) {
    Cells c;
    for (int i = 1; i <= 30; ++i) {
        std::u16string text = u"x";
        for (char d : std::to_string(i)) text.push_back(static_cast<char16_t>(d));
        c[std::to_string(chapter) + "." + std::to_string(i)] = text;
    }
    return c;
}

}  // namespace

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, LessonReaderCases,
    ::testing::Values(
        ReaderCase{"emptyFile", "", {}, 1, 1},
        ReaderCase{"noAcceptedLine", "τίτλος\r\n1#0#α#\r\n", {}, 1, 1},
        ReaderCase{"blankLineDoesNotEndBlock",
                   "1#1#α#\r\n   \r\n1#1#β#\r\n",
                   {{"1.1", u"α"}, {"1.2", u"β"}}, 1, 2},
        ReaderCase{"emptyLinesInARowActAsOne",
                   "1#1#α#\r\n\r\n\r\n\r\n2#1#β#\r\n",
                   {{"1.1", u"α"}, {"2.1", u"β"}}, 2, 1},
        ReaderCase{"flagsOtherThanOneLeaveNoGap",
                   "1#1#α#\r\n1#0#χ#\r\n1#2#χ#\r\n1#-1#χ#\r\n1#1#β#\r\n",
                   {{"1.1", u"α"}, {"1.2", u"β"}}, 1, 2},
        ReaderCase{"flagWithBlanksOrPlusCountsAsOne",
                   "1# 1 #α#\r\n1#+1#β#\r\n1#1.4#γ#\r\n1#0.5#χ#\r\n",
                   {{"1.1", u"α"}, {"1.2", u"β"}, {"1.3", u"γ"}}, 1, 3},
        ReaderCase{"unclosedOrEmptyTextUsesUpTheNumber",
                   "5#1#abc\r\n5#1##\r\n5#1#d#\r\n",
                   {{"5.3", u"d"}}, 5, 3},
        ReaderCase{"fieldsAfterTheThirdIgnored", "4#1#abc#xyz#\r\n", {{"4.1", u"abc"}}, 4, 1},
        ReaderCase{"blanksAroundNumbersSkippedInTextKept",
                   "  2 #  1  # α β #\r\n", {{"2.1", u" α β "}}, 2, 1},
        ReaderCase{"twoBlocksWithoutEmptyLineRunOn",
                   "1#1#α#\r\n2#1#β#\r\n", {{"1.1", u"α"}, {"2.2", u"β"}}, 2, 2},
        ReaderCase{"laterLineReplacesSameCell",
                   "1#1#α#\r\n\r\n1#1#β#\r\n", {{"1.1", u"β"}}, 1, 1},
        ReaderCase{"chapterTwentyStopsTheReading",
                   "20#1#α#\r\n20#1#β#\r\n\r\n1#1#γ#\r\n", {{"20.1", u"α"}}, 20, 1},
        ReaderCase{"thirtyLinesEndTheReading", block30(2) + "2#1#no#\r\n\r\n3#1#no#\r\n",
                   cells30(2), 2, 30},
        ReaderCase{"chapterZeroStoredAndCountedAsLast",
                   "1#1#α#\r\n\r\n0#1#β#\r\n", {{"1.1", u"α"}, {"0.1", u"β"}}, 0, 1},
        ReaderCase{"skippedLineMayCarryAnyChapter", "99#0#α#\r\n-5#7#β#\r\n1#1#γ#\r\n",
                   {{"1.1", u"γ"}}, 1, 1},
        ReaderCase{"withoutAnyCrEachLineFeedEndsALine", "1#1#α#\n1#1#β#\n\n2#1#γ#\n",
                   {{"1.1", u"α"}, {"1.2", u"β"}, {"2.1", u"γ"}}, 2, 1},
        ReaderCase{"withACrALoneLineFeedIsACharacter", "1#1#α\nβ#\n1#1#γ#\r\n1#1#δ#",
                   {{"1.1", u"α\nβ"}, {"1.2", u"δ"}}, 1, 2},
        ReaderCase{"carriageReturnAloneEndsALine", "1#1#α#\r1#1#β#\r",
                   {{"1.1", u"α"}, {"1.2", u"β"}}, 1, 2},
        ReaderCase{"lastLineWithoutLineEnd", "1#1#α#\r\n1#1#β#", {{"1.1", u"α"}, {"1.2", u"β"}},
                   1, 2},
        ReaderCase{"headingLineSkipped", "Κεφάλαιο 1: τα πρώτα γράμματα\r\n1#1#α#\r\n",
                   {{"1.1", u"α"}}, 1, 1},
        ReaderCase{"malformedNumberSkipsTheLine",
                   "1#1#α#\r\n1x#1#χ#\r\n#1#χ#\r\n1##χ#\r\n40000#1#χ#\r\n1#1#β#\r\n",
                   {{"1.1", u"α"}, {"1.2", u"β"}}, 1, 2},
        ReaderCase{"chapterOutsideTableSkipped", "21#1#χ#\r\n-1#1#χ#\r\n3#1#α#\r\n",
                   {{"3.1", u"α"}}, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(LessonReader, overLongLineIsSkippedAndTheNextOneRead) {
    std::string bytes = "1#1#" + std::string(32763, 'a') + "#\r\n";  // 32768 characters
    bytes += "1#1#" + std::string(32761, 'b') + "#\r\n";             // 32766: still fine
    const Loaded loaded = load(bytes);
    EXPECT_TRUE(loaded.state->lessonText[1][1].starts_with(u"bbb"));
    EXPECT_EQ(loaded.state->lessonText[1][1].size(), 32761u);
    ASSERT_EQ(loaded.report.diagnostics.size(), 1u);
    EXPECT_EQ(loaded.report.diagnostics[0].issue, LessonIssue::LineTooLong);
    EXPECT_EQ(loaded.report.diagnostics[0].line, 1);
}

TEST(LessonReader, decodesCodePage1253AndMarksItsHoles) {
    // Three bytes become U+FFFD, yet the report holds one UndefinedByte diagnostic for the line.
    const Loaded loaded = load("1#1#\xE1\xDC\xF2\xFE\xD3\xA2 \x81\xAA\xFF#\r\n");
    EXPECT_EQ(loaded.state->lessonText[1][1], u"αάςώΣΆ \uFFFD\uFFFD\uFFFD");
    ASSERT_EQ(loaded.report.diagnostics.size(), 1u);
    EXPECT_EQ(loaded.report.diagnostics[0].issue, LessonIssue::UndefinedByte);
}

TEST(LessonReader, faultyFile_reportsEachFaultAtItsLine) {
    TutorState state;
    LessonReport report;
    loadLessons(state, DAKTYLO_TEST_DATA "/faulty.dat", &report);
    // Pairs of line and kind, so one comparison checks both and their order.
    std::vector<std::pair<long, LessonIssue>> seen;
    for (const auto& d : report.diagnostics) seen.emplace_back(d.line, d.issue);
    // clang-format off
    const std::vector<std::pair<long, LessonIssue>> expected = {
        {1, LessonIssue::BadChapterNumber}, {3, LessonIssue::BadFlagNumber},
        {4, LessonIssue::ChapterOutOfRange}, {5, LessonIssue::TextNotClosed},
        {6, LessonIssue::UndefinedByte},    {6, LessonIssue::AfterGap},
        {8, LessonIssue::BeyondLastChapter},
    };
    // clang-format on
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(state.maxKef, 2);
}

TEST(LessonReader, linesAfterTheStopAreReportedWithTheStoppingLine) {
    const Loaded loaded = load("20#1#α#\r\n\r\n1#1#β#\r\nheading\r\n");
    ASSERT_EQ(loaded.report.diagnostics.size(), 2u);
    for (const auto& d : loaded.report.diagnostics) {
        EXPECT_EQ(d.issue, LessonIssue::IgnoredAfterStop);
        EXPECT_EQ(d.other, 1);
    }
}

// A failed load clears cells left from before, here 4.2, and sets both counts to 1.
TEST(LessonReader, missingOrUnreadableFileLeavesAnEmptyTableAndCountsOfOne) {
    TutorState state;
    state.lessonText[4][2] = u"left over";
    const auto missing = loadLessons(state, DAKTYLO_TEST_DATA "/no_such_file.dat");
    EXPECT_EQ(missing.problem, LoadProblem::Missing);
    EXPECT_TRUE(cellsOf(state).empty());
    EXPECT_EQ(state.maxKef, 1);
    EXPECT_EQ(state.maxAsk, 1);

    // The same state again; a folder path fails as NotAFile, with the counts reset as before.
    const auto directory = loadLessons(state, DAKTYLO_TEST_DATA);
    EXPECT_EQ(directory.problem, LoadProblem::NotAFile);
    EXPECT_EQ(state.maxKef, 1);
}

struct NumberCase {
    std::u16string_view text;
    std::optional<std::int16_t> value;
};

// Fields may carry blanks, a sign and a decimal part; halves round to the even neighbour (1.5 and
// 2.5 give 2, 0.5 gives 0, -1.5 gives -2), others to the nearest, and the result must fit int16:
// 32767.5 rounds to 32768 and fails, -32768.5 rounds to -32768 and fits.
TEST(LessonReader, numericFields) {
    // clang-format off
    const NumberCase cases[] = {
        {u"1", 1},         {u" 1 ", 1},      {u"\t7\t", 7},      {u"+1", 1},
        {u"-3", -3},       {u"007", 7},      {u"1.5", 2},        {u"2.5", 2},
        {u"0.5", 0},       {u"-1.5", -2},    {u"2.5000001", 3},  {u"2.4999999", 2},
        {u".5", 0},        {u"1.", 1},       {u"32767", 32767},  {u"-32768", -32768},
        {u"32767.4", 32767}, {u"-32768.5", -32768},
        {u"32768", std::nullopt},   {u"32767.5", std::nullopt}, {u"99999999999", std::nullopt},
        {u"", std::nullopt},        {u"  ", std::nullopt},      {u"1a", std::nullopt},
        {u"a1", std::nullopt},      {u"1 2", std::nullopt},     {u"1,5", std::nullopt},
        {u"1e2", std::nullopt},     {u".", std::nullopt},       {u"+", std::nullopt},
        {u"- 1", std::nullopt},     {u"0x10", std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) {
        // The message gives the case's index, found by pointer difference from the array's start,
        // because a u16string_view cannot be streamed into gtest's message.
        EXPECT_EQ(lessonNumber(c.text), c.value)
            << "field of " << c.text.size() << " characters, case " << (&c - cases);
    }
}

// A byte string and the encoding, byte order mark and line-end choice that detection should settle
// on for it.
struct FormatCase {
    const char* name;
    std::string bytes;
    LessonEncoding encoding;
    bool byteOrderMark;
    bool lineFeedEnds;
};

// The whole file decides, however its bytes arrive.
TEST(LessonFormat, isSettledByTheWholeFile) {
    // clang-format off
    const FormatCase cases[] = {
        {"empty", "", LessonEncoding::Cp1253, false, true},
        {"ASCII with CR LF", "1#1#a#\r\n", LessonEncoding::Cp1253, false, false},
        {"Greek in code page 1253", "1#1#\xE1\xE2#\n", LessonEncoding::Cp1253, false, true},
        {"Greek in UTF-8", "1#1#\xCE\xB1#\r\n", LessonEncoding::Utf8, false, false},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" "1#1#a#\n", LessonEncoding::Utf8, true, true},
        {"a mark alone", "\xEF\xBB\xBF", LessonEncoding::Utf8, true, true},
        {"a mark later is a character", "1\xEF\xBB\xBF", LessonEncoding::Utf8, false, true},
        {"UTF-8 but for its last byte", "\xCE\xB1\xCE\xB1\xE1", LessonEncoding::Cp1253, false, true},
        {"a cut sequence at the end", "\xCE\xB1\xCE", LessonEncoding::Cp1253, false, true},
        {"a mark before what is no UTF-8", "\xEF\xBB\xBF\xE1", LessonEncoding::Cp1253, false, true},
        {"overlong NUL", "\xC0\x80", LessonEncoding::Cp1253, false, true},
        {"overlong slash", "\xE0\x80\xAF", LessonEncoding::Cp1253, false, true},
        {"surrogate", "\xED\xA0\x80", LessonEncoding::Cp1253, false, true},
        {"above U+10FFFF", "\xF4\x90\x80\x80", LessonEncoding::Cp1253, false, true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", LessonEncoding::Utf8, false, true},
        {"a lone CR among LFs", "a\nb\rc\n", LessonEncoding::Cp1253, false, false},
        {"UTF-16LE mark alone", "\xFF\xFE", LessonEncoding::Utf16Le, true, true},
        {"UTF-16LE with CR", "\xFF\xFE" "a\0\r\0\n\0"s, LessonEncoding::Utf16Le, true, false},
        {"UTF-16BE with CR", "\xFE\xFF" "\0a\0\r\0\n"s, LessonEncoding::Utf16Be, true, false},
        {"UTF-16LE: 0D in a unit is no CR", "\xFF\xFE" "\x0D\x41\0\x0D\n\0"s,
         LessonEncoding::Utf16Le, true, true},
        {"UTF-16BE: 0D at an odd place is no CR", "\xFE\xFF" "\x0D\0\0\n"s,
         LessonEncoding::Utf16Be, true, true},
        {"FF alone is no mark", "\xFF", LessonEncoding::Cp1253, false, true},
        {"a mark later is no mark", "a\xFF\xFE", LessonEncoding::Cp1253, false, true},
        {"ISO-8859-7: its Ά", "\xB6\xEB\xF6\xE1\r\n", LessonEncoding::Iso8859_7, false, false},
        {"ISO-8859-7: more Ά of its own than of 1253", "\xB6\xA2\xB6", LessonEncoding::Iso8859_7,
         false, true},
        {"as many of each: code page 1253", "\xB6\xA2", LessonEncoding::Cp1253, false, true},
        {"a byte 0x80..0x9F: code page 1253", "\xB6\xB6\x96", LessonEncoding::Cp1253, false, true},
        {"Ά of 1253 alone", "\xA2\xEB\xF6\xE1", LessonEncoding::Cp1253, false, true},
    };
    // clang-format on
    for (const FormatCase& c : cases) {
        // Each case is fed once whole, in a piece one byte longer than the bytes, and once byte by
        // byte, and both must give the same format; for the empty string nothing is fed at all.
        for (const std::size_t piece : {c.bytes.size() + 1, std::size_t{1}}) {
            LessonFormatDetector detector;
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
                detector.feed(std::string_view(c.bytes).substr(at, piece));
            }
            const LessonFormat format = detector.format();
            EXPECT_EQ(format.encoding, c.encoding) << c.name << ", pieces of " << piece;
            EXPECT_EQ(format.byteOrderMark, c.byteOrderMark) << c.name << ", pieces of " << piece;
            EXPECT_EQ(format.lineFeedEnds, c.lineFeedEnds) << c.name << ", pieces of " << piece;
        }
    }
}

// other holds the line's length in characters: 4 + 32762 + 1 = 32767 for the longer line, one more
// than fits.
TEST(LessonReader, utf8LineLengthCountsCharactersNotBytes) {
    // 32766 characters in 65522 bytes are a line that fits; one more is not.
    std::string alphas;
    for (int i = 0; i < 32761; ++i) alphas += "\xCE\xB1";
    const Loaded fits = load("1#1#" + alphas + "#\n");
    EXPECT_EQ(fits.state->lessonText[1][1].size(), 32761u);
    EXPECT_TRUE(fits.report.diagnostics.empty());

    const Loaded tooLong = load("1#1#" + alphas + "\xCE\xB1#\n1#1#ok#\n");
    // The over-long line is skipped without using an exercise number, so the next line fills cell
    // 1.1.
    EXPECT_EQ(tooLong.state->lessonText[1][1], u"ok");
    ASSERT_EQ(tooLong.report.diagnostics.size(), 1u);
    EXPECT_EQ(tooLong.report.diagnostics[0].issue, LessonIssue::LineTooLong);
    EXPECT_EQ(tooLong.report.diagnostics[0].other, 32767);
}

TEST(LessonReader, utf8OutsideTheBmpIsOneReplacementCharacter) {
    // A four-byte sequence gives one U+FFFD between α and β, not a surrogate pair, along with one
    // UnsupportedCharacter diagnostic.
    const Loaded loaded = load("1#1#\xCE\xB1\xF0\x9F\x98\x80\xCE\xB2#\n");
    EXPECT_EQ(loaded.state->lessonText[1][1], u"α\uFFFDβ");
    ASSERT_EQ(loaded.report.diagnostics.size(), 1u);
    EXPECT_EQ(loaded.report.diagnostics[0].issue, LessonIssue::UnsupportedCharacter);
}

// Only a file changed between its two readings holds what is no UTF-8 in a
// file read as UTF-8: it must still give one unit per lead byte, no more.
TEST(Utf8, brokenSequencesGiveOneReplacementPerLeadByteAndNothingPerStray) {
    // Traced: "a"; the stray 0x80 gives nothing; lead CE cut short by E2 gives one U+FFFD; E2 82
    // cut short by "z" gives one; "z"; the overlong lead C0 with AF gives one; the lone F5 gives
    // one.
    const std::string bytes = "a\x80\xCE\xE2\x82z\xC0\xAF\xF5";
    // Sized to the byte count, an upper bound for this input; decodeUtf8 returns how many units it
    // wrote, and the string is cut to that.
    std::u16string out(bytes.size(), u'\0');
    bool replaced = false;
    out.resize(decodeUtf8(bytes, out.data(), replaced));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(out, u"a\uFFFD\uFFFDz\uFFFD\uFFFD");
    // utf8Length must foresee the same count from the bytes alone, six here.
    EXPECT_EQ(out.size(), utf8Length(bytes));
}

namespace {

// Writes the byte order mark, then each code unit as two bytes, low byte first for little endian;
// a surrogate pair or lone surrogate in the text passes through as the units it is.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// One editor's saving: the bytes, the encoding the report should detect, the cells, and the issues
// in report order.
struct EditorCase {
    const char* name;
    std::string bytes;
    LessonEncoding encoding;
    Cells cells;
    std::vector<LessonIssue> issues;
};
void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.name; }

class SavedByAnyEditor : public ::testing::TestWithParam<EditorCase> {};

}  // namespace

// What each editor's saving gives: the characters a keyboard types.
TEST_P(SavedByAnyEditor, loadsTheTextAsTyped) {
    const EditorCase& c = GetParam();
    const Loaded loaded = load(c.bytes);
    // The detected format is kept in the report, so only the reporting load can check it.
    EXPECT_EQ(loaded.report.format.encoding, c.encoding);
    EXPECT_EQ(cellsOf(*loaded.state), c.cells);
    std::vector<LessonIssue> issues;
    for (const auto& d : loaded.report.diagnostics) issues.push_back(d.issue);
    EXPECT_EQ(issues, c.issues);
    // The tutor's own reading, without a report, stores the same.
    TutorState plain;
    loadLessonBytes(plain, c.bytes);
    EXPECT_EQ(cellsOf(plain), c.cells);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Encodings, SavedByAnyEditor,
    ::testing::Values(
        EditorCase{"notepadUnicodeIsUtf16Le",
                   utf16(u"1#1#Άσκηση ΐ«»#\r\n1#1#abc#\r\n\r\n2#1#ωχ#", false),
                   LessonEncoding::Utf16Le,
                   {{"1.1", u"Άσκηση ΐ«»"}, {"1.2", u"abc"}, {"2.1", u"ωχ"}}, {}},
        EditorCase{"utf16BeWithLineFeeds", utf16(u"1#1#Άσκηση#\n1#1#β#\n", true),
                   LessonEncoding::Utf16Be, {{"1.1", u"Άσκηση"}, {"1.2", u"β"}}, {}},
        EditorCase{"utf16OutsideTheBmpAndHalfCharacters",
                   utf16(u"1#1#α\U0001F600β#\n1#1#\xD800γ#\n", false) + "#",
                   LessonEncoding::Utf16Le,
                   {{"1.1", u"α\uFFFDβ"}, {"1.2", u"\uFFFDγ"}},
                   {LessonIssue::UnsupportedCharacter, LessonIssue::UnsupportedCharacter,
                    LessonIssue::UnsupportedCharacter}},
        EditorCase{"isoWithAlphaTonos",
                   // Άρης ’Αλφα, ΅: bytes that 1253 reads as ¶, Ά and µ.
                   "1#1#\xB6\xF1\xE7\xF2 \xA2\xC1\xEB\xF6\xE1 \xB5#\r\n1#1#\xB6\xB8\xB9#\r\n",
                   LessonEncoding::Iso8859_7,
                   {{"1.1", u"Άρης ’Αλφα ΅"}, {"1.2", u"ΆΈΉ"}}, {}},
        EditorCase{"theSameBytesWithADashOf1253",
                   "1#1#\xB6\xF1\xE7\xF2 \xA2\xC1\xEB\xF6\xE1 \xB5 \x96#\r\n1#1#\xB6\xB8\xB9#\r\n",
                   LessonEncoding::Cp1253,
                   {{"1.1", u"¶ρης ΆΑλφα µ –"}, {"1.2", u"¶ΈΉ"}}, {}},
        EditorCase{"isoHoles", "1#1#\xB6\xAE\xD2#\r\n", LessonEncoding::Iso8859_7,
                   {{"1.1", u"Ά\uFFFD\uFFFD"}}, {LessonIssue::UndefinedByte}},
        EditorCase{"decomposedGreek",
                   "1#1#α\xCC\x81 ε\xCC\x81 η\xCC\x81 ι\xCC\x81 ο\xCC\x81 υ\xCC\x81 ω\xCC\x81#\n"
                   "1#1#Α\xCC\x81Ε\xCC\x81Η\xCC\x81Ι\xCC\x81Ο\xCC\x81Υ\xCC\x81Ω\xCC\x81#\n"
                   "1#1#ι\xCC\x88 υ\xCC\x88 Ι\xCC\x88 Υ\xCC\x88#\n"
                   "1#1#ι\xCC\x88\xCC\x81 ι\xCC\x81\xCC\x88 υ\xCC\x88\xCC\x81 υ\xCD\x84 ϊ\xCC\x81#\n",
                   LessonEncoding::Utf8,
                   {{"1.1", u"ά έ ή ί ό ύ ώ"}, {"1.2", u"ΆΈΉΊΌΎΏ"}, {"1.3", u"ϊ ϋ Ϊ Ϋ"},
                    {"1.4", u"ΐ ΐ ΰ ΰ ΐ"}}, {}},
        EditorCase{"decomposedLatin",
                   "1#1#cafe\xCC\x81 nai\xCC\x88ve E\xCC\x81 Y\xCC\x88 y\xCC\x81#\n",
                   LessonEncoding::Utf8, {{"1.1", u"café naïve É Ÿ ý"}}, {}},
        EditorCase{"decomposedInUtf16", utf16(u"1#1#ο\u0301μως#\r\n", false),
                   LessonEncoding::Utf16Le, {{"1.1", u"όμως"}}, {}},
        EditorCase{"decomposedInUtf16Be", utf16(u"1#1#ο\u0301μως και ι\u0308#", true),
                   LessonEncoding::Utf16Be, {{"1.1", u"όμως και ϊ"}}, {}},
        EditorCase{"marksThatComposeWithNothing",
                   // At the start, on a letter without such a character, a grave.
                   "1#1#\xCC\x81\xCE\xB1#\n1#1#ε\xCC\x88#\n1#1#α\xCC\x80 ά#\n1#1#\xCE\xAC\xCC\x81#\n",
                   LessonEncoding::Utf8,
                   {{"1.1", u"\u0301α"}, {"1.2", u"ε\u0308"}, {"1.3", u"α\u0300 ά"},
                    {"1.4", u"ά\u0301"}},
                   {LessonIssue::UncomposedMark, LessonIssue::UncomposedMark,
                    LessonIssue::UncomposedMark, LessonIssue::UncomposedMark}},
        EditorCase{"aMarkOutsideTheTextIsNoExercisesConcern",
                   "1\xCC\x81#1#a#\n1#1#b#\xCC\x81\n", LessonEncoding::Utf8, {{"1.1", u"b"}},
                   {LessonIssue::BadChapterNumber}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

namespace {

// One large-file case: its name, its bytes, and the encoding that both whole and file reading
// should settle on.
struct LargeFileCase {
    const char* name;
    std::string bytes;
    LessonEncoding encoding;
};
void PrintTo(const LargeFileCase& c, std::ostream* os) { *os << c.name; }

// More than the reader's piece of 256 KB, its exercises in 8-bit Greek.
std::string largeFile(std::string_view early, std::string_view late, bool stopEarly = false) {
    // Exercise 1.1 holds the early text; with stopEarly a chapter-20 line follows and ends the
    // reading there, so everything after it counts only for the encoding.
    std::string bytes = "1#1#" + std::string(early) + "#\r\n";
    if (stopEarly) bytes += "20#1#stop#\r\n";
    // Appends until past 300 KB; each chunk begins with an empty line, so every chunk refills cell
    // 3.1 instead of counting exercises up.
    while (bytes.size() < 300 * 1024) {
        bytes += "\r\n3#1#\xE1\xE2\xE3 " + std::string(late) + "#\r\n";
    }
    return bytes;
}

class LargeFile : public ::testing::TestWithParam<LargeFileCase> {};

}  // namespace

// Read from a file in pieces, a file gives what its bytes give read whole:
// an 8-bit file is read on as code page 1253 while the rest is looked at,
// and again should the rest make it ISO-8859-7.
TEST_P(LargeFile, readsAsTheWholeFileSays) {
    const LargeFileCase& c = GetParam();
    const daktylo::testing::TemporaryFolder folder("large");
    const std::string path = (folder / "velkano.dat").string();
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before loadLessons opens it.
    std::ofstream(path, std::ios::binary) << c.bytes;

    const Loaded whole = load(c.bytes);
    Loaded read;
    // Every figure of the file reading must match the whole load: encoding, cells, counts, number
    // of diagnostics and of lines.
    ASSERT_EQ(loadLessons(*read.state, path, &read.report).problem, LoadProblem::None);
    EXPECT_EQ(read.report.format.encoding, c.encoding);
    EXPECT_EQ(whole.report.format.encoding, c.encoding);
    EXPECT_EQ(cellsOf(*read.state), cellsOf(*whole.state));
    EXPECT_EQ(read.state->maxKef, whole.state->maxKef);
    EXPECT_EQ(read.state->maxAsk, whole.state->maxAsk);
    EXPECT_EQ(read.report.diagnostics.size(), whole.report.diagnostics.size());
    EXPECT_EQ(read.report.lines, whole.report.lines);

    // A third reading, without a report, must store the same cells.
    TutorState plain;
    ASSERT_EQ(loadLessons(plain, path).problem, LoadProblem::None);
    EXPECT_EQ(cellsOf(plain), cellsOf(*whole.state));
}

// The cases place the bytes that settle the encoding early, only past the first piece, only after
// the reading stopped, or as a single byte after 300 KB, which by its name makes the file code
// page 1253.
INSTANTIATE_TEST_SUITE_P(
    Pieces, LargeFile,
    ::testing::Values(LargeFileCase{"isoThroughout", largeFile("\xB6\xEB\xF6\xE1", "\xB6"),
                                    LessonEncoding::Iso8859_7},
                      LargeFileCase{"isoOnlyPastTheFirstPiece", largeFile("\xB6", "\xB6\xB6"),
                                    LessonEncoding::Iso8859_7},
                      LargeFileCase{"isoOnlyAfterTheReadingStopped",
                                    largeFile("\xB6", "\xB6\xB6", true), LessonEncoding::Iso8859_7},
                      LargeFileCase{"cp1253Throughout", largeFile("\xA2\xEB\xF6\xE1", "\xA2"),
                                    LessonEncoding::Cp1253},
                      LargeFileCase{"cp1253ByADashAtTheEnd", largeFile("\xB6", "\xB6") + "\x96",
                                    LessonEncoding::Cp1253}),
    [](const auto& info) { return std::string(info.param.name); });
