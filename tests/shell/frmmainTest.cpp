// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

#include "ShellTestSupport.h"
#include "practice/PracticeWindow.h"
#include "practice/RunRecord.h"
#include "shell/frmmain.h"
#include "toolkit/Overlay.h"

using namespace daktylo;
using namespace daktylo::testing;

namespace {

// window is a fixture member, so gtest builds it with the fixture, before SetUp resets the tutor
// state and installs the message handler.
class frmmainTest : public ShellTest {
protected:
    template <typename T>
    T* child(const char* name) {
        T* w = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Searches every menu under the menu bar by object name and returns the first match. If none
    // matches, it adds a failure and returns null.
    QAction* menuItem(const char* name) {
        for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (action->objectName() == QLatin1String(name)) return action;
            }
        }
        ADD_FAILURE() << "no menu item " << name;
        return nullptr;
    }

    frmmain window;
};

// Flattens a menu's actions into strings that one comparison can check: "name:text" for items and
// "|name" for separators, for example "|mmm".
QStringList texts(const QList<QAction*>& actions) {
    QStringList result;
    for (QAction* a : actions) {
        result << (a->isSeparator() ? QStringLiteral("|%1").arg(a->objectName())
                                    : QStringLiteral("%1:%2").arg(a->objectName(), a->text()));
    }
    return result;
}

}  // namespace

TEST_F(frmmainTest, isAFixedWindowWithADarkBlueClientAreaBelowTheMenuBar) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.objectName(), "frmmain");
    EXPECT_EQ(window.windowTitle(), "Πληκτρολόγηση");
    EXPECT_FALSE(window.windowIcon().pixmap(32, 32).isNull());
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "no resizing";
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_NE(window.windowType(), Qt::Dialog) << "the main window belongs in the taskbar";

    QWidget* client = window.centralWidget();
    ASSERT_NE(client, nullptr);
    // The client area starts right below the menu bar and is 640 by 480. The window height is the
    // menu bar's height plus 480, so nothing else takes vertical room.
    EXPECT_EQ(client->geometry(), QRect(0, window.menuBar()->height(), 640, 480));
    EXPECT_EQ(window.height(), window.menuBar()->height() + 480);
    EXPECT_EQ(child<QToolBar>("Toolbar1")->geometry(), QRect(0, 0, 640, 44));
    // The toolbar and the status bar lie inside the client area: the toolbar at its top, and the
    // status bar at y 455, which is 480 minus its 25.
    EXPECT_EQ(child<QStatusBar>("StatusBar1")->geometry(), QRect(0, 455, 640, 25));

    // What the learner sees: dark blue around the title, the toolbar and the
    // status bar in the dialog colour over it.
    const QImage picture = client->grab().toImage();
    const QColor navy(6, 26, 106);
    // (10,100) and (600,420) are bare background. y 20 lies in the toolbar and y 470 in the status
    // bar, which must not be navy.
    EXPECT_EQ(picture.pixelColor(10, 100), navy);
    EXPECT_EQ(picture.pixelColor(600, 420), navy);
    EXPECT_NE(picture.pixelColor(600, 20), navy);
    EXPECT_NE(picture.pixelColor(600, 470), navy);
}

TEST_F(frmmainTest, showsTheTwoToneTitleAndTheReminders) {
    const QString title = QStringLiteral("Μαθαίνοντας   πληκτρολόγηση   στο PC");
    auto* white = child<QLabel>("Label1");
    auto* grey = child<QLabel>("Label2");
    EXPECT_EQ(white->text(), title);
    EXPECT_EQ(grey->text(), title);
    // The grey copy has the same size as the white one, shifted 2 pixels to the right.
    EXPECT_EQ(grey->geometry(), white->geometry().translated(2, 0));
    EXPECT_EQ(white->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(grey->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    EXPECT_DOUBLE_EQ(grey->font().pointSizeF(), 18.0);
    // The grey copy lies over the white one.
    const QObjectList order = window.centralWidget()->children();
    // Later siblings are painted over earlier ones, so a higher index among the client's children
    // puts the grey label on top.
    EXPECT_GT(order.indexOf(grey), order.indexOf(white));

    EXPECT_EQ(child<QLabel>("Label3")->text(),
              "Το πληκτρολόγιο αλλάζει από Αγγλικά σε Ελληνικά και αντίστροφα με αριστερό  Alt "
              "και Shift");
    EXPECT_EQ(child<QLabel>("Label6")->text(), "Μην ξεχνάτε:");
    EXPECT_EQ(child<QLabel>("Label6")->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(child<QLabel>("Label7")->text(),
              "Ο τόνος μπαίνει χρησιμοποιώντας πρώτα το πλήκτρο ; που βρίσκεται δίπλα στο λ και "
              "πατώντας στη συνέχεια το συγκεκριμένο φωνήεν.");
    EXPECT_DOUBLE_EQ(child<QLabel>("Label7")->font().pointSizeF(), 9.75);
    for (const char* name : {"Label1", "Label2", "Label3", "Label6", "Label7"}) {
        // Without autoFillBackground, a label paints nothing behind its text, so the navy shows
        // through.
        EXPECT_FALSE(child<QLabel>(name)->autoFillBackground()) << name << " is transparent";
    }
}

TEST_F(frmmainTest, menuBarHasTheNamedItemsWithoutAccelerators) {
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "Αρχείο");
    EXPECT_EQ(menus[0]->menu()->objectName(), "nArxeio");
    EXPECT_EQ(texts(menus[0]->menu()->actions()),
              QStringList({"nLesson:Μαθήματα", "nAskeiseis:Παράμετροι", "nResults:Αποτελέσματα",
                           "|mmm", "nExit:Έξοδος"}));
    EXPECT_EQ(menus[1]->text(), "Περί");
    EXPECT_EQ(menus[1]->menu()->objectName(), "aaa");
    EXPECT_EQ(texts(menus[1]->menu()->actions()), QStringList({"nAbout:Περί"}));
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) {
        for (QAction* a : menu->actions()) {
            // No '&' means no mnemonic, and no shortcut means no key combination reaches the item.
            EXPECT_FALSE(a->text().contains('&')) << a->text().toStdString();
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
        }
    }
}

TEST_F(frmmainTest, toolbarHasThreeIconButtonsWithTheirKeysAndTooltips) {
    auto* toolbar = child<QToolBar>("Toolbar1");
    struct Expected {
        const char* key;
        const char* toolTip;
    };
    // The exit button's tooltip has no accent, unlike the menu item.
    const Expected expected[] = {
        {"nMain", "Πληκτρολόγηση"}, {"nSetup", "Παράμετροι"}, {"nExit", "Εξοδος"}};
    const QList<QAction*> actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(toolbar->iconSize(), QSize(32, 32));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int lastRight = -1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(actions[i]->data().toString(), expected[i].key);
        EXPECT_EQ(actions[i]->toolTip(), expected[i].toolTip);
        EXPECT_FALSE(actions[i]->icon().isNull());
        EXPECT_FALSE(actions[i]->icon().pixmap(32, 32).toImage().isNull());
        auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(actions[i]));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // lastRight starts at -1, so the first button may sit at x 0. Each later button must start
        // past the previous one's right edge.
        EXPECT_GT(button->x(), lastRight) << "side by side, from the left";
        lastRight = button->geometry().right();
    }
}

namespace {

// Qt's SVG icon engine, a plugin loaded the first time an icon is drawn
// from SVG.
bool svgIconEngineLoaded() {
    // /proc/self/maps lists the shared libraries mapped into this process. If it cannot be opened,
    // the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqsvgicon");
}

}  // namespace

// At start-up no SVG is parsed: the icons come from pictures rendered when
// the tutor was built, at every common scaling (the test runs again at 125,
// 150, 175 and 200 %, tests/shell/CMakeLists.txt), and the background is
// filled.
TEST_F(frmmainTest, opensWithoutParsingAnySvg) {
    // A library already mapped by an earlier test would make the final check fail for reasons
    // outside this window, so the test skips.
    if (svgIconEngineLoaded()) GTEST_SKIP() << "another test of this process drew an SVG icon";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // What an X11 window system asks of the window icon.
    for (int side : {16, 32, 64, 128}) {
        // Each side is asked of the icon separately. Every size must come without drawing from
        // SVG.
        EXPECT_FALSE(window.windowIcon().pixmap(QSize(side, side)).isNull()) << side;
    }
    // grab() paints the whole window, toolbar icons and background included. Any SVG they needed
    // would load the engine before the next check.
    EXPECT_FALSE(window.grab().isNull());
    EXPECT_FALSE(svgIconEngineLoaded());
}

TEST_F(frmmainTest, statusBarShowsTheNoteAnEmptyPanelAndTodaysDate) {
    auto* note = child<QLabel>("Panel1");
    auto* empty = child<QLabel>("Panel2");
    auto* date = child<QLabel>("Panel3");
    EXPECT_FALSE(note->text().isEmpty());
    EXPECT_TRUE(note->text().contains("daktylo"));
    EXPECT_EQ(note->toolTip(), note->text());
    EXPECT_TRUE(empty->text().isEmpty());
    // The date text is parsed back with the system locale's short format and must equal today.
    EXPECT_EQ(QLocale::system().toDate(date->text(), QLocale::ShortFormat), QDate::currentDate())
        << date->text().toStdString();
    EXPECT_EQ(date->width(), 96);
    for (QLabel* panel : {note, empty, date}) {
        EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    }
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_LT(note->x(), empty->x());
    EXPECT_LT(empty->x(), date->x());
    // Widths are read only after showing, once the status bar has laid out its panels. The note is
    // about 263 pixels wide, the date 96, and the empty panel has the rest.
    EXPECT_NEAR(note->width(), 263, 1);
    EXPECT_GT(empty->width(), 250);
}

namespace {

// One way to open a child window, either by menu item or by toolbar key, with the other pointer
// null. language is set first; opens is the object name the modal window must have.
struct Command {
    const char* name;
    const char* menuItem;    // or
    const char* toolbarKey;  // one of the two
    std::int16_t language;
    const char* opens;
};

// Names a failing case by its name field instead of by its bytes.
void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

class frmmainCommand : public frmmainTest, public ::testing::WithParamInterface<Command> {};

}  // namespace

TEST_P(frmmainCommand, hidesTheMainWindowWhileItsChildRunsAndComesBackWhereItWas) {
    const Command& command = GetParam();
    TutorState& state = tutor();
    state.language = command.language;
    // The cursors start at 3 and 4, so the callback, which runs while the child is open, can tell
    // whether opening the child reset them.
    state.curKef = 3;
    state.curAsk = 4;
    const std::int16_t maxKef = state.maxKef;
    const std::int16_t maxAsk = state.maxAsk;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The position is read back after the move, so the check afterwards uses where the window
    // system actually put the window.
    window.move(120, 90);
    const QPoint where = window.pos();

    QString opened;
    bool mainHidden = false;
    std::int16_t kef = 0, ask = 0;
    // The callback runs inside the child's modal wait, while the main window should be hidden, and
    // reads the state at that moment.
    onNextModal([&](QWidget* modal) {
        opened = modal->objectName();
        mainHidden = !window.isVisible();
        kef = state.curKef;
        ask = state.curAsk;
        modal->close();  // the close box
    });
    // trigger() goes straight to the menu action. The toolbar path clicks the real button, as the
    // learner does.
    if (command.menuItem) {
        menuItem(command.menuItem)->trigger();
    } else {
        QToolButton* button = toolbarButton(&window, QString::fromLatin1(command.toolbarKey));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    EXPECT_EQ(opened, command.opens);
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.pos(), where);
    // Both practice windows, frmKeyb and frmKeybX, start with frmKeyb. Practice resets the cursors
    // to 1 and 1 but leaves the table's chapter and exercise counts as they were.
    if (QString::fromLatin1(command.opens).startsWith("frmKeyb")) {
        EXPECT_EQ(kef, 1);
        EXPECT_EQ(ask, 1);
        EXPECT_EQ(state.maxKef, maxKef);
        EXPECT_EQ(state.maxAsk, maxAsk);
    } else {
        EXPECT_EQ(kef, 3) << "only practice moves the cursors";
        EXPECT_EQ(ask, 4);
    }
}

// Language 1 opens frmKeyb, while 2 and 7 both open frmKeybX. Settings, about and results do not
// depend on the language.
INSTANTIATE_TEST_SUITE_P(
    Commands, frmmainCommand,
    ::testing::Values(Command{"menuPracticeGreek", "nLesson", nullptr, 1, "frmKeyb"},
                      Command{"toolbarPracticeGreek", nullptr, "nMain", 1, "frmKeyb"},
                      Command{"menuPracticeEnglish", "nLesson", nullptr, 2, "frmKeybX"},
                      Command{"toolbarPracticeEnglish", nullptr, "nMain", 2, "frmKeybX"},
                      Command{"menuPracticeOtherCode", "nLesson", nullptr, 7, "frmKeybX"},
                      Command{"menuSettings", "nAskeiseis", nullptr, 1, "frmSetup"},
                      Command{"toolbarSettings", nullptr, "nSetup", 2, "frmSetup"},
                      Command{"menuAbout", "nAbout", nullptr, 1, "frmAbout"},
                      Command{"menuResults", "nResults", nullptr, 1, "frmResults"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(frmmainTest, choosingEnglishInTheSettingsSwitchesBothPracticeCommands) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The settings are driven as the learner drives them: Option2, then OK. The assertion after
    // the trigger shows the change took effect.
    onNextModal([](QWidget* setup) {
        setup->findChild<QRadioButton*>("Option2")->click();
        setup->findChild<QPushButton*>("cmdExit")->click();
    });
    menuItem("nAskeiseis")->trigger();
    ASSERT_EQ(tutor().language, 2);

    QStringList opened;
    onNextModal([&](QWidget* w) {
        opened << w->objectName();
        w->close();
    });
    // onNextModal is set again before each command, so the menu item and the toolbar button each
    // get their own callback.
    menuItem("nLesson")->trigger();
    onNextModal([&](QWidget* w) {
        opened << w->objectName();
        w->close();
    });
    QTest::mouseClick(toolbarButton(&window, "nMain"), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({"frmKeybX", "frmKeybX"}));
}

TEST_F(frmmainTest, everyPracticeStartsAtChapterOneExerciseOne) {
    TutorState& state = tutor();
    // With a single chapter, moving to the next chapter below would have nowhere to go.
    ASSERT_GE(state.maxKef, 2) << "the shipped Greek lessons have several chapters";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Move on in the first practice: next chapter, next exercise.
    onNextModal([&](QWidget* practice) {
        // The two buttons together take both cursors from 1 to 2, as the checks right after show.
        practice->findChild<QPushButton*>("Command3")->click();
        practice->findChild<QPushButton*>("Command1")->click();
        EXPECT_EQ(state.curKef, 2);
        EXPECT_EQ(state.curAsk, 2);
        practice->findChild<QPushButton*>("cmdEnd")->click();
    });
    menuItem("nLesson")->trigger();
    EXPECT_TRUE(messages.empty());

    QString shown;
    onNextModal([&](QWidget* practice) {
        // The second practice opens at 1 and 1 again, whatever the first one left.
        EXPECT_EQ(state.curKef, 1);
        EXPECT_EQ(state.curAsk, 1);
        practice->findChild<QPushButton*>("cmdStart")->click();
        shown = practice->findChild<QLineEdit*>("keimeno")->text();
        practice->findChild<QPushButton*>("cmdEnd")->click();
    });
    QTest::mouseClick(toolbarButton(&window, "nMain"), Qt::LeftButton);
    // cmdStart puts the current exercise into keimeno, and it must be exercise 1 of chapter 1 of
    // the loaded table.
    EXPECT_EQ(shown.toStdU16String(), state.lessonText[1][1]);
    EXPECT_FALSE(shown.isEmpty());
}

TEST_F(frmmainTest, thePracticeWindowMadeReadyAheadOpensAsFresh) {
    TutorState& state = tutor();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // What the practice window shows of itself before any button or key.
    struct Seen {
        QString name, exercise, chapter, seconds, reminder;
        int hintsShown = 0;
    };
    // Takes in one go what a practice window shows: its name, the exercise, chapter and seconds
    // boxes, the reminder, and how many overlay hints are visible.
    auto look = [](QWidget* practice) {
        Seen seen{practice->objectName(), practice->findChild<QLineEdit*>("keimeno")->text(),
                  practice->findChild<QLineEdit*>("Kef_from")->text(),
                  practice->findChild<QLineEdit*>("TimeTxt")->text(),
                  practice->findChild<QLabel*>("minima")->text()};
        for (const toolkit::Overlay* hint : practice->findChildren<toolkit::Overlay*>()) {
            if (hint->isVisible()) ++seen.hintsShown;
        }
        return seen;
    };
    // The next practice window, built ahead after the main window came back:
    // a practice window of its own, hidden, never shown.
    auto letItGetReady = [] {
        auto ready = [] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* practice = qobject_cast<PracticeWindow*>(top);
                if (practice && !practice->isVisible()) return true;
            }
            return false;
        };
        const QDeadlineTimer deadline(5000);
        while (!ready() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_TRUE(ready()) << "no practice window was built ahead";
    };
    // Opens practice from the toolbar, lets inside act in it, then ends it with cmdEnd.
    auto practise = [&](std::function<void(QWidget*)> inside) {
        onNextModal([&](QWidget* practice) {
            inside(practice);
            practice->findChild<QPushButton*>("cmdEnd")->click();
        });
        QTest::mouseClick(toolbarButton(&window, "nMain"), Qt::LeftButton);
    };

    Seen first, used, next;
    letItGetReady();
    // The first window is used: Command3 and cmdStart change its exercise text and show hints. A
    // window that kept this state would show it the next time.
    practise([&](QWidget* practice) {
        first = look(practice);
        practice->findChild<QPushButton*>("Command3")->click();
        practice->findChild<QPushButton*>("cmdStart")->click();
        used = look(practice);
    });
    ASSERT_NE(used.exercise, first.exercise) << "the first window was used";
    ASSERT_GT(used.hintsShown, 0);
    letItGetReady();
    practise([&](QWidget* practice) { next = look(practice); });
    // The window readied next shows none of that: an empty exercise, chapter and seconds at 0, and
    // no hints.
    EXPECT_EQ(next.name, "frmKeyb");
    EXPECT_EQ(next.exercise, "");
    EXPECT_EQ(next.chapter, "0");
    EXPECT_EQ(next.seconds, "0");
    EXPECT_EQ(next.hintsShown, 0);

    // The language changed behind the ready Greek window's back: the window
    // that opens is the English one, with its own reminder.
    letItGetReady();
    // The language changes after the Greek window was readied and before the click. What opens
    // must follow the language at the time of the click.
    state.language = 2;
    practise([&](QWidget* practice) { next = look(practice); });
    EXPECT_EQ(next.name, "frmKeybX");
    EXPECT_EQ(next.reminder, "Γυρίστε το πληκτρολόγιο στα Αγγλικά!");
}

TEST_F(frmmainTest, toolbarDispatchComparesTheKeyExactly) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Case variants, a trailing space, the empty key, menu item names and a part of a key. None
    // equals a toolbar key exactly, so none may open a window or hide the main one.
    for (const char* key : {"nmain", "NSETUP", "nExit ", "", "nAbout", "nLesson", "Main"}) {
        SCOPED_TRACE(key);
        // A bare QAction carries the key in its data, as the toolbar's actions do, and is passed
        // straight to Toolbar1_ButtonClick.
        QAction button;
        button.setData(QString::fromLatin1(key));
        ModalGuard guard;  // a window would open within the call itself
        window.Toolbar1_ButtonClick(&button);
        EXPECT_EQ(guard.opened(), QStringList());
        EXPECT_TRUE(window.isVisible());
    }
}

namespace {

// One way for the learner to end the program: a name for the case and an action on the main
// window.
struct Ending {
    const char* name;
    std::function<void(frmmain&)> act;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class frmmainEnding : public frmmainTest, public ::testing::WithParamInterface<Ending> {};

}  // namespace

TEST_P(frmmainEnding, endsTheProgramAtOnceWithoutAQuestion) {
    bool endedWithinTime = true;
    // A 0 ms timer fires once showModally's loop is running, so the action reaches the live
    // window.
    QTimer::singleShot(0, &window, [&] { GetParam().act(window); });
    // Should the program not end, the close box ends the test.
    QTimer::singleShot(5000, &window, [&] {
        endedWithinTime = false;
        window.close();
    });
    ModalGuard guard;
    // showModally runs the window's own loop. The checks below run only once it has returned.
    window.showModally();
    EXPECT_TRUE(endedWithinTime);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(guard.opened(), QStringList());
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Endings, frmmainEnding,
                         ::testing::Values(Ending{"closeBox", [](frmmain& w) { w.close(); }},
                                           Ending{"toolbarExit",
                                                  [](frmmain& w) {
                                                      QTest::mouseClick(toolbarButton(&w, "nExit"),
                                                                        Qt::LeftButton);
                                                  }},
                                           Ending{"menuExit",
                                                  [](frmmain& w) {
                                                      // Triggers every QAction under the window whose
                                                      // object name is nExit.
                                                      for (QAction* a :
                                                           w.findChildren<QAction*>("nExit"))
                                                          a->trigger();
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(frmmainTest, closingAnyChildWindowKeepsTheProgramRunning) {
    QStringList closed;
    bool stillRunning = false;
    // Builds a callback that notes the child's name and closes it with the named button, or with
    // the close box when button is null. button is copied into the callback, because the callback
    // is called after closeWith has returned.
    auto closeWith = [&](const char* button) {
        return [&closed, button](QWidget* child) {
            closed << child->objectName();
            if (button) {
                child->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            } else {
                child->close();
            }
        };
    };
    // All steps run from inside the main window's own loop, as in the program. A child that ended
    // that loop would keep the last timer from setting stillRunning.
    QTimer::singleShot(0, &window, [&] {
        // Each practice window is ended once by cmdEnd and once by the close box, and the settings
        // once each way. After the switch to English, practice opens frmKeybX.
        const std::pair<const char*, const char*> steps[] = {
            {"nMain", "cmdEnd"}, {"nMain", nullptr},
            {"nSetup", nullptr}, {"nSetup", "cmdExit"},  // the settings switch to English here
            {"nMain", "cmdEnd"}, {"nMain", nullptr}};
        for (const auto& [key, button] : steps) {
            // Only the settings step with a button changes anything: it picks Option2 before OK.
            if (key == std::string("nSetup") && button) {
                onNextModal([&](QWidget* setup) {
                    closed << setup->objectName();
                    setup->findChild<QRadioButton*>("Option2")->click();
                    setup->findChild<QPushButton*>("cmdExit")->click();
                });
            } else {
                onNextModal(closeWith(button));
            }
            QTest::mouseClick(toolbarButton(&window, key), Qt::LeftButton);
            EXPECT_TRUE(window.isVisible()) << key;
        }
        // The about box is closed once with its OK button, Command1, and once with its close box.
        onNextModal(closeWith("Command1"));
        menuItem("nAbout")->trigger();
        onNextModal(closeWith(nullptr));
        menuItem("nAbout")->trigger();
        // Runs only if the main window's loop is still going after all that.
        QTimer::singleShot(0, &window, [&] {
            stillRunning = window.isVisible();
            window.close();
        });
    });
    window.showModally();
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(closed, QStringList({"frmKeyb", "frmKeyb", "frmSetup", "frmSetup", "frmKeybX",
                                   "frmKeybX", "frmAbout", "frmAbout"}));
}

TEST_F(frmmainTest, aMissingLessonFileIsToldOnceAndPracticeOpensEmpty) {
    const auto folder = useFolderWithoutLessons();
    loadLanguage();  // as startUp does, before the main window
    // Under language 1 the missing file is velkano.dat, looked for in the empty folder.
    const std::string path = (folder / "velkano.dat").string();

    QString keimeno = QStringLiteral("not read");
    // By the time the loop runs, the message from the loadLanguage above is already there.
    // Practice then opens on the empty table.
    QTimer::singleShot(0, &window, [&] {
        EXPECT_EQ(messages.size(), 1u) << "told before the learner does anything";
        onNextModal([&](QWidget* practice) {
            practice->findChild<QPushButton*>("cmdStart")->click();
            keimeno = practice->findChild<QLineEdit*>("keimeno")->text();
            // A key and both move buttons act on the empty table. Their own messages may follow
            // the first, but none names the file.
            QTest::keyClick(practice->findChild<QWidget*>("Picture1"), Qt::Key_A);
            practice->findChild<QPushButton*>("Command1")->click();
            practice->findChild<QPushButton*>("Command3")->click();
            practice->findChild<QPushButton*>("cmdEnd")->click();
        });
        menuItem("nLesson")->trigger();
        // Closing the window ends showModally's loop.
        window.close();
    });
    window.showModally();

    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Πληροφορία");
    EXPECT_TRUE(messages[0].text.contains("«velkano.dat»")) << messages[0].text.toStdString();
    EXPECT_TRUE(messages[0].text.contains(QString::fromStdString(path)))
        << messages[0].text.toStdString();
    EXPECT_TRUE(keimeno.isEmpty());
    // The engine's own messages (no next exercise, no next chapter) follow.
    for (std::size_t i = 1; i < messages.size(); ++i) {
        EXPECT_FALSE(messages[i].text.contains("velkano.dat"));
    }
}

TEST_F(frmmainTest, aReadableLessonFileGivesNoMessageAtStart) {
    // The window closes at once from inside its loop, so only start-up and showing could have
    // given a message.
    QTimer::singleShot(0, &window, [&] { window.close(); });
    window.showModally();
    EXPECT_TRUE(messages.empty());
}

TEST_F(frmmainTest, theDrillOfTheMissesRunsAsACourseOfItsOwn_theLearnersCourseUntouched) {
    TutorState& state = tutor();
    // A copy of the course, compared after the drill to show it was left alone.
    const LessonTable course = state.lessonText;
    state.target = 120;
    RunRecord& record = runRecord();
    // The record is cleared before filling and at the end, so no counts carry over to or from
    // other tests. Five expected ξ in chapter 1 with four of them missed is what should bring ξ
    // into the drill.
    record.clear();
    for (int i = 0; i < 5; ++i) record.noteExpected(1, u'ξ');
    for (int i = 0; i < 4; ++i) record.noteMiss(1, u'ξ');
    record.notePractised(1, 3);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QString drillText, chapters, exercises, target;
    bool mainHidden = false;
    // The inner callback is registered before cmdDrill is clicked, because the practice window
    // opens within that click.
    onNextModal([&](QWidget* results) {
        EXPECT_EQ(results->objectName(), "frmResults");
        // The drill closes the results and opens practice on it, the main
        // window hidden all along.
        onNextModal([&](QWidget* practice) {
            EXPECT_EQ(practice->objectName(), "frmKeyb");
            mainHidden = !window.isVisible();
            practice->findChild<QPushButton*>("cmdStart")->click();
            drillText = practice->findChild<QLineEdit*>("keimeno")->text();
            chapters = practice->findChild<QLineEdit*>("Kef_to")->text();
            exercises = practice->findChild<QLineEdit*>("Ask_to")->text();
            target = practice->findChild<QLineEdit*>("TargetTxt")->text();
            practice->findChild<QPushButton*>("cmdEnd")->click();
        });
        results->findChild<QPushButton*>("cmdDrill")->click();
    });
    menuItem("nResults")->trigger();

    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(window.isVisible());
    // The drill text must hold ξ at least 3 times. It is a single chapter with at least one
    // exercise.
    EXPECT_GE(drillText.count(QChar(u'ξ')), 3) << drillText.toStdString();
    EXPECT_EQ(chapters, "1");
    EXPECT_NE(exercises, "0");
    EXPECT_EQ(target, "120") << "the learner's settings hold in the drill";
    EXPECT_EQ(state.lessonText, course) << "the course is untouched";

    QString first;
    onNextModal([&](QWidget* practice) {
        practice->findChild<QPushButton*>("cmdStart")->click();
        first = practice->findChild<QLineEdit*>("keimeno")->text();
        practice->findChild<QPushButton*>("cmdEnd")->click();
    });
    // Ordinary practice afterwards shows the course's first exercise again, not the drill's.
    menuItem("nLesson")->trigger();
    EXPECT_EQ(first.toStdU16String(), course[1][1]) << "practice starts at 1.1 as always";
    record.clear();
}
