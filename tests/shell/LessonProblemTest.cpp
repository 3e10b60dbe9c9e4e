// SPDX-License-Identifier: GPL-3.0-or-later
//
// A lesson file that is read but gives nothing to practise is told once,
// after start-up and after every OK of the settings dialog, like a missing
// one; the shipped courses are not.
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "ShellTestSupport.h"
#include "shell/LessonProblem.h"
#include "shell/frmSetup.h"
#include "shell/frmmain.h"

using namespace daktylo;
using namespace daktylo::testing;
namespace fs = std::filesystem;

namespace {

// Reads the shipped Greek course from the program folder as raw bytes; if the file cannot be
// opened, its stream buffer yields nothing and the result is an empty string.
std::string shippedGreek() {
    std::ifstream in(programFolder() / "velkano.dat", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A named way to make a course's bytes, kept as a function so the bytes are made when a test asks
// for them and not when the table below is initialised.
struct Course {
    const char* name;
    std::function<std::string()> bytes;
};

// Lets GoogleTest print a parameter by its name instead of dumping its bytes.
void PrintTo(const Course& course, std::ostream* os) { *os << course.name; }

// Courses that are read as files but, as the tests below expect, leave nothing to practise; their
// names become the test names.
const Course kUnreadableCourses[] = {
    {"empty", [] { return std::string(); }},
    {"binary",
     [] {
         // A fixed seed makes the same 64 KiB of bytes on every run, so a failure repeats.
         std::mt19937 random(14);
         std::string bytes(64 * 1024, '\0');
         for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
         return bytes;
     }},
    {"noCrNoLf40KB",
     [] {
         // The shipped course with its line ends lost: one line too long to read.
         std::string joined;
         // Every CR and LF is dropped, so the whole course becomes a single line.
         for (const char byte : shippedGreek()) {
             if (byte != '\r' && byte != '\n') joined.push_back(byte);
         }
         // The joined text is repeated until it reaches 40 KiB; the emptiness check stops an
         // endless loop when the shipped course is missing, and the result is then empty too.
         std::string bytes;
         while (!joined.empty() && bytes.size() < 40 * 1024) bytes += joined;
         // The last copy is cut so the course is exactly 40 × 1024 = 40,960 bytes, whatever the
         // shipped course's length.
         return bytes.substr(0, 40 * 1024);
     }},
};

// Each test runs once per course in the table and checks what the shell showed through `messages`.
class LessonProblemTest : public ShellTest, public ::testing::WithParamInterface<Course> {
protected:
    // A folder holding both courses as `bytes`, in place of the program's own.
    fs::path useCourse(const std::string& bytes) {
        const fs::path folder = useFolderWithoutLessons();
        // Both file names get the same bytes, so whichever course the chosen language loads is the
        // broken one: velkanox.dat for language 2 and velkano.dat for language 1, as the settings
        // test expects.
        for (const char* name : {"velkano.dat", "velkanox.dat"}) {
            // The stream is a temporary, so it is closed and flushed at the end of this statement,
            // before any test reads the file.
            std::ofstream(folder / name, std::ios::binary) << bytes;
        }
        return folder;
    }

    // Checks message `index` for one file: its title, the bare file name in guillemets, the full
    // path on a line of its own, the words about no exercise, and the command that names the path.
    // The ASSERT returns only from this helper, not from the calling test.
    void expectToldOnceAbout(const fs::path& file, std::size_t index = 0) {
        ASSERT_GT(messages.size(), index);
        const Message& m = messages[index];
        const QString path = QString::fromStdString(file.string());
        EXPECT_EQ(m.title, "Πληροφορία");
        EXPECT_TRUE(m.text.contains("«" + QString::fromStdString(file.filename().string()) + "»"))
            << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("\n" + path + "\n")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("καμία άσκηση")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("daktylo-lessons " + path)) << m.text.toStdString();
    }

    void startUp() {
        loadLanguage();  // as startUp does, before the main window
        frmmain window;
        // A zero-delay timer closes the window as soon as its modal loop runs, so showModally
        // returns and the test goes on.
        QTimer::singleShot(0, &window, [&] { window.close(); });
        window.showModally();
    }

    void confirmSettings(int language) {
        frmSetup dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Language 1 picks Option1 and any other value picks Option2; cmdExit is the button that
        // confirms the dialog.
        dialog.findChild<QRadioButton*>(language == 1 ? "Option1" : "Option2")->click();
        dialog.findChild<QPushButton*>("cmdExit")->click();
    }
};

}  // namespace

TEST_P(LessonProblemTest, isToldOnceAfterStartUp) {
    const fs::path folder = useCourse(GetParam().bytes());
    startUp();
    // Exactly one message, however many times the course is looked at during start-up.
    ASSERT_EQ(messages.size(), 1u);
    expectToldOnceAbout(folder / "velkano.dat");
    // The tutor itself ends with nothing to practise, not only the message.
    EXPECT_FALSE(hasExerciseToPractise(tutor()));
}

TEST_P(LessonProblemTest, isToldAfterEveryOkOfTheSettings) {
    const fs::path folder = useCourse(GetParam().bytes());
    // Language 2 comes first and then language 1, so the messages arrive in that order:
    // velkanox.dat at index 0 and velkano.dat at index 1.
    confirmSettings(2);
    confirmSettings(1);
    ASSERT_EQ(messages.size(), 2u);
    expectToldOnceAbout(folder / "velkanox.dat", 0);
    expectToldOnceAbout(folder / "velkano.dat", 1);
}

// Every test of the fixture runs with each course in the table, named by its `name`.
INSTANTIATE_TEST_SUITE_P(Courses, LessonProblemTest, ::testing::ValuesIn(kUnreadableCourses),
                         [](const auto& info) { return std::string(info.param.name); });

using ShippedCourses = ShellTest;

// With the program's own courses in place, neither start-up nor confirming either language shows a
// message, and each language leaves an exercise.
TEST_F(ShippedCourses, areToldNothingAtStartUpNorAfterTheSettings) {
    frmmain window;
    QTimer::singleShot(0, &window, [&] { window.close(); });
    window.showModally();
    for (const int language : {2, 1}) {
        frmSetup dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QRadioButton*>(language == 1 ? "Option1" : "Option2")->click();
        dialog.findChild<QPushButton*>("cmdExit")->click();
        EXPECT_TRUE(hasExerciseToPractise(tutor())) << "language " << language;
    }
    // GoogleTest evaluates the streamed message only when the check fails, so front() is read only
    // when the list is not empty.
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
}

TEST(LessonProblemText, withoutTheProgramFolderSaysSoInsteadOfAPath) {
    // A false third field is the case the test's name calls "without the program folder": the text
    // then points to /proc and does not say where it looked.
    const LoadOutcome outcome{LoadProblem::Missing, "velkano.dat", false};
    const QString text = lessonProblemText(outcome);
    EXPECT_TRUE(text.contains("«velkano.dat»")) << text.toStdString();
    EXPECT_TRUE(text.contains("/proc")) << text.toStdString();
    EXPECT_FALSE(text.contains("Αναζητήθηκε εδώ")) << text.toStdString();
}

TEST(LessonProblemText, theCommandQuotesAPathThatAShellWouldSplit) {
    const LoadOutcome outcome{LoadProblem::None, "/home/Μαρία/my lessons/it's.dat", true};
    // The apostrophe is written as '\'' inside the single quotes, the usual POSIX shell form, and
    // the spaces stay inside the quotes.
    EXPECT_TRUE(emptyCourseText(outcome).contains(
        "daktylo-lessons '/home/Μαρία/my lessons/it'\\''s.dat'\n"))
        << emptyCourseText(outcome).toStdString();
}

TEST(LessonProblemText, aFileNoFolderHoldsNamesEveryPlaceInOrder) {
    LoadOutcome outcome{LoadProblem::Missing, "/usr/lib/daktylo/velkano.dat", true};
    // Found nowhere: every place looked in is listed in the given order, one per line, followed by
    // a blank line.
    outcome.found = false;
    outcome.looked = {"/home/Μαρία/.local/share/daktylo/velkano.dat",
                      "/usr/local/share/daktylo/velkano.dat", "/usr/share/daktylo/velkano.dat",
                      "/usr/lib/daktylo/velkano.dat"};
    const QString text = lessonProblemText(outcome);
    EXPECT_TRUE(text.startsWith("Δεν βρέθηκε το αρχείο μαθημάτων «velkano.dat»."))
        << text.toStdString();
    EXPECT_TRUE(
        text.contains("εδώ:\n/home/Μαρία/.local/share/daktylo/velkano.dat\n"
                      "/usr/local/share/daktylo/velkano.dat\n"
                      "/usr/share/daktylo/velkano.dat\n"
                      "/usr/lib/daktylo/velkano.dat\n\n"))
        << text.toStdString();

    // A file that a place holds but that cannot be read: that one is named.
    outcome = LoadOutcome{LoadProblem::NotAFile, "/home/Μαρία/.local/share/daktylo/velkano.dat"};
    // Only one place was looked in and it holds something that cannot be read as a file, so only
    // that place is listed and no /usr/ path appears.
    outcome.looked = {outcome.path};
    const QString held = lessonProblemText(outcome);
    EXPECT_TRUE(held.contains("εδώ:\n/home/Μαρία/.local/share/daktylo/velkano.dat\n\n"))
        << held.toStdString();
    EXPECT_FALSE(held.contains("/usr/")) << held.toStdString();
}
