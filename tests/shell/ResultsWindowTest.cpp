// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "ShellTestSupport.h"
#include "shell/ResultsWindow.h"
#include "toolkit/KeyboardPicture.h"
#include "toolkit/LinePlot.h"

namespace daktylo {
namespace {

using testing::ShellTest;

// Opens a ResultsWindow on `record` and the tutor, and finds its children by object name.
class ResultsWindowTest : public ShellTest {
protected:
    void open() {
        // Assigning replaces and destroys any window an earlier open() made, so one test can open
        // several in turn.
        window = std::make_unique<ResultsWindow>(record, tutor());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename T>
    T* child(const char* name) {
        // A missing child is reported by its name, and null is returned to the caller.
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A recorded run: three Greek exercises with misses on σ and ξ, one English.
    void recordARun() {
        // The fields, as the table test reads them back: language (1 Greek, 2 English), the two
        // parts of the "1.1" label, then the figures shown as 30, 90% and 70 keys per minute.
        record.noteFinished({1, 1, 1, 30, 90, 70, false});
        record.noteFinished({2, 1, 1, 12, 100, 55, false});
        record.noteFinished({1, 1, 2, 25, 96, 84, false});
        record.noteFinished({1, 2, 1, 20, 100, 93, false});
        // σ is expected 10 times and missed 3, and ξ is expected 4 times and missed 1; mostMissed
        // reads these as 3 in 10 and 1 in 4.
        for (int i = 0; i < 10; ++i) record.noteExpected(1, u'σ');
        for (int i = 0; i < 3; ++i) record.noteMiss(1, u'σ');
        for (int i = 0; i < 4; ++i) record.noteExpected(1, u'ξ');
        record.noteMiss(1, u'ξ');
        record.notePractised(1, 2);
    }

    RunRecord record;
    std::unique_ptr<ResultsWindow> window;
};

// With an empty record, a message takes the plot's place, the table has no rows, and the drill is
// disabled with a tooltip that says why.
TEST_F(ResultsWindowTest, nothingFinishedYet_saysSoWithoutAnEmptyPlot) {
    open();
    EXPECT_EQ(window->windowTitle(), "Αποτελέσματα");
    EXPECT_TRUE(child<QLabel>("nothingYet")->isVisible());
    EXPECT_EQ(child<QLabel>("nothingYet")->text(), "Δεν έχει ολοκληρωθεί καμία άσκηση ακόμη.");
    EXPECT_FALSE(child<QWidget>("plot")->isVisible());
    EXPECT_EQ(child<QTableWidget>("exercises")->rowCount(), 0);
    auto* drill = child<QPushButton>("cmdDrill");
    EXPECT_FALSE(drill->isEnabled());
    EXPECT_EQ(drill->toolTip(), "Δεν υπάρχουν λάθη για εξάσκηση");
    EXPECT_EQ(child<QWidget>("missesKeyboard")->accessibleDescription(), "Χωρίς λάθη");
    EXPECT_TRUE(child<toolkit::KeyboardPicture>("missesKeyboard")->misses().isEmpty());
}

TEST_F(ResultsWindowTest, aRecordedRun_plotTableKeyboardAndTheKeysMissedMost) {
    recordARun();
    open();
    EXPECT_FALSE(child<QLabel>("nothingYet")->isVisible());
    EXPECT_TRUE(child<QWidget>("plot")->isVisible());

    // The Greek exercises only, in order, as a screen reader reads them row by row.
    auto* table = child<QTableWidget>("exercises");
    // Three rows, not four: the English exercise is left out.
    ASSERT_EQ(table->rowCount(), 3);
    const QStringList rows[] = {
        {"1.1", "30", "90%", "70"}, {"1.2", "25", "96%", "84"}, {"2.1", "20", "100%", "93"}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(table->item(row, column)->text(), rows[row][column]) << row << "," << column;
        }
    }
    // The header of the keys-per-minute column gives screen readers the full words.
    EXPECT_EQ(table->horizontalHeaderItem(3)->data(Qt::AccessibleTextRole).toString(),
              "Πλήκτρα ανά λεπτό");

    auto* keyboard = child<toolkit::KeyboardPicture>("missesKeyboard");
    // Misses by key, the most missed first: σ's key with 3, then ξ's with 1; keys that were never
    // missed are absent.
    EXPECT_EQ(keyboard->misses(), (QList<QPair<QString, int>>{{"AC02", 3}, {"AC07", 1}}));
    EXPECT_EQ(keyboard->accessibleDescription(), "Λάθη: σ 3, ξ 1");
    // Each line gives the misses out of the times the key was expected; 1 takes the singular λάθος
    // and 3 the plural λάθη.
    EXPECT_EQ(child<QLabel>("mostMissed")->text(), "σ: 3 λάθη σε 10 φορές\nξ: 1 λάθος σε 4 φορές");
    EXPECT_TRUE(child<QPushButton>("cmdDrill")->isEnabled()) << "ξ and σ have words in the course";
}

TEST_F(ResultsWindowTest, copyPutsThePlainTextSummaryOnTheClipboard) {
    recordARun();
    open();
    // The clipboard is cleared first, so the text read back can only have come from the click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(child<QPushButton>("cmdCopy"), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("daktylo: αποτελέσματα\nΗμερομηνία: ")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("Γλώσσα: Ελληνικά\n"));
    // On the clipboard, a row's cells are separated by tabs and the percent sign is kept.
    EXPECT_TRUE(copied.contains("1.2\t25\t96%\t84\n"));
    EXPECT_TRUE(copied.contains("Τα πιο συχνά λάθη: σ 3, ξ 1\n"));
    EXPECT_EQ(child<QLabel>("copied")->text(), "Αντιγράφηκε στο πρόχειρο.");
}

TEST_F(ResultsWindowTest, enterPressesTheFocusedButton_escapeCloses_theDrillIsChosen) {
    recordARun();
    open();
    // OK has the focus on opening, so Return accepts the dialog without choosing a drill.
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("cmdOk"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_TRUE(window->chosenDrill().empty());

    open();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    open();
    // Third opening: the drill button closes the window with drill lines, each at most 60
    // characters long and each holding σ or ξ, the keys that were missed.
    QTest::mouseClick(child<QPushButton>("cmdDrill"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    ASSERT_FALSE(window->chosenDrill().empty());
    for (const std::u16string& line : window->chosenDrill()) {
        EXPECT_LE(line.size(), 60u);
        EXPECT_NE(line.find_first_of(u"σξ"), std::u16string::npos);
    }
}

}  // namespace
}  // namespace daktylo
