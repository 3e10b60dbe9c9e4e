// SPDX-License-Identifier: GPL-3.0-or-later
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

#include "FocusFrame.h"
#include "ShellTestSupport.h"
#include "shell/frmSetup.h"

using namespace daktylo;
using namespace daktylo::testing;

namespace {

// Each test opens its own setup dialog. The ShellTest base has already reset TutorState, set
// language 1 and loaded its lessons, which left the target at 80.
class frmSetupTest : public ShellTest {
protected:
    void open() {
        dialog = std::make_unique<frmSetup>();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    template <typename T>
    T* child(const char* name) {
        // A missing child is reported as a failure with its name, and null is returned.
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Any n other than 1 gives Option2. Tests pass 1 or 2, so 3 - n is the other button.
    QRadioButton* option(int n) { return child<QRadioButton>(n == 1 ? "Option1" : "Option2"); }
    QLineEdit* stoxos() { return child<QLineEdit>("Stoxos"); }
    // OK is what applies the dialog's values to tutor(); the close box does not.
    void pressOk() { child<QPushButton>("cmdExit")->click(); }

    // Marks the loaded table so that a reload shows.
    void markTheTable() {
        // These values come from no lesson file. If they are gone afterwards, a reload happened;
        // if they remain, nothing was applied.
        TutorState& s = tutor();
        s.lessonText[1][1] = u"not from any file";
        s.curKef = 5;
        s.curAsk = 6;
        s.lessonFile = "marker";
    }

    std::unique_ptr<frmSetup> dialog;
};

}  // namespace

TEST_F(frmSetupTest, isAFixedDialogWithItsControlsAndOkFocused) {
    open();
    EXPECT_EQ(dialog->windowTitle(), "Ρύθμιση Παραμέτρων");
    EXPECT_FALSE(dialog->windowIcon().pixmap(32, 32).isNull());
    // A fixed size with the minimum equal to the maximum, and no min/max buttons, leave the dialog
    // with no way to change its size.
    EXPECT_EQ(dialog->size(), QSize(428, 316));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(child<QGroupBox>("Frame1")->title(), "Επιλογή Γλώσσας");
    EXPECT_EQ(option(1)->text(), "Ελληνικά");
    EXPECT_EQ(option(2)->text(), "Αγγλικά");
    EXPECT_EQ(option(1)->parentWidget()->objectName(), "Frame1");
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Στόχος πλήκτρων / λεπτό");
    EXPECT_EQ(stoxos()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(stoxos()->font().bold());
    EXPECT_DOUBLE_EQ(stoxos()->font().pointSizeF(), 13.5);
    EXPECT_FALSE(stoxos()->isReadOnly());
    // QLineEdit's default maxLength is 32767, so this check holds only if the box does not shorten
    // long input.
    EXPECT_GE(stoxos()->maxLength(), 32767);

    auto* ok = child<QPushButton>("cmdExit");
    EXPECT_EQ(ok->text(), QString::fromUtf16(u"\u039F\u039A")) << "Greek capitals, not Latin OK";
    // OK is not a default button. It still has the focus when the dialog opens, so keys sent to
    // the focus widget reach it, as frmSetupKey checks.
    EXPECT_FALSE(ok->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_TRUE(drawsItsFocus(ok)) << "the focus frame shows before any Tab";
    // Tab order: the button, the selected option, the box.
    QTest::keyClick(ok, Qt::Key_Tab);
    // option(1) is the checked one under the base's language 1.
    EXPECT_EQ(QApplication::focusWidget(), option(1));
    QTest::keyClick(option(1), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), stoxos());
}

TEST_F(frmSetupTest, optionCirclesSitAtTheRightEndAndTheCaptionSelectsToo) {
    open();
    // Drawn pixels at the right end (the circle) and at the left edge (the
    // caption), on the empty background between them.
    QRadioButton* english = option(2);
    const QImage picture = english->grab().toImage();
    const int w = picture.width();
    // The sample at the middle of the grab is taken as the background. Every other pixel is
    // compared with it.
    const QRgb background = picture.pixel(w / 2, picture.height() / 2);
    auto drawnIn = [&](int from, int to) {
        int drawn = 0;
        for (int x = from; x < to; ++x) {
            for (int y = 0; y < picture.height(); ++y) drawn += picture.pixel(x, y) != background;
        }
        return drawn;
    };
    // The last 18 columns must hold more than 20 pixels that differ from the background, and the
    // first 18 columns more than 10.
    EXPECT_GT(drawnIn(w - 18, w), 20) << "circle at the right end";
    EXPECT_GT(drawnIn(0, 18), 10) << "caption from the left edge";
    // A 20-pixel-wide strip around the middle must match the background exactly. This keeps the
    // circle and the caption apart.
    EXPECT_EQ(drawnIn(w / 2 - 10, w / 2 + 10), 0) << "nothing in between";
    // A click on the caption, far from the circle, selects the option.
    QTest::mouseClick(english, Qt::LeftButton, {}, QPoint(6, english->height() / 2));
    EXPECT_TRUE(english->isChecked());
    EXPECT_FALSE(option(1)->isChecked());
}

namespace {

// One opening case. language and target are put into tutor() before the dialog opens; selected is
// 1 or 2, for Option1 or Option2; shown is the text the box must hold.
struct Filling {
    std::int16_t language;
    std::int16_t target;
    int selected;
    const char* shown;
};

// Lets gtest name a case by its inputs in failure output, instead of dumping its bytes.
void PrintTo(const Filling& f, std::ostream* os) {
    *os << "language " << f.language << ", target " << f.target;
}

class frmSetupFilling : public frmSetupTest, public ::testing::WithParamInterface<Filling> {};

}  // namespace

TEST_P(frmSetupFilling, showsTheCurrentLanguageAndTarget) {
    tutor().language = GetParam().language;
    tutor().target = GetParam().target;
    open();
    EXPECT_TRUE(option(GetParam().selected)->isChecked());
    // For selected 2 this checks that option(1) is unchecked.
    EXPECT_FALSE(option(3 - GetParam().selected)->isChecked());
    EXPECT_EQ(stoxos()->text(), GetParam().shown);
}

// Language 7 is neither 1 nor 2 and selects Option2. The targets reach the int16 extremes, -32768
// and 32767, and appear as plain integers, with the sign for negatives.
INSTANTIATE_TEST_SUITE_P(Cases, frmSetupFilling,
                         ::testing::Values(Filling{1, 80, 1, "80"}, Filling{2, 120, 2, "120"},
                                           Filling{7, 0, 2, "0"}, Filling{1, -3, 1, "-3"},
                                           Filling{2, -32768, 2, "-32768"},
                                           Filling{1, 32767, 1, "32767"}));

TEST_F(frmSetupTest, okAppliesLanguageThenReloadsThenTakesTheTarget) {
    open();
    // The marks are set after the dialog opened, so what the dialog read at opening is unchanged.
    // Only what OK does is tested.
    markTheTable();
    option(2)->click();
    stoxos()->setText(QStringLiteral("8 5"));
    // Checked below, in order: the language is applied, the lessons are reloaded (curKef and
    // curAsk go back to 1), and the box text "8 5" is read as 85 last.
    pressOk();

    const TutorState& s = tutor();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(s.language, 2);
    EXPECT_TRUE(s.lessonFile.ends_with("/velkanox.dat")) << s.lessonFile;
    EXPECT_EQ(s.target, 85) << "the box, not the 80 of the reload";
    EXPECT_EQ(s.curKef, 1);
    EXPECT_EQ(s.curAsk, 1);
    ASSERT_FALSE(s.lessonText[1][1].empty());
    // Every code unit below 0x80 is ASCII, which shows the English lesson file was loaded.
    for (char16_t c : s.lessonText[1][1]) EXPECT_LT(c, 0x80) << "English lessons";
    EXPECT_TRUE(messages.empty());
}

TEST_F(frmSetupTest, okWithoutAnyChangeStillReloadsAndResetsTheCursors) {
    // fresh is loaded apart from tutor(). The reload that OK triggers must reproduce its file
    // name, table and chapter count exactly.
    TutorState fresh;
    fresh.language = 1;
    loadLanguage(fresh);
    // Set after the base's load, so the box opens showing 95. OK reads it back unchanged.
    tutor().target = 95;
    open();
    markTheTable();
    pressOk();

    const TutorState& s = tutor();
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.lessonFile, fresh.lessonFile);
    EXPECT_EQ(s.lessonText, fresh.lessonText);
    EXPECT_EQ(s.curKef, 1);
    EXPECT_EQ(s.curAsk, 1);
    EXPECT_EQ(s.maxKef, fresh.maxKef);
    EXPECT_EQ(s.target, 95);
}

TEST_F(frmSetupTest, theCloseBoxAppliesNothing) {
    tutor().target = 95;
    open();
    markTheTable();
    option(2)->click();
    stoxos()->setText(QStringLiteral("120"));
    // close() acts as the close box. The Rejected result and the marks still in place show that
    // neither the option click nor the new box text was applied.
    dialog->close();

    const TutorState& s = tutor();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(s.language, 1);
    EXPECT_EQ(s.target, 95);
    EXPECT_EQ(s.lessonFile, "marker");
    EXPECT_EQ(s.lessonText[1][1], u"not from any file");
    EXPECT_EQ(s.curKef, 5);
}

TEST_F(frmSetupTest, aNegativeTargetShowsWithItsSignNextTime) {
    open();
    stoxos()->setText(QStringLiteral("-3.5"));
    pressOk();
    // Halves round away from zero here: -3.5 becomes -4, as 81.5 becomes 82 in the next test.
    EXPECT_EQ(tutor().target, -4);
    // The second open() builds a new dialog, which reads tutor().target afresh.
    open();
    EXPECT_EQ(stoxos()->text(), "-4");
}

TEST_F(frmSetupTest, theBoxIsReadByTheTargetRule) {
    // The rule itself is tabled in the core; here: the dialog's text reaches it whole.
    const std::pair<const char*, int> cases[] = {
        {"85 keys", 85}, {"", 0}, {"abc", 0}, {"81.5", 82}, {"1e9", 32767}, {"  - 1 2 ", -12}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        // Each case opens a new dialog, because OK closed the previous one.
        open();
        stoxos()->setText(QString::fromUtf8(text));
        pressOk();
        EXPECT_EQ(tutor().target, expected);
    }
}

namespace {

class frmSetupKey : public frmSetupTest, public ::testing::WithParamInterface<Qt::Key> {};

}  // namespace

TEST_P(frmSetupKey, rightAfterOpeningPressesOk) {
    tutor().language = 2;
    tutor().target = 120;
    loadLanguage();
    // Set again because loadLanguage replaced the 120 written before it. The box then opens
    // showing 120.
    tutor().target = 120;
    markTheTable();
    frmSetup setup;
    bool closedByKey = false;
    onNextModal([&](QWidget* modal) {
        // Shown is not yet active: until then no widget has the focus.
        if (!QTest::qWaitForWindowActive(modal)) {
            ADD_FAILURE() << "the dialog never became active";
            modal->close();
            return;
        }
        QTest::keyClick(QApplication::focusWidget(), GetParam());
        closedByKey = !modal->isVisible();
        if (!closedByKey) modal->close();
    });
    // The dialog runs through showModal, as the program runs it. The key is sent from inside its
    // wait.
    toolkit::showModal(&setup);
    EXPECT_TRUE(closedByKey);
    EXPECT_EQ(setup.result(), QDialog::Accepted);
    // The marked text is gone, so the key went through OK's reload. The box still held 120 and
    // Option2 was still chosen, so target and language keep those values.
    EXPECT_NE(tutor().lessonText[1][1], u"not from any file") << "reloaded";
    EXPECT_EQ(tutor().target, 120);
    EXPECT_EQ(tutor().language, 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, frmSetupKey,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space), keyName);

TEST_F(frmSetupTest, neitherEscapeNorEnterInTheBoxClosesIt) {
    open();
    // Escape goes first to OK, which has the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // There is no default button: once the focus has left "ΟΚ", Enter presses nothing.
    stoxos()->setFocus();
    stoxos()->setText(QStringLiteral("120"));
    QTest::keyClick(stoxos(), Qt::Key_Return);
    QTest::keyClick(stoxos(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // 80 is what the base's loadLanguage left. The 120 typed in the box would show here if Return
    // or Escape had applied the dialog.
    EXPECT_EQ(tutor().target, 80);
    EXPECT_FALSE(child<QPushButton>("cmdExit")->isDefault());
}

TEST_F(frmSetupTest, aMissingLessonFileIsToldOnConfirmingAndTheTableIsEmpty) {
    // The loader now looks in an empty temporary folder, so the reload that OK triggers finds no
    // English lesson file.
    const auto folder = useFolderWithoutLessons();
    open();
    option(2)->click();
    stoxos()->setText(QStringLiteral("100"));
    pressOk();

    // Exactly one message, given while confirming. It names the file in « » and its full path in
    // that folder.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Πληροφορία");
    EXPECT_TRUE(messages[0].text.contains("«velkanox.dat»")) << messages[0].text.toStdString();
    EXPECT_TRUE(
        messages[0].text.contains(QString::fromStdString((folder / "velkanox.dat").string())));
    const TutorState& s = tutor();
    // The language and the target are still taken from the dialog. The table is empty, with maxKef
    // and maxAsk at 1.
    EXPECT_EQ(s.language, 2);
    EXPECT_EQ(s.target, 100);
    EXPECT_TRUE(s.lessonText[1][1].empty());
    EXPECT_EQ(s.maxKef, 1);
    EXPECT_EQ(s.maxAsk, 1);
}
