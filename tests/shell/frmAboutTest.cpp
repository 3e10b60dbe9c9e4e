// SPDX-License-Identifier: GPL-3.0-or-later
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "FocusFrame.h"
#include "ShellTestSupport.h"
#include "shell/frmAbout.h"
#include "toolkit/Sound.h"

using namespace daktylo;
using namespace daktylo::testing;

namespace {

// Each test builds its own box through open(). The ShellTest base has already reset the tutor
// state to language 1 and records messages instead of showing them, so nothing from an earlier
// test reaches the box.
class frmAboutTest : public ShellTest {
protected:
    // Replaces any earlier box, so a test may open twice; the unique_ptr destroys the old one.
    // ASSERT_TRUE in a void helper returns only from open(), so the calling test goes on even if
    // the window was never exposed.
    void open() {
        about = std::make_unique<frmAbout>();
        about->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(about.get()));
    }
    // Finds the label by object name. A missing one is reported as a failure that carries its
    // name, and null is returned to the caller.
    QLabel* label(const char* name) {
        auto* l = about->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l;
    }

    // Held by the fixture so the box outlives open() and is destroyed with the test.
    std::unique_ptr<frmAbout> about;
};

}  // namespace

TEST_F(frmAboutTest, namesTheProgramItsPurposeAndItsMakers) {
    open();
    EXPECT_EQ(about->windowTitle(), "Περί");
    EXPECT_FALSE(about->windowIcon().pixmap(32, 32).isNull());
    // A fixed size with the minimum equal to the maximum means the learner cannot resize the box.
    EXPECT_EQ(about->size(), QSize(463, 261));
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_EQ(label("Label1")->text(), "Εφαρμογή πληκτρολόγησης");
    EXPECT_EQ(label("Label2")->text(),
              "Ένα πρόγραμμα αυτοδιδασκαλίας για το τυφλό σύστημα δακτυλογράφησης");
    EXPECT_EQ(label("Label5")->text(), "Ανάλυση/Προγραμματισμός ");
    EXPECT_TRUE(label("Label4")->text().contains("daktylo"));
    EXPECT_TRUE(label("Label4")->text().contains("ελεύθερο λογισμικό"));
    EXPECT_TRUE(label("Label3")->text().contains("daktylo"));
    EXPECT_TRUE(label("Label3")->text().contains(QRegularExpression("20\\d\\d")));
    EXPECT_TRUE(label("Label6")->text().contains("daktylo"));
    // The one-line notes stay on one line in their boxes.
    for (const char* name : {"Label1", "Label3", "Label4", "Label5", "Label6"}) {
        QLabel* l = label(name);
        // horizontalAdvance is the pixel width of the text in the label's own font. Keeping it at
        // or under the label's width means the text neither wraps nor is clipped.
        EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->width()) << name;
    }
    // Every label, named or not, is checked, so Tab moves only among the controls.
    for (QLabel* l : about->findChildren<QLabel*>()) {
        EXPECT_EQ(l->focusPolicy(), Qt::NoFocus) << l->objectName().toStdString();
    }
    auto* ok = about->findChild<QPushButton*>("Command1");
    ASSERT_NE(ok, nullptr);
    // The caption is built from the code points 039F and 039A, Greek capitals that look like the
    // Latin letters.
    EXPECT_EQ(ok->text(), QString::fromUtf16(u"\u039F\u039A"));
    // OK holds the focus from the moment the box opens. frmAboutKey relies on this when its key
    // goes to the focus widget.
    EXPECT_EQ(QApplication::focusWidget(), ok);
    EXPECT_TRUE(drawsItsFocus(ok)) << "the focus frame shows before any Tab";
}

TEST_F(frmAboutTest, everyClickOnTheAuthorBeepsOnceAndLeavesTheBoxOpen) {
    open();
    QLabel* author = label("Label6");
    // The count is read as a difference from before, so beeps from earlier tests in the process do
    // not matter. Traced: one click gives before+1, two more give +3, and the double click below
    // gives +5.
    const int before = toolkit::beepCount();
    QTest::mouseClick(author, Qt::LeftButton);
    EXPECT_EQ(toolkit::beepCount(), before + 1);
    QTest::mouseClick(author, Qt::LeftButton);
    QTest::mouseClick(author, Qt::LeftButton);
    EXPECT_EQ(toolkit::beepCount(), before + 3);
    // A double click as the window system delivers it: the second press
    // comes as a press and a double click.
    const QPoint inside(5, 5);
    QTest::mousePress(author, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(author, Qt::LeftButton, {}, inside);
    QTest::mousePress(author, Qt::LeftButton, {}, inside);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(inside),
                      author->mapToGlobal(QPointF(inside)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The second press, the double-click event and the release together count as a second click,
    // so the count goes from +3 to +5.
    QApplication::sendEvent(author, &twice);
    QTest::mouseRelease(author, Qt::LeftButton, {}, inside);
    EXPECT_EQ(toolkit::beepCount(), before + 5);
    // A press that ends elsewhere, or another button, is no click.
    QTest::mousePress(author, Qt::LeftButton);
    QTest::mouseRelease(author, Qt::LeftButton, {}, QPoint(-20, -20));
    QTest::mouseClick(author, Qt::RightButton);
    QTest::mouseClick(label("Label5"), Qt::LeftButton);
    // None of the last four actions beeps, so the count stays at +5.
    EXPECT_EQ(toolkit::beepCount(), before + 5);
    EXPECT_TRUE(about->isVisible());
}

TEST_F(frmAboutTest, okAndTheCloseBoxCloseIt) {
    open();
    about->findChild<QPushButton*>("Command1")->click();
    EXPECT_FALSE(about->isVisible());
    // Reopening builds a new box, because open() replaces the hidden one.
    open();
    about->close();
    EXPECT_FALSE(about->isVisible());
}

namespace {

// Parameterised by key, so Return, Enter and Space each run as a case of their own, named through
// keyName.
class frmAboutKey : public frmAboutTest, public ::testing::WithParamInterface<Qt::Key> {};

}  // namespace

TEST_P(frmAboutKey, rightAfterOpeningPressesOk) {
    frmAbout box;
    bool closedByKey = false;
    onNextModal([&](QWidget* modal) {
        // Shown is not yet active: until then no widget has the focus.
        if (!QTest::qWaitForWindowActive(modal)) {
            ADD_FAILURE() << "the dialog never became active";
            modal->close();
            return;
        }
        QTest::keyClick(QApplication::focusWidget(), GetParam());
        // closedByKey is set only when the key alone closed the box.
        closedByKey = !modal->isVisible();
        // Closing the box here lets showModal return, so the test fails instead of hanging.
        if (!closedByKey) modal->close();
    });
    // showModal returns only once the box closes. The onNextModal callback does its work inside
    // that wait.
    toolkit::showModal(&box);
    EXPECT_TRUE(closedByKey);
}

INSTANTIATE_TEST_SUITE_P(Keys, frmAboutKey,
                         ::testing::Values(Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space), keyName);

TEST_F(frmAboutTest, escapeDoesNotCloseIt) {
    open();
    // Escape goes to the focused OK button, and the box stays open.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(about->isVisible());
}
