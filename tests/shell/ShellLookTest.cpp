// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window, the settings dialog and the about box on a desktop that
// imposes a dark palette and a font of its own: they keep their designed
// colours and fonts, and every text stays whole. Registered a second time
// with DejaVu as the only installed font (tests/CMakeLists.txt).
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

#include <memory>
#include <tuple>

#include "LookChecks.h"
#include "ShellTestSupport.h"
#include "shell/ResultsWindow.h"
#include "shell/frmAbout.h"
#include "shell/frmSetup.h"
#include "shell/frmmain.h"

using namespace daktylo;
using namespace daktylo::testing;

namespace {

// The windows checked; windowName below indexes its names by these values, so the two orders must
// match.
enum class Shell { frmmain, frmSetup, frmAbout, frmResults };

// One case: which window, and whether the foreign desktop is imposed before the window is built or
// once it is shown.
struct ShellCase {
    Shell window;
    Imposed imposed;
};

// Two exercises with misses, for the results window to show.
const RunRecord& recordedRun() {
    // Built once, on first use, and shared by every results-window case.
    static const RunRecord record = [] {
        RunRecord r;
        // Two finished Greek exercises and one miss of σ, so the results window has exercises and
        // a miss to show.
        r.noteFinished({1, 1, 1, 30, 90, 70, false});
        r.noteFinished({1, 1, 2, 25, 96, 84, false});
        r.noteExpected(1, u'σ');
        r.noteMiss(1, u'σ');
        return r;
    }();
    return record;
}

class ShellLook : public ShellTest, public ::testing::WithParamInterface<ShellCase> {
protected:
    // Builds the case's window without showing it.
    std::unique_ptr<QWidget> open() {
        switch (GetParam().window) {
            case Shell::frmmain:
                return std::make_unique<frmmain>();
            case Shell::frmSetup:
                return std::make_unique<frmSetup>();
            case Shell::frmAbout:
                return std::make_unique<frmAbout>();
            case Shell::frmResults:
                return std::make_unique<ResultsWindow>(recordedRun(), tutor());
        }
        // Reached only by a value outside the four enumerators.
        return nullptr;
    }
};

const char* windowName(Shell window) {
    // Indexed by the enum's value: frmResults, the fourth enumerator, reads names[3].
    const char* names[] = {"frmmain", "frmSetup", "frmAbout", "frmResults"};
    return names[static_cast<int>(window)];
}

// GoogleTest prints a case as the window's name followed by the moment of imposing.
void PrintTo(const ShellCase& c, std::ostream* os) {
    *os << windowName(c.window) << ", ";
    PrintTo(c.imposed, os);
}

// Gives test names such as frmAbout_imposedWhileOpen; any moment other than BeforeOpening is named
// WhileOpen.
std::string caseName(const ::testing::TestParamInfo<ShellCase>& info) {
    return std::string(windowName(info.param.window)) +
           (info.param.imposed == Imposed::BeforeOpening ? "_imposedBeforeOpening"
                                                         : "_imposedWhileOpen");
}

// The grey expected behind the dialogs, the toolbar, the status bar and the menus.
const QColor kDialog(0xef, 0xef, 0xef);

// Maps a point in the control to the window, then scales it to the grab's device pixels: at a
// ratio of 2, window point (10, 100) reads the image at (20, 200).
QColor pixel(const QImage& shown, const QWidget* window, const QWidget* control, QPoint at) {
    return shown.pixelColor(control->mapTo(window, at) * shown.devicePixelRatio());
}

}  // namespace

TEST_P(ShellLook, keepsItsColoursFontsAndWholeTextsOnAForeignDesktop) {
    const ShellCase& c = GetParam();
    ForeignDesktop desktop;
    // Imposed before construction, the window is built under the foreign palette and font; imposed
    // after it is exposed, the window has to follow the change.
    if (c.imposed == Imposed::BeforeOpening) desktop.impose();
    const std::unique_ptr<QWidget> window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    if (c.imposed == Imposed::WhileOpen) desktop.impose();
    // Lets the widgets handle the change before the grab.
    QCoreApplication::processEvents();
    const QImage shown = window->grab().toImage();

    std::map<QString, DesignFont> fonts;
    if (c.window == Shell::frmmain) {
        // The grey copy of the title only edges the white one below it.
        expectReadable(window.get(), shown, {QStringLiteral("Label2")});
        const QWidget* client = static_cast<QMainWindow*>(window.get())->centralWidget();
        // Points in the central widget: the navy client area, then the toolbar at y 20 and the
        // status bar at y 457, both grey.
        EXPECT_EQ(pixel(shown, window.get(), client, {10, 100}), QColor(6, 26, 106));
        EXPECT_EQ(pixel(shown, window.get(), client, {600, 20}), kDialog) << "toolbar";
        EXPECT_EQ(pixel(shown, window.get(), client, {320, 457}), kDialog) << "status bar";
        // The menus are not open in the grab, so their palettes are checked directly.
        for (const QMenu* menu : window->findChildren<QMenu*>()) {
            EXPECT_EQ(menu->palette().color(QPalette::Active, QPalette::Window), kDialog);
            EXPECT_EQ(menu->palette().color(QPalette::Active, QPalette::WindowText),
                      QColor(Qt::black));
        }
        const DesignFont title{"MS Sans Serif", 18, false};
        const DesignFont note{"MS Sans Serif", 9.75, false};
        fonts = {{QStringLiteral("Label1"), title},
                 {QStringLiteral("Label2"), title},
                 {QStringLiteral("Label3"), note},
                 {QStringLiteral("Label7"), note}};
    } else if (c.window == Shell::frmResults) {
        expectReadable(window.get(), shown);
        // The top-left corner, 3 pixels in, shows the window's own background.
        EXPECT_EQ(shown.pixelColor(3, 3), QColor(6, 26, 106)) << "the navy of the tutor's windows";
        for (const char* box : {"plot", "mostMissed", "exercises"}) {
            const QWidget* control = window->findChild<QWidget*>(QString::fromLatin1(box));
            ASSERT_NE(control, nullptr) << box;
            // A point 4 pixels in from each box's bottom-right corner must be white.
            EXPECT_EQ(
                pixel(shown, window.get(), control, {control->width() - 4, control->height() - 4}),
                QColor(Qt::white))
                << box << ": a white box";
        }
        fonts = {{QStringLiteral("nothingYet"), {"MS Sans Serif", 9.75, true}}};
    } else {
        expectReadable(window.get(), shown);
        EXPECT_EQ(shown.pixelColor(3, 3), kDialog) << "the dialog colour";
        for (const QLineEdit* box : window->findChildren<QLineEdit*>()) {
            // Each line edit, 3 pixels from its left edge at mid-height, stays white under the
            // dark palette.
            EXPECT_EQ(pixel(shown, window.get(), box, {3, box->height() / 2}), QColor(Qt::white));
        }
        // frmAbout leaves `fonts` empty, so no design font is expected for it.
        if (c.window == Shell::frmSetup) {
            fonts = {{QStringLiteral("Stoxos"), {"MS Sans Serif", 13.5, true}}};
        }
    }
    // These checks run for every case, after the checks that belong to one window.
    expectDesignFonts(window.get(), fonts);
    expectTextsWhole(window.get());
}

// All eight pairs of the four windows and the two moments of imposing.
INSTANTIATE_TEST_SUITE_P(Windows, ShellLook,
                         ::testing::Values(ShellCase{Shell::frmmain, Imposed::BeforeOpening},
                                           ShellCase{Shell::frmmain, Imposed::WhileOpen},
                                           ShellCase{Shell::frmSetup, Imposed::BeforeOpening},
                                           ShellCase{Shell::frmSetup, Imposed::WhileOpen},
                                           ShellCase{Shell::frmAbout, Imposed::BeforeOpening},
                                           ShellCase{Shell::frmAbout, Imposed::WhileOpen},
                                           ShellCase{Shell::frmResults, Imposed::BeforeOpening},
                                           ShellCase{Shell::frmResults, Imposed::WhileOpen}),
                         caseName);
