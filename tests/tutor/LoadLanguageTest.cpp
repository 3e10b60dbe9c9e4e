// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tutor/Hints.h"
#include "tutor/genDecls.h"

using namespace daktylo;
namespace fs = std::filesystem;

namespace {

// A folder standing in for the program's own, with lesson files of our making.
class LoadLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() /
                   ("daktylo-load-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
        overrideProgramFolderForTesting(m_folder);
        tutor() = TutorState{};
    }
    void TearDown() override {
        overrideProgramFolderForTesting({});
        fs::remove_all(m_folder);
    }
    void write(const char* name, std::string_view bytes) {
        std::ofstream(m_folder / name, std::ios::binary) << bytes;
    }

    fs::path m_folder;
};

constexpr std::string_view kGreek = "1#1#\xE1\xF3\xE4\xF6#\r\n1#1#\xE3\xE7#\r\n\r\n2#1#\xEA\xEB#\r\n";
constexpr std::string_view kEnglish = "1#1#asdf#\r\n\r\n2#1#jkl#\r\n2#1#qwe#\r\n";

}  // namespace

TEST_F(LoadLanguage, startUp_loadsGreekAndThenOpensTheMainWindow) {
    write("velkano.dat", kGreek);
    bool windowShownAfterLoading = false;
    setMainWindowRunner([&] { windowShownAfterLoading = tutor().lessonText[1][1] == u"ασδφ"; });
    startUp();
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
    s.target = 120;
    s.curKef = 2;
    s.seconds = 42;

    s.language = 2;
    loadLanguage();
    EXPECT_EQ(s.lessonFile, (m_folder / "velkanox.dat").string());
    EXPECT_EQ(s.lessonText[1][1], u"asdf");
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
    loadLanguage();
    const TutorState& s = tutor();
    EXPECT_EQ(lastLoadOutcome().problem, LoadProblem::Missing);
    EXPECT_EQ(lastLoadOutcome().path, (m_folder / "velkanox.dat").string());
    EXPECT_TRUE(s.lessonText[1][1].empty());
    EXPECT_EQ(s.maxKef, 1);
    EXPECT_EQ(s.maxAsk, 1);
    EXPECT_EQ(s.curKef, 1);
    EXPECT_EQ(s.curAsk, 1);
    EXPECT_EQ(s.keyOrder, u" asdfghjklzxcvbnm,wertyuiopq");
}

TEST_F(LoadLanguage, unreadableFileIsRecorded) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their permissions";
    write("velkano.dat", kGreek);
    fs::permissions(m_folder / "velkano.dat", fs::perms::none);
    tutor().language = 1;
    loadLanguage();
    EXPECT_EQ(lastLoadOutcome().problem, LoadProblem::NoPermission);
    EXPECT_TRUE(tutor().lessonText[1][1].empty());
}

TEST(ProgramFolder, isTheFolderOfTheRunningExecutable) {
    const fs::path folder = programFolder();
    EXPECT_TRUE(fs::exists(folder / "tutor_tests")) << folder;
}
