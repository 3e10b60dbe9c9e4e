// SPDX-License-Identifier: GPL-3.0-or-later
//
// Lesson files that a learner's machine may really hold in the lesson's
// place. Each case puts one in a folder as "velkano.dat" and loads it the way
// the tutor does (loadLanguage), and once more with the authors' report. What
// can be loaded is loaded, the report warns where it should, a file that
// cannot be read is recorded as such and leaves an empty table, and the
// record keeps every promise of loading; nothing crashes or hangs.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "LessonModel.h"
#include "TemporaryFolder.h"
#include "tutor/LessonReader.h"
#include "tutor/genDecls.h"

using namespace daktylo;
using daktylo::fuzz::kUntouchable;
namespace fs = std::filesystem;

namespace daktylo {

// Warnings by name in failure messages.
void PrintTo(LessonIssue issue, std::ostream* os) {
    switch (issue) {
        case LessonIssue::BadChapterNumber:
            *os << "BadChapterNumber";
            return;
        case LessonIssue::BadFlagNumber:
            *os << "BadFlagNumber";
            return;
        case LessonIssue::FlagNotClosed:
            *os << "FlagNotClosed";
            return;
        case LessonIssue::ChapterOutOfRange:
            *os << "ChapterOutOfRange";
            return;
        case LessonIssue::LineTooLong:
            *os << "LineTooLong";
            return;
        case LessonIssue::IgnoredAfterStop:
            *os << "IgnoredAfterStop";
            return;
        case LessonIssue::LoneLineFeed:
            *os << "LoneLineFeed";
            return;
        case LessonIssue::UndefinedByte:
            *os << "UndefinedByte";
            return;
        case LessonIssue::TextNotClosed:
            *os << "TextNotClosed";
            return;
        case LessonIssue::EmptyText:
            *os << "EmptyText";
            return;
        case LessonIssue::ChapterZero:
            *os << "ChapterZero";
            return;
        case LessonIssue::Replaced:
            *os << "Replaced";
            return;
        case LessonIssue::AfterGap:
            *os << "AfterGap";
            return;
        case LessonIssue::BeyondLastChapter:
            *os << "BeyondLastChapter";
            return;
        case LessonIssue::UnsupportedCharacter:
            *os << "UnsupportedCharacter";
            return;
        case LessonIssue::UncomposedMark:
            *os << "UncomposedMark";
            return;
    }
    *os << "issue " << static_cast<int>(issue);
}

void PrintTo(LoadProblem problem, std::ostream* os) {
    switch (problem) {
        case LoadProblem::None:
            *os << "None";
            return;
        case LoadProblem::Missing:
            *os << "Missing";
            return;
        case LoadProblem::NotAFile:
            *os << "NotAFile";
            return;
        case LoadProblem::NoPermission:
            *os << "NoPermission";
            return;
        case LoadProblem::Unreadable:
            *os << "Unreadable";
            return;
    }
    *os << "problem " << static_cast<int>(problem);
}

}  // namespace daktylo

namespace {

using Cells = std::map<std::string, std::u16string>;
using Issues = std::map<LessonIssue, long>;

std::string cellName(int chapter, int exercise) {
    return std::to_string(chapter) + "." + std::to_string(exercise);
}

// The cells a lesson file filled: chapters 1..20, and chapter 0 where a line wrote it.
Cells cellsOf(const TutorState& state) {
    Cells cells;
    for (int c = 0; c <= kLastChapter; ++c) {
        for (int e = 1; e <= kLastExercise; ++e) {
            const std::u16string& text = state.lessonText[c][e];
            if (!text.empty() && text != kUntouchable) cells[cellName(c, e)] = text;
        }
    }
    return cells;
}

Issues issuesOf(const LessonReport& report) {
    Issues issues;
    for (const LessonDiagnostic& d : report.diagnostics) ++issues[d.issue];
    return issues;
}

std::u16string ascii(std::string_view text) { return {text.begin(), text.end()}; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a case should give. Without `cells`, the table is the one the plain
// model reading gives (garbage, where nobody can tell what it "should" hold).
struct Expected {
    LoadProblem problem = LoadProblem::None;
    std::optional<Cells> cells = Cells{};
    int maxKef = 1;
    int maxAsk = 1;
    Issues issues;
};

struct Made {
    std::string bytes;  // written as the lesson file
    Expected expected;
};

Made fixture(const char* name, Expected expected) {
    return {readFile(fs::path(DAKTYLO_TEST_DATA) / name), std::move(expected)};
}

Made fortyThousandCharacterLine() {
    Made made;
    made.bytes = "1#1#" + std::string(39995, '\xE1') + "#\r\n1#1#ok#\r\n2#1#" +
                 std::string(39995, 'b') + "#";  // the last one with no line end
    made.expected.cells = Cells{{"1.1", u"ok"}};
    made.expected.issues = {{LessonIssue::LineTooLong, 2}};
    return made;
}

// 50,000 exercises, each in a block of its own: every line is read and parsed
// (the reading never stops), chapters 1..19 taking turns.
Made hundredThousandLines() {
    Made made;
    Cells cells;
    long replaced = 0;
    int lastChapter = 0;
    for (long i = 0; i < 100000; i += 2) {
        const int chapter = static_cast<int>((i / 2) % 19) + 1;
        const std::string text = "x" + std::to_string(i);
        made.bytes += std::to_string(chapter) + "#1#" + text + "#\r\n\r\n";
        replaced += cells.count(cellName(chapter, 1));
        cells[cellName(chapter, 1)] = ascii(text);
        lastChapter = chapter;
    }
    made.expected.cells = cells;
    made.expected.maxKef = lastChapter;
    made.expected.issues = {{LessonIssue::Replaced, replaced},
                            {LessonIssue::BeyondLastChapter, 19 - lastChapter}};
    return made;
}

Made garbage(std::string_view alphabet) {
    std::mt19937 random(6);
    Made made;
    for (int i = 0; i < 256 * 1024; ++i) {
        const auto r = random();
        made.bytes.push_back(alphabet.empty() ? static_cast<char>(r & 0xFF)
                                              : alphabet[r % alphabet.size()]);
    }
    made.expected.cells.reset();
    return made;
}

// The reader takes a file in pieces (64 KB reads): here a CR LF pair
// straddles every power-of-two boundary from 4 KB to 128 KB, between lines of
// one block. The LF must neither start a line nor end an empty one.
Made crLfAcrossReadBoundaries() {
    Made made;
    made.bytes = "1#1#before#\r\n";
    Cells cells{{"1.1", u"before"}};
    int exercise = 1;
    for (std::size_t boundary = 4096; boundary <= 128 * 1024; boundary *= 2) {
        while (made.bytes.size() < boundary - 1) {  // heading-like lines, skipped quietly
            const std::size_t room = boundary - 1 - made.bytes.size();
            made.bytes += room > 1100 ? std::string(1000, 'p') + "\r\n" : std::string(room, 'p');
        }
        made.bytes += "\r\n";
        const std::string text = "at" + std::to_string(boundary);
        made.bytes += "1#1#" + text + "#\r\n";
        cells[cellName(1, ++exercise)] = ascii(text);
    }
    made.expected.cells = cells;
    made.expected.maxAsk = exercise;
    return made;
}

struct ContentCase {
    const char* name;
    std::function<Made()> make;
};
void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

class HostileContent : public ::testing::TestWithParam<ContentCase> {};

// A lesson folder of its own for each case.
using LessonFolder = daktylo::testing::TemporaryFolder;

// A record as an earlier reading of another file left it.
std::unique_ptr<TutorState> usedState() {
    auto state = std::make_unique<TutorState>();
    state->language = 1;
    fuzz::markUntouchableCells(*state);
    state->lessonText[3][4] = u"from the file before";
    state->lessonText[20][30] = u"from the file before";
    state->curKef = 5;
    state->curAsk = 6;
    return state;
}

}  // namespace

TEST_P(HostileContent, loadsWhatCanBeLoadedAndWarns) {
    const Made made = GetParam().make();
    const Expected& expected = made.expected;
    const LessonFolder lessons("hostile");
    const fs::path& folder = lessons.path();
    const fs::path file = folder / "velkano.dat";
    std::ofstream(file, std::ios::binary) << made.bytes;

    auto tutorState = usedState();
    overrideProgramFolderForTesting(folder);
    const LoadOutcome outcome = loadLanguage(*tutorState);
    overrideProgramFolderForTesting({});
    EXPECT_EQ(outcome.problem, expected.problem);

    auto authorState = usedState();
    LessonReport report;
    loadLessons(*authorState, file.string(), &report);

    auto modelState = usedState();
    fuzz::modelLoad(*modelState, made.bytes);
    const Cells cells = expected.cells ? *expected.cells : cellsOf(*modelState);
    const int maxKef = expected.cells ? expected.maxKef : modelState->maxKef;
    const int maxAsk = expected.cells ? expected.maxAsk : modelState->maxAsk;

    for (const TutorState* state : {tutorState.get(), authorState.get()}) {
        SCOPED_TRACE(state == tutorState.get() ? "as the tutor loads" : "with the report");
        EXPECT_EQ(fuzz::tableFault(*state), "");
        EXPECT_EQ(cellsOf(*state), cells);
        EXPECT_EQ(state->maxKef, maxKef);
        EXPECT_EQ(state->maxAsk, maxAsk);
    }
    if (expected.cells) {
        EXPECT_EQ(issuesOf(report), expected.issues);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileContent,
    ::testing::Values(
        ContentCase{"empty", [] { return fixture("hostile/empty.dat", {}); }},
        ContentCase{"onlyCr", [] { return fixture("hostile/only_cr.dat", {}); }},
        ContentCase{"onlyLf",
                    [] {
                        // No CR, so 500 empty lines (once one line of line feeds,
                        // skipped with a warning).
                        return fixture("hostile/only_lf.dat", {});
                    }},
        ContentCase{"fortyThousandCharacterLines", fortyThousandCharacterLine},
        ContentCase{"hundredThousandLines", hundredThousandLines},
        ContentCase{"binaryGarbage", [] { return garbage({}); }},
        ContentCase{"lessonLikeGarbage",
                    [] { return garbage("0123456789#####\r\r\n\n  -+.11111\xE1"); }},
        ContentCase{"nulBytes",
                    [] {
                        // NUL is a character like any other: in a text, in a line of
                        // its own (not an empty line), in a number (not a number).
                        using namespace std::string_literals;
                        return fixture("hostile/nul_bytes.dat",
                                       {.cells = Cells{{"1.1", u"a\0b"s}, {"1.2", u"\0"s}},
                                        .maxAsk = 2,
                                        .issues = {{LessonIssue::BadChapterNumber, 1}}});
                    }},
        ContentCase{"utf8WithByteOrderMark",
                    [] {
                        // Valid UTF-8: read as such, the mark dropped (once read as
                        // code page 1253: the mark spoilt the first line's chapter
                        // and the rest was misread letter by letter). The emoji
                        // lies outside what a keyboard of the tutor types.
                        return fixture(
                            "hostile/utf8.dat",
                            {.cells = Cells{{"1.1", u"αβγ"}, {"1.2", u"καλημέρα \uFFFD"}},
                             .maxAsk = 2,
                             .issues = {{LessonIssue::UnsupportedCharacter, 1}}});
                    }},
        ContentCase{"utf8ButForOneByte",
                    [] {
                        // One byte that is no UTF-8 makes the whole file code page
                        // 1253, the text before it included.
                        Made made;
                        made.bytes = "1#1#\xCE\xB1#\r\n1#1#\xE1#\r\n";
                        made.expected.cells = Cells{{"1.1", u"Ξ±"}, {"1.2", u"α"}};
                        made.expected.maxAsk = 2;
                        return made;
                    }},
        ContentCase{"chapters32767AndMinus32768",
                    [] {
                        return fixture("hostile/chapter_extremes.dat",
                                       {.cells = Cells{{"1.1", u"z"}},
                                        .issues = {{LessonIssue::ChapterOutOfRange, 2},
                                                   {LessonIssue::BadChapterNumber, 1}}});
                    }},
        ContentCase{"flagOneBillion",
                    [] {
                        return fixture("hostile/flag_1e9.dat",
                                       {.cells = Cells{{"1.1", u"z"}},
                                        .issues = {{LessonIssue::BadFlagNumber, 2}}});
                    }},
        ContentCase{"crLfAcrossReadBoundaries", crLfAcrossReadBoundaries},
        ContentCase{"unixLinesOverTheLimitThenCr",
                    [] {
                        // Saved with Unix line ends: one line of 32,774 characters,
                        // too long, and the report names the lone line feeds too,
                        // however the bytes arrive (found by the fuzzer).
                        return fixture("fuzz/lesson_bytes/unix_lines_over_the_limit_then_cr.dat",
                                       {.cells = Cells{{"3.1", u"c"}},
                                        .maxKef = 3,
                                        .issues = {{LessonIssue::LoneLineFeed, 1},
                                                   {LessonIssue::LineTooLong, 1}}});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Something that is no lesson file stands in the lesson's place.
struct PlaceCase {
    const char* name;
    std::function<void(const fs::path& lesson)> make;
    LoadProblem problem;
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class HostilePlace : public ::testing::TestWithParam<PlaceCase> {};

}  // namespace

TEST_P(HostilePlace, isRecordedAndLeavesAnEmptyTableWithoutHanging) {
    const LessonFolder lessons("hostile");
    const fs::path& folder = lessons.path();
    const fs::path lesson = folder / "velkano.dat";
    GetParam().make(lesson);

    auto state = usedState();
    overrideProgramFolderForTesting(folder);
    auto loading = std::async(std::launch::async, [&] { return loadLanguage(*state); });
    if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // A reader blocked on a pipe is let go by a writer; anything else
        // cannot be, and a hanging test helps nobody.
        const int writer = ::open(lesson.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        ADD_FAILURE() << "loading " << GetParam().name << " hangs";
        if (loading.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
            std::fflush(nullptr);
            std::_Exit(1);
        }
    }
    const LoadOutcome outcome = loading.get();
    overrideProgramFolderForTesting({});
    EXPECT_EQ(outcome.problem, GetParam().problem);
    EXPECT_EQ(outcome.path, lesson.string());
    EXPECT_EQ(fuzz::tableFault(*state), "");
    EXPECT_EQ(cellsOf(*state), Cells{});
    EXPECT_EQ(state->maxKef, 1);
    EXPECT_EQ(state->maxAsk, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Places, HostilePlace,
    ::testing::Values(
        PlaceCase{"directory", [](const fs::path& p) { fs::create_directory(p); },
                  LoadProblem::NotAFile},
        PlaceCase{"symbolicLinkLoop",
                  [](const fs::path& p) {
                      fs::create_symlink(p.parent_path() / "other.dat", p);
                      fs::create_symlink(p, p.parent_path() / "other.dat");
                  },
                  LoadProblem::Unreadable},
        PlaceCase{"danglingLink",
                  [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone.dat", p); },
                  LoadProblem::Missing},
        PlaceCase{"namedPipeWithoutWriter",
                  [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                  LoadProblem::NotAFile},
        PlaceCase{"endlessDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
                  LoadProblem::NotAFile}),
    [](const auto& info) { return std::string(info.param.name); });

// Root reads any file, so the check runs in a child process that has given up
// root for the user "nobody".
TEST(HostileFile, withoutReadPermission_isRecordedAndLeavesAnEmptyTable) {
    const LessonFolder lessons("hostile");
    const fs::path& folder = lessons.path();
    // The folder open to everyone (it is made for its owner alone): only the
    // file itself is closed to the reader.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    const fs::path lesson = folder / "velkano.dat";
    std::ofstream(lesson, std::ios::binary) << "1#1#secret#\r\n";
    fs::permissions(lesson, fs::perms::none);

    enum Verdict { Right = 0, WrongProblem = 1, TableFilled = 2, CannotDropRoot = 3 };
    auto check = [&]() -> Verdict {
        auto state = usedState();
        overrideProgramFolderForTesting(folder);
        const LoadOutcome outcome = loadLanguage(*state);
        overrideProgramFolderForTesting({});
        if (outcome.problem != LoadProblem::NoPermission) return WrongProblem;
        if (!fuzz::tableFault(*state).empty() || !cellsOf(*state).empty() || state->maxKef != 1 ||
            state->maxAsk != 1) {
            return TableFilled;
        }
        return Right;
    };

    int verdict = 0;
    if (::geteuid() != 0) {
        verdict = check();
    } else {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(CannotDropRoot);
            }
            ::_exit(check());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child died: status " << status;
        verdict = WEXITSTATUS(status);
    }
    if (verdict == CannotDropRoot) GTEST_SKIP() << "running as root and cannot become nobody";
    EXPECT_EQ(verdict, Right) << (verdict == WrongProblem ? "not recorded as no permission"
                                                          : "the table is not empty");
}

// A file as large as a disk image in the lesson's place: read to its end in
// pieces, never held whole. Sparse, so it costs no disk.
TEST(HostileFile, threeHundredMegabytesAreReadWithoutHoldingThem) {
    const LessonFolder lessons("hostile");
    const fs::path& folder = lessons.path();
    const fs::path lesson = folder / "velkano.dat";
    constexpr off_t kSize = 300LL * 1024 * 1024;
    { std::ofstream(lesson, std::ios::binary) << "1#1#ok#\r\n"; }
    ASSERT_EQ(::truncate(lesson.c_str(), kSize), 0);

    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    auto state = usedState();
    overrideProgramFolderForTesting(folder);
    const LoadOutcome outcome = loadLanguage(*state);
    overrideProgramFolderForTesting({});
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);

    EXPECT_EQ(outcome.problem, LoadProblem::None);
    // The second line, 300 MB of NUL bytes up to the end, is too long.
    EXPECT_EQ(cellsOf(*state), (Cells{{"1.1", u"ok"}}));
    const long grownKiB = after.ru_maxrss - before.ru_maxrss;
    EXPECT_LT(grownKiB, 32 * 1024) << "the peak memory grew by " << grownKiB << " KiB";
}
