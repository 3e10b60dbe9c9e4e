// SPDX-License-Identifier: GPL-3.0-or-later
//
// Both practice windows on a desktop that imposes a dark palette and a font
// of its own: the boxes stay light and readable, every control keeps its
// design font, and every text stays whole. Registered a second time with
// DejaVu as the only installed font (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <tuple>

#include "LookChecks.h"
#include "practice/PracticeWindow.h"
#include "toolkit/MessageBox.h"
#include "tutor/genDecls.h"

namespace daktylo {
// gtest finds this overload through the parameter type's namespace and uses it to print a layout
// in failure messages: Greek prints as "frmKeyb", any other layout as "frmKeybX", the same object
// names the other test expects of the two windows.
static void PrintTo(PracticeLayout layout, std::ostream* os) {
    *os << (layout == PracticeLayout::Greek ? "frmKeyb" : "frmKeybX");
}
}  // namespace daktylo

using namespace daktylo;
using namespace daktylo::testing;

namespace {

// Each case gets one layout and one moment at which the foreign look is imposed; the suite
// instantiated below builds all four pairs.
class PracticeWindowLook : public ::testing::TestWithParam<std::tuple<PracticeLayout, Imposed>> {
protected:
    // Every case starts from a default tutor state, so nothing set by an earlier test carries
    // over; language 1 goes with the Greek window and 2 with the English one, and messages are
    // swallowed so that none can block the window mid-test.
    void SetUp() override {
        TutorState& s = tutor();
        s = TutorState{};
        s.language = std::get<0>(GetParam()) == PracticeLayout::Greek ? 1 : 2;
        loadLanguage();
        toolkit::setMessageHandler([](const QString&, const QString&) {});
    }
    // An empty handler hands messages back to the toolkit's own box once the case is over.
    void TearDown() override { toolkit::setMessageHandler({}); }

    // Sends a press and release to the keyboard picture. The key code is the first UTF-16 unit of
    // the text taken as a Qt::Key, and only that first character is used.
    void typeKey(QWidget* picture, const QString& character) {
        QTest::sendKeyEvent(QTest::Click, picture, Qt::Key(character.at(0).unicode()), character,
                            Qt::NoModifier);
    }
};

}  // namespace

TEST_P(PracticeWindowLook, keepsItsColoursFontsAndWholeTextsOnAForeignDesktop) {
    const auto [layout, imposed] = GetParam();
    // The desktop's palette and font are imposed either before the window exists or once it shows
    // an exercise, so both its first styling and its answer to a later change are checked.
    ForeignDesktop desktop;
    if (imposed == Imposed::BeforeOpening) desktop.impose();
    PracticeWindow window(PracticeKeys{layout, tutor().keyOrder});
    window.practise(tutor());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // An exercise under way, with a wrong key of the other alphabet: every
    // box shows a text, and the notice of the slip shows.
    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("cmdStart")), Qt::LeftButton);
    // Typing goes to the keyboard picture, not to the exercise box, which only shows the text.
    QWidget* picture = window.findChild<QWidget*>(QStringLiteral("Picture1"));
    const QString exercise = window.findChild<QLineEdit*>(QStringLiteral("keimeno"))->text();
    // At least two characters are needed so that one correct key leaves the exercise under way.
    ASSERT_GE(exercise.size(), 2);
    typeKey(picture, exercise.left(1));
    // The wrong key comes from the other alphabet: a Latin "x" in the Greek window and a Greek "ξ"
    // in the English one, so the slip notice has something to name.
    typeKey(picture, layout == PracticeLayout::Greek ? QStringLiteral("x") : QStringLiteral("ξ"));
    const QWidget* notice = window.findChild<QWidget*>(QStringLiteral("slipNotice"));
    ASSERT_TRUE(notice->isVisible());
    ASSERT_FALSE(window.findChild<QWidget*>(QStringLiteral("typing"))
                     ->property("text")
                     .toString()
                     .isEmpty());

    if (imposed == Imposed::WhileOpen) desktop.impose();
    // Delivers the change events the imposing posted before the grab, so the image shows the
    // window after it has reacted.
    QCoreApplication::processEvents();
    // The grab is in device pixels, so every logical point below is scaled by its devicePixelRatio
    // before a pixel is read.
    const QImage shown = window.grab().toImage();

    expectReadable(&window, shown);
    // The designed backgrounds: white boxes, the navy client area, the
    // frame's own blue.
    for (QWidget* box : textBoxes(&window)) {
        // Boxes hidden in this state are skipped, since their pixels would be whatever lies behind
        // them.
        if (!box->isVisibleTo(&window)) continue;
        // Probes 5 px in from the box's right edge, halfway down, mapped into window coordinates.
        const QPoint inside = box->mapTo(&window, QPoint(box->width() - 5, box->height() / 2));
        EXPECT_EQ(shown.pixelColor(inside * shown.devicePixelRatio()), QColor(Qt::white))
            << box->objectName().toStdString();
    }
    // A fixed point of the client area, checked against the designed navy.
    EXPECT_EQ(shown.pixelColor(QPoint(345, 120) * shown.devicePixelRatio()), QColor(6, 26, 106));
    // The notice white, with navy text, whatever the desktop's palette.
    const QPoint noticeEdge = notice->mapTo(&window, QPoint(4, notice->height() / 2));
    EXPECT_EQ(shown.pixelColor(noticeEdge * shown.devicePixelRatio()), QColor(Qt::white));
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(6, 26, 106));
    const QWidget* frame = window.findChild<QWidget*>(QStringLiteral("Frame1"));
    EXPECT_EQ(shown.pixelColor(frame->mapTo(&window, QPoint(20, 180)) * shown.devicePixelRatio()),
              QColor(0x29, 0x33, 0x67));

    // Each design font is a family, a point size (fractional where the design has one) and a flag,
    // checked against what the named control actually uses.
    const DesignFont arial{"Arial", 12, true};
    const DesignFont counter{"MS Sans Serif", 12, true};
    const DesignFont arrows{"MS Sans Serif", 9.75, true};
    const DesignFont noticeFont{"MS Sans Serif", 8.25, true};
    expectDesignFonts(&window, {{QStringLiteral("keimeno"), arial},
                                {QStringLiteral("slipNotice"), noticeFont},
                                {QStringLiteral("typing"), arial},
                                {QStringLiteral("Kef_from"), counter},
                                {QStringLiteral("Kef_to"), counter},
                                {QStringLiteral("Ask_from"), counter},
                                {QStringLiteral("Ask_to"), counter},
                                {QStringLiteral("Command1"), arrows},
                                {QStringLiteral("Command2"), arrows},
                                {QStringLiteral("Command3"), arrows},
                                {QStringLiteral("Command4"), arrows}});
    // Run last, after the fonts are checked, on the window as it stands with the notice and both
    // texts shown.
    expectTextsWhole(&window);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PracticeWindowLook,
    ::testing::Combine(::testing::Values(PracticeLayout::Greek, PracticeLayout::English),
                       ::testing::Values(Imposed::BeforeOpening, Imposed::WhileOpen)),
    [](const auto& info) {
        // Gives each case a readable name, such as "frmKeyb_imposedWhileOpen", instead of a
        // numeric index.
        const bool greek = std::get<0>(info.param) == PracticeLayout::Greek;
        return std::string(greek ? "frmKeyb_" : "frmKeybX_") +
               (std::get<1>(info.param) == Imposed::BeforeOpening ? "imposedBeforeOpening"
                                                                  : "imposedWhileOpen");
    });
