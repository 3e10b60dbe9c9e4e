// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TemporaryFolder.h"
#include "Utf8.h"
#include "tutor/Codepage1253.h"
#include "tutor/Hints.h"
#include "tutor/genDecls.h"

using namespace daktylo;
namespace fs = std::filesystem;

namespace {

// A folder standing in for the program's own, with lesson files of our making.
class LoadLanguage : public ::testing::Test {
protected:
    // Runs before each test: lessons are looked up in the temporary folder, and the shared tutor
    // state is reset, so no test sees tables, counts or language left by another.
    void SetUp() override {
        overrideProgramFolderForTesting(m_folder.path());
        tutor() = TutorState{};
    }
    // Clears the override after each test, so no later test looks in a folder that the fixture's
    // TemporaryFolder is about to remove.
    void TearDown() override { overrideProgramFolderForTesting({}); }
    // Opens in binary mode so the CR LF pairs and the bytes at or above 0x80 reach the file
    // exactly as given; an existing file of that name is replaced.
    void write(const char* name, std::string_view bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any loadLanguage call reads the file.
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
    }

    daktylo::testing::TemporaryFolder m_folder{"load"};
};

// Code-page-1253 bytes with CR LF line ends and a blank line between groups; the tests expect its
// first text to load as lessonText[1][1] == u"ασδφ".
constexpr std::string_view kGreek =
    "1#1#\xE1\xF3\xE4\xF6#\r\n1#1#\xE3\xE7#\r\n\r\n2#1#\xEA\xEB#\r\n";
// ASCII only; its second group has two lines, the second of which the switching test reads back at
// lessonText[2][2].
constexpr std::string_view kEnglish = "1#1#asdf#\r\n\r\n2#1#jkl#\r\n2#1#qwe#\r\n";

// Widens each byte to one char16_t, which matches the text only for ASCII, as the place names used
// with it are.
std::u16string ascii(std::string_view text) { return {text.begin(), text.end()}; }

}  // namespace

TEST_F(LoadLanguage, startUp_loadsGreekAndThenOpensTheMainWindow) {
    write("velkano.dat", kGreek);
    bool windowShownAfterLoading = false;
    // The runner records, at the moment the window would open, whether the Greek text is already
    // loaded, so the test checks the order of the steps and not only the final state.
    setMainWindowRunner([&] { windowShownAfterLoading = tutor().lessonText[1][1] == u"ασδφ"; });
    startUp();
    // The lambda captures a local by reference; it is removed before the test returns so nothing
    // keeps a dangling runner.
    setMainWindowRunner({});

    EXPECT_TRUE(windowShownAfterLoading);
    const TutorState& s = tutor();
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.target, 80);
    EXPECT_EQ(s.curKef, 1);
    EXPECT_EQ(s.curAsk, 1);
    EXPECT_EQ(s.seconds, 0);
    EXPECT_EQ(s.maxKef, 2);
    EXPECT_EQ(s.maxAsk, 1);
    EXPECT_EQ(s.lessonFile, (m_folder / "velkano.dat").string());
    EXPECT_EQ(s.keyOrder, u" ασδφγηξκλζχψωβνμ,ςερτυθιοπ\u0301;");
    EXPECT_EQ(s.fingerKeys[6], u"νμηξυθήύ");
    EXPECT_TRUE(s.fingerKeys[10].empty());
    EXPECT_EQ(lastLoadOutcome().problem, LoadProblem::None);
}

TEST_F(LoadLanguage, switchingLanguageReplacesTablesAndResetsTheCounts) {
    write("velkano.dat", kGreek);
    write("velkanox.dat", kEnglish);
    TutorState& s = tutor();
    s.language = 1;
    loadLanguage();
    // These are changed after the first load so the second load shows what it resets (target back
    // to 80) and what it leaves alone (seconds stays 42).
    s.target = 120;
    s.curKef = 2;
    s.seconds = 42;

    s.language = 2;
    loadLanguage();
    EXPECT_EQ(s.lessonFile, (m_folder / "velkanox.dat").string());
    EXPECT_EQ(s.lessonText[1][1], u"asdf");
    // The English file has one line in its first group, so any text at [1][2] could only be left
    // over from the Greek load.
    EXPECT_TRUE(s.lessonText[1][2].empty()) << "no Greek text may be left";
    EXPECT_EQ(s.lessonText[2][2], u"qwe");
    EXPECT_EQ(s.keyOrder, u" asdfghjklzxcvbnm,wertyuiopq");
    EXPECT_EQ(s.target, 80);
    EXPECT_EQ(s.seconds, 42) << "loading never touches the clock";
    EXPECT_EQ(s.language, 2);
    EXPECT_EQ(s.maxKef, 2);
    EXPECT_EQ(s.maxAsk, 2);

    // Any language other than 1 is English.
    s.language = 7;
    loadLanguage();
    EXPECT_EQ(s.keyOrder, u" asdfghjklzxcvbnm,wertyuiopq");
}

// Chapter 0 is not cleared by a reload: the second file has no chapter 0, yet the first file's
// text there is still present afterwards, while chapter 1 is replaced.
TEST_F(LoadLanguage, chapterZeroSurvivesReloads) {
    write("velkano.dat", "0#1#\xE1#\r\n\r\n1#1#\xE2#\r\n");
    tutor().language = 1;
    loadLanguage();
    write("velkano.dat", "1#1#\xE3#\r\n");
    loadLanguage();
    EXPECT_EQ(tutor().lessonText[0][1], u"α");
    EXPECT_EQ(tutor().lessonText[1][1], u"γ");
}

TEST_F(LoadLanguage, missingFileIsRecordedWithItsPathAndLeavesAUsableEmptyState) {
    write("velkano.dat", kGreek);
    tutor().language = 1;
    loadLanguage();
    tutor().language = 2;  // no English file in the folder
    // The earlier Greek load fills the tables first, so this load shows that a failed load clears
    // them instead of leaving the old course behind.
    loadLanguage();
    const TutorState& s = tutor();
    EXPECT_EQ(lastLoadOutcome().problem, LoadProblem::Missing);
    EXPECT_EQ(lastLoadOutcome().path, (m_folder / "velkanox.dat").string());
    EXPECT_TRUE(s.lessonText[1][1].empty());
    // With no file the counts fall back to 1 and the position to chapter 1, exercise 1, so the
    // rest of the tutor still has a valid place to stand.
    EXPECT_EQ(s.maxKef, 1);
    EXPECT_EQ(s.maxAsk, 1);
    EXPECT_EQ(s.curKef, 1);
    EXPECT_EQ(s.curAsk, 1);
    // The key order follows the language even when no file was read.
    EXPECT_EQ(s.keyOrder, u" asdfghjklzxcvbnm,wertyuiopq");
}

TEST_F(LoadLanguage, unreadableFileIsRecorded) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
    write("velkano.dat", kGreek);
    // Removing every permission bit makes the open fail with a permission error rather than a
    // missing file.
    fs::permissions(m_folder / "velkano.dat", fs::perms::none);
    tutor().language = 1;
    loadLanguage();
    EXPECT_EQ(lastLoadOutcome().problem, LoadProblem::NoPermission);
    EXPECT_TRUE(tutor().lessonText[1][1].empty());
}

TEST_F(LoadLanguage, withoutTheProgramFolderTheFileIsMissingAndNothingIsOpened) {
    // A file of the lesson's name in the working directory is no lesson of ours.
    write("velkano.dat", kGreek);
    // The working directory is process-wide; it is saved here and restored below, before any
    // expectation runs, so later tests are not affected.
    const fs::path before = fs::current_path();
    fs::current_path(m_folder.path());
    // An empty path stands for a program folder that could not be found.
    overrideProgramFolderForTesting(fs::path{});
    tutor().language = 1;
    // A slot that velkano.dat would not fill, planted to show that a failed load still empties
    // every slot.
    tutor().lessonText[2][2] = u"from the file before";
    loadLanguage();
    fs::current_path(before);

    const TutorState& s = tutor();
    EXPECT_EQ(lastLoadOutcome().problem, LoadProblem::Missing);
    EXPECT_FALSE(lastLoadOutcome().folderKnown);
    // With no folder known, the reported path is the bare file name; the test expects the file of
    // that name in the working directory not to be read.
    EXPECT_EQ(lastLoadOutcome().path, "velkano.dat");
    EXPECT_EQ(s.lessonFile, "velkano.dat");
    EXPECT_TRUE(s.lessonText[1][1].empty());
    EXPECT_TRUE(s.lessonText[2][2].empty());
    EXPECT_EQ(s.maxKef, 1);
    EXPECT_EQ(s.maxAsk, 1);
    EXPECT_EQ(s.keyOrder, u" ασδφγηξκλζχψωβνμ,ςερτυθιοπ\u0301;");
}

namespace {

// Copies the whole file through its stream buffer; a file that cannot be opened yields an empty
// string, which the caller's ASSERT_FALSE catches.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Maps each code-page-1253 byte to its character and then encodes the result as UTF-8, as an
// editor converting the file would.
std::string utf8Of(std::string_view cp1253) {
    std::u16string text;
    for (const char byte : cp1253)
        text.push_back(cp1253ToUnicode(static_cast<unsigned char>(byte)));
    return daktylo::testing::utf8(text);
}

// Maps each byte to one char16_t without encoding, shared by the UTF-16, ISO-8859-7 and decomposed
// savers.
std::u16string charactersOf(std::string_view cp1253) {
    std::u16string out;
    for (const char byte : cp1253) out.push_back(cp1253ToUnicode(static_cast<unsigned char>(byte)));
    return out;
}

// Windows Notepad's "Unicode" (little endian) and its big-endian kin.
std::string utf16Of(std::string_view cp1253, bool bigEndian) {
    // The byte-order mark comes first: FE FF marks big-endian, FF FE little-endian.
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : charactersOf(cp1253)) {
        // Each char16_t is split into two bytes; for example U+03B1 gives high 0x03 and low 0xB1,
        // written B1 03 in little-endian order.
        const char high = static_cast<char>(c >> 8);
        const char low = static_cast<char>(c & 0xFF);
        out += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// ISO-8859-7 puts the Greek block U+0384..U+03CE at 0xB4..0xFE, and the
// signs it shares with Latin-1 at their Latin-1 bytes.
std::string isoOf(std::string_view cp1253) {
    std::string out;
    for (const char16_t c : charactersOf(cp1253)) {
        // The block moves down by a fixed 0x2D0: U+0384 − 0x2D0 = 0xB4 and U+03B1 − 0x2D0 = 0xE1,
        // matching the range given above.
        if (c >= 0x0384 && c <= 0x03CE) {
            out.push_back(static_cast<char>(c - 0x2D0));
        } else if (c == 0x2015) {
            out.push_back('\xAF');
        } else if (c < 0x100) {
            out.push_back(static_cast<char>(c));
        } else {
            // A character with no byte fails the test rather than being dropped, which would make
            // the saved file differ silently.
            ADD_FAILURE() << "no ISO-8859-7 byte for U+" << std::hex << int(c);
        }
    }
    return out;
}

// The accented letters written apart, as a PDF or a Mac editor gives them.
std::string decomposedOf(std::string_view cp1253) {
    // Precomposed letters mapped to base letter plus combining acute (U+0301) or diaeresis
    // (U+0308), or both for ΐ and ΰ; built once as a static.
    static const std::map<char16_t, std::u16string> apart = {
        {u'ά', u"α\u0301"}, {u'έ', u"ε\u0301"}, {u'ή', u"η\u0301"},       {u'ί', u"ι\u0301"},
        {u'ό', u"ο\u0301"}, {u'ύ', u"υ\u0301"}, {u'ώ', u"ω\u0301"},       {u'Ά', u"Α\u0301"},
        {u'Έ', u"Ε\u0301"}, {u'Ή', u"Η\u0301"}, {u'Ί', u"Ι\u0301"},       {u'Ό', u"Ο\u0301"},
        {u'Ύ', u"Υ\u0301"}, {u'Ώ', u"Ω\u0301"}, {u'ϊ', u"ι\u0308"},       {u'ϋ', u"υ\u0308"},
        {u'Ϊ', u"Ι\u0308"}, {u'Ϋ', u"Υ\u0308"}, {u'ΐ', u"ι\u0308\u0301"}, {u'ΰ', u"υ\u0308\u0301"}};
    std::string out;
    for (const char16_t c : charactersOf(cp1253)) {
        const auto found = apart.find(c);
        // A character absent from the map is written as itself.
        for (const char16_t d : found == apart.end() ? std::u16string(1, c) : found->second) {
            // A hand-written UTF-8 encoder for one char16_t: for example U+0301 gives
            // 0xC0|(0x301>>6) = 0xCC, then 0x80|(0x301&0x3F) = 0x81.
            if (d < 0x80) {
                out.push_back(static_cast<char>(d));
            } else if (d < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (d >> 6)));
                out.push_back(static_cast<char>(0x80 | (d & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (d >> 12)));
                out.push_back(static_cast<char>(0x80 | ((d >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (d & 0x3F)));
            }
        }
    }
    return out;
}

// Turns each CR LF into LF and each lone CR into LF; for example "a\r\nb\rc" becomes "a\nb\nc".
std::string lineFeedsOf(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out.push_back(bytes[i] == '\r' ? '\n' : bytes[i]);
    }
    return out;
}

using Table = std::map<std::string, std::u16string>;

// Keys each non-empty slot as "chapter.exercise" and adds the two counts, so comparing two tables
// compares all loaded text and the counts at once.
Table tableOf(const TutorState& s) {
    Table table;
    for (int c = 0; c <= kLastChapter; ++c) {
        for (int e = 0; e <= kLastExercise; ++e) {
            if (!s.lessonText[c][e].empty()) {
                table[std::to_string(c) + "." + std::to_string(e)] = s.lessonText[c][e];
            }
        }
    }
    // The counts are packed as two char16_t units so they fit the same map value type as the
    // texts.
    table["counts"] = u"" + std::u16string(1, char16_t(s.maxKef)) + char16_t(s.maxAsk);
    return table;
}

}  // namespace

// A teacher opens a shipped course in an editor and saves it: as UTF-8 with
// or without a byte-order mark, with Unix line ends, or both; as Notepad's
// "Unicode" (UTF-16); in the older ISO-8859-7; with the accents written
// apart. Each loads the very table of the file as shipped.
TEST_F(LoadLanguage, shippedCoursesSavedByAnyEditorLoadTheSameTable) {
    const struct {
        const char* name;
        std::function<std::string(const std::string&)> save;
    } editors[] = {
        {"UTF-8", [](const std::string& b) { return utf8Of(b); }},
        {"UTF-8 with BOM", [](const std::string& b) { return "\xEF\xBB\xBF" + utf8Of(b); }},
        {"LF", [](const std::string& b) { return lineFeedsOf(b); }},
        {"UTF-8 and LF", [](const std::string& b) { return lineFeedsOf(utf8Of(b)); }},
        {"UTF-8 with BOM and LF",
         [](const std::string& b) { return "\xEF\xBB\xBF" + lineFeedsOf(utf8Of(b)); }},
        {"UTF-16LE", [](const std::string& b) { return utf16Of(b, false); }},
        {"UTF-16BE", [](const std::string& b) { return utf16Of(b, true); }},
        {"UTF-16LE and LF", [](const std::string& b) { return utf16Of(lineFeedsOf(b), false); }},
        {"ISO-8859-7", [](const std::string& b) { return isoOf(b); }},
        {"ISO-8859-7 and LF", [](const std::string& b) { return lineFeedsOf(isoOf(b)); }},
        {"UTF-8, accents apart", [](const std::string& b) { return decomposedOf(b); }},
    };
    // Both the Greek (1) and English (2) shipped courses go through every editor.
    for (const std::int16_t language : {1, 2}) {
        const char* name = language == 1 ? "velkano.dat" : "velkanox.dat";
        // DAKTYLO_LESSONS names the folder the shipped courses are read from.
        const std::string shipped = readFile(fs::path(DAKTYLO_LESSONS) / name);
        ASSERT_FALSE(shipped.empty()) << name;
        write(name, shipped);
        tutor().language = language;
        loadLanguage();
        // The table loaded from the file exactly as shipped is the reference each re-saved copy
        // must match.
        const Table expected = tableOf(tutor());
        // Guards against a near-empty load, which would make every comparison below pass
        // trivially.
        ASSERT_GT(expected.size(), 20u) << name << " loads hardly anything as shipped";

        for (const auto& editor : editors) {
            SCOPED_TRACE(std::string(name) + " saved as " + editor.name);
            const std::string saved = editor.save(shipped);
            if (saved == shipped) continue;  // ASCII is the same in UTF-8
            write(name, saved);
            // Loads again in the language set above, now reading the re-saved bytes.
            loadLanguage();
            EXPECT_EQ(lastLoadOutcome().problem, LoadProblem::None);
            EXPECT_EQ(tableOf(tutor()), expected);
        }
    }
}

// Each case fills the listed slots with "a" in a fresh state and sets the chapter count.
struct PractiseCase {
    const char* name;
    std::vector<std::pair<int, int>> filled;  // chapter, exercise
    int maxKef;
    bool expected;
};

// Taken together the cases require a chapter from 1 up to the count, with chapter 1 always
// allowed, whose first exercise is filled; chapter 0 and later exercises alone do not count.
TEST(HasExerciseToPractise, onlyWhatPracticeCanReachCounts) {
    const PractiseCase cases[] = {
        {"nothing", {}, 1, false},
        {"chapter one", {{1, 1}}, 1, true},
        {"a later chapter within the count", {{3, 1}}, 3, true},
        {"chapter one even when the count is 0", {{1, 1}}, 0, true},
        {"only chapter 0, never shown", {{0, 1}, {0, 2}}, 0, false},
        {"a chapter past the last one", {{5, 1}}, 4, false},
        {"behind an empty first exercise", {{1, 2}, {2, 3}}, 2, false},
    };
    for (const auto& c : cases) {
        // A fresh state for each case, so filled slots from one case never reach the next.
        auto state = std::make_unique<TutorState>();
        for (const auto& [chapter, exercise] : c.filled)
            state->lessonText[chapter][exercise] = u"a";
        state->maxKef = static_cast<std::int16_t>(c.maxKef);
        EXPECT_EQ(hasExerciseToPractise(*state), c.expected) << c.name;
    }
}

TEST(ProgramFolder, isTheFolderOfTheRunningExecutable) {
    const fs::path folder = programFolder();
    // tutor_tests is the running test program, so finding it in the folder shows the folder is the
    // executable's own.
    EXPECT_TRUE(fs::exists(folder / "tutor_tests")) << folder;
}

namespace {

struct FoldersCase {
    const char* name;
    LessonEnvironment environment;
    std::vector<std::string> expected;
};

}  // namespace

// The user's folder, the system's in order, then the program's; what is not
// an absolute path is no place, since it would hang on the working directory.
TEST(LessonFolders, followTheVariablesThenTheProgramFolder) {
    // Each environment lists HOME, XDG_DATA_HOME and XDG_DATA_DIRS in that order.
    const FoldersCase cases[] = {
        {"nothing set but HOME",
         {"/home/maria", "", ""},
         {"/home/maria/.local/share/daktylo", "/usr/local/share/daktylo", "/usr/share/daktylo",
          "/opt/daktylo"}},
        {"XDG_DATA_HOME before HOME",
         {"/home/maria", "/data/maria", ""},
         {"/data/maria/daktylo", "/usr/local/share/daktylo", "/usr/share/daktylo", "/opt/daktylo"}},
        {"XDG_DATA_DIRS in its order",
         {"/home/maria", "", "/srv/lab:/opt/share/"},
         {"/home/maria/.local/share/daktylo", "/srv/lab/daktylo", "/opt/share/daktylo",
          "/opt/daktylo"}},
        {"relative paths and empty entries are no places",
         {"/home/maria", "lessons", "share::/srv/lab:"},
         {"/home/maria/.local/share/daktylo", "/srv/lab/daktylo", "/opt/daktylo"}},
        {"no home at all",
         {"", "", ""},
         {"/usr/local/share/daktylo", "/usr/share/daktylo", "/opt/daktylo"}},
        {"a relative HOME is no home",
         {"maria", "", "/srv/lab"},
         {"/srv/lab/daktylo", "/opt/daktylo"}},
        {"a folder named twice is looked in once",
         {"/home/maria", "", "/opt:/srv/lab:/opt/"},
         {"/home/maria/.local/share/daktylo", "/opt/daktylo", "/srv/lab/daktylo"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        // "/opt/daktylo" is passed as the program folder and comes last, unless it already
        // appears, as in the final case where "/opt" from XDG_DATA_DIRS yields the same folder and
        // it keeps that earlier place.
        for (const auto& folder : lessonFolders(c.environment, "/opt/daktylo")) {
            got.push_back(folder.string());
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

namespace {

// Sets an environment variable for the scope, and puts back what was there.
class ScopedVariable {
public:
    // The old value is copied into a std::string before setenv, since the pointer getenv returns
    // may not stay valid after the environment changes; a null value unsets the variable.
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts back the saved value, or unsets the variable if there was none.
    ~ScopedVariable() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }
    // Copying is deleted so each saved value is restored exactly once.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the uses here pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace

TEST(LessonFolders, anEmptyVariableCountsAsUnset) {
    const ScopedVariable home("HOME", "/home/maria");
    const ScopedVariable dataHome("XDG_DATA_HOME", "");
    const ScopedVariable dataDirs("XDG_DATA_DIRS", "");
    // lessonEnvironment reads the real process environment set by the scoped variables above.
    const auto folders = lessonFolders(lessonEnvironment(), "/opt/daktylo");
    const std::vector<fs::path> expected = {"/home/maria/.local/share/daktylo",
                                            "/usr/local/share/daktylo", "/usr/share/daktylo",
                                            "/opt/daktylo"};
    EXPECT_EQ(folders, expected);

    // These later objects are destroyed first, restoring the empty values, and then the earlier
    // ones restore what the process had before the test.
    const ScopedVariable set("XDG_DATA_DIRS", "/srv/lab");
    const ScopedVariable user("XDG_DATA_HOME", "/data/maria");
    EXPECT_EQ(lessonFolders(lessonEnvironment(), "/opt/daktylo"),
              (std::vector<fs::path>{"/data/maria/daktylo", "/srv/lab/daktylo", "/opt/daktylo"}));
}

namespace {

// What stands in a folder in the lesson's place.
enum class Content { Nothing, Course, Folder, DanglingLink };

struct SearchCase {
    const char* name;
    std::array<Content, 4> places;  // user, lab, system, program
    int read;                       // the place whose file is read, -1 for none
    LoadProblem problem;
};

constexpr const char* kPlaces[] = {"user", "lab", "system", "program"};

// Four folders in the places of the user's, two system folders and the program's.
class LessonSearchTest : public ::testing::TestWithParam<SearchCase> {
protected:
    // The lab, system and program folders exist in every case; the user's is removed again below.
    void SetUp() override {
        for (const char* place : kPlaces) fs::create_directory(m_root / place);
        // The user's folder is made by the case when it holds something:
        // the tutor makes no folder.
        fs::remove(m_root / "user");
        // The shared folders in search order: user, lab, system; the program folder is set
        // separately and searched last.
        overrideSharedFoldersForTesting(
            std::vector<fs::path>{m_root / "user", m_root / "lab", m_root / "system"});
        overrideProgramFolderForTesting(m_root / "program");
    }
    void TearDown() override {
        overrideSharedFoldersForTesting({});
        overrideProgramFolderForTesting({});
    }

    daktylo::testing::TemporaryFolder m_root{"search"};
};

// Makes gtest print a case by its name in failure messages.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

TEST_P(LessonSearchTest, readsTheFirstPlaceThatHoldsTheFile) {
    const SearchCase& c = GetParam();
    for (std::size_t i = 0; i < c.places.size(); ++i) {
        const fs::path file = m_root / kPlaces[i] / "velkanox.dat";
        // Parent folders are made only for places that hold something, so an empty user place
        // stays absent.
        if (c.places[i] != Content::Nothing) fs::create_directories(file.parent_path());
        switch (c.places[i]) {
            case Content::Nothing:
                break;
            case Content::Course:
                // The file's only text is the place's name, so what lands in lessonText[1][1]
                // shows which place was read.
                std::ofstream(file, std::ios::binary) << "1#1#" << kPlaces[i] << "#\r\n";
                break;
            case Content::Folder:
                fs::create_directory(file);
                break;
            case Content::DanglingLink:
                // A link to a file that does not exist.
                fs::create_symlink(m_root / "gone.dat", file);
                break;
        }
    }
    auto state = std::make_unique<TutorState>();
    state->language = 2;
    // This overload works on the given state and returns the outcome rather than using the shared
    // tutor state.
    const LoadOutcome outcome = loadLanguage(*state);

    EXPECT_EQ(outcome.problem, c.problem);
    // Every place up to the one read is looked in, and all four when none holds the file.
    const int last = c.read < 0 ? 3 : c.read;
    std::vector<std::string> looked;
    for (int i = 0; i <= last; ++i)
        looked.push_back((m_root / kPlaces[i] / "velkanox.dat").string());
    EXPECT_EQ(outcome.looked, looked);
    EXPECT_EQ(outcome.found, c.read >= 0);
    // When nothing is found, the reported path is the last place looked, the program folder's.
    EXPECT_EQ(outcome.path, looked.back()) << "the file read, or else the program folder's";
    EXPECT_EQ(state->lessonFile, outcome.path);
    const std::u16string expected =
        c.read >= 0 && c.problem == LoadProblem::None ? ascii(kPlaces[c.read]) : u"";
    EXPECT_EQ(state->lessonText[1][1], expected);
    if (c.places[0] == Content::Nothing) {
        EXPECT_FALSE(fs::exists(m_root / "user")) << "the tutor made a folder";
    }
}

// The last two cases show that the search stops at the first place that holds anything under the
// lesson's name, even something that cannot be read, and reports its problem there.
INSTANTIATE_TEST_SUITE_P(
    Places, LessonSearchTest,
    ::testing::Values(
        SearchCase{"userFirst",
                   {Content::Course, Content::Course, Content::Course, Content::Course},
                   0,
                   LoadProblem::None},
        SearchCase{"systemFoldersInTheirOrder",
                   {Content::Nothing, Content::Course, Content::Course, Content::Course},
                   1,
                   LoadProblem::None},
        SearchCase{"secondSystemFolder",
                   {Content::Nothing, Content::Nothing, Content::Course, Content::Course},
                   2,
                   LoadProblem::None},
        SearchCase{"programFolderLast",
                   {Content::Nothing, Content::Nothing, Content::Nothing, Content::Course},
                   3,
                   LoadProblem::None},
        SearchCase{"nowhere",
                   {Content::Nothing, Content::Nothing, Content::Nothing, Content::Nothing},
                   -1,
                   LoadProblem::Missing},
        // Something the teacher put there that cannot be read is told, not
        // passed over for a course nobody chose.
        SearchCase{"aFolderInTheUsersPlace",
                   {Content::Folder, Content::Course, Content::Nothing, Content::Course},
                   0,
                   LoadProblem::NotAFile},
        SearchCase{"aDanglingLinkInTheLabsPlace",
                   {Content::Nothing, Content::DanglingLink, Content::Course, Content::Course},
                   1,
                   LoadProblem::Missing}),
    [](const auto& info) { return std::string(info.param.name); });
