// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two waits of the learner inside the tutor, measured in its own
// process on a real X server (xcb), each beside the same wait for a plain
// Qt window:
//
//   ui_bench open RUNS   the click on the practice button of the main window
//                        until the practice window's first frame is on the
//                        server; beside it a plain 640 × 480 dialog opened
//                        by the same kind of click.
//   ui_bench keys COUNT  a key event delivered to the keyboard picture until
//                        the echo and the hints are painted and on the
//                        server; beside it a plain QLineEdit typing the same
//                        keys. The mouse pointer rests on "Έναρξη", as after
//                        the learner's click (--pointer-away: off the window).
//   ui_bench length COUNT  COUNT keys at the end of a 32,766-character
//                        exercise, the longest a lesson can hold, beside
//                        COUNT keys of a 60-character one.
//   --tutor-only         leaves the references out (for profiles).
//   UI_BENCH_PHASES=1    prints each opening's three parts to stderr: from
//                        the click to the window's show event (built and
//                        polished), from there to its first paint (mapped,
//                        exposed), and on to the frame on the server.
//
// "On the server" means: the paint has been flushed and an X round trip
// has come back, so the server has drawn it. Prints one JSON object.

#include <xcb/xcb.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <random>
#include <vector>

#include "practice/PracticeWindow.h"
#include "shell/frmmain.h"
#include "toolkit/Fonts.h"
#include "toolkit/MessageBox.h"
#include "tutor/genDecls.h"

#include "CountingNew.h"

using namespace daktylo;

namespace {

using Clock = std::chrono::steady_clock;

bool g_withReference = true;
bool g_pointerAway = false;

double microseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::micro>(to - from).count();
}

// Returns when the X server has handled every request sent before, the
// drawing of the last flush included.
void xSync() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void settle(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    // Nearest rank: the smallest sample with at least p of the samples at or below it.
    const auto rank =
        static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(v.size())));
    return v[std::clamp<std::size_t>(rank, 1, v.size()) - 1];
}

void waitExposed(QWidget* window) {
    if (!QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "ui_bench: the window was never shown (no X server?)\n");
        std::exit(1);
    }
}

QJsonArray toJson(const std::vector<double>& v) {
    QJsonArray a;
    for (double x : v) a.append(x);
    return a;
}

// ---- opening a window ----------------------------------------------------------

// Stops the clock when a window accepted by `isTarget` has painted for the
// first time and the server has the frame, then closes that window.
class FirstFrameWatch : public QObject {
public:
    std::function<bool(QWidget*)> isTarget;
    std::function<void(QWidget*)> close;
    bool armed = false;
    Clock::time_point shown;    // built and polished, about to be mapped
    Clock::time_point painted;  // the server's expose has come: painting starts
    Clock::time_point framed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed && event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            shown = Clock::now();
        }
        if (armed && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && isTarget(widget)) {
                armed = false;
                painted = Clock::now();
                // The whole window is painted and flushed within the event
                // being delivered now; a queued call runs right after it.
                QMetaObject::invokeMethod(
                    this,
                    [this, widget] {
                        xSync();
                        framed = Clock::now();
                        close(widget);
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// One click on `button`; returns the milliseconds until the first frame of
// the window it opens (the click returns when that window has been closed).
[[gnu::noinline]] double timeOpening(QToolButton* button, FirstFrameWatch& watch) {
    settle(150);
    watch.armed = true;
    // A window that never paints would keep the click from returning.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    giveUp.start(10000);
    const Clock::time_point clicked = Clock::now();
    QTest::mouseClick(button, Qt::LeftButton);
    if (watch.armed) {
        std::fprintf(stderr, "ui_bench: the click opened no window that painted\n");
        std::exit(1);
    }
    if (std::getenv("UI_BENCH_PHASES"))
        std::fprintf(stderr, "phases %.2f %.2f %.2f\n", microseconds(clicked, watch.shown) / 1000.0,
                     microseconds(watch.shown, watch.painted) / 1000.0,
                     microseconds(watch.painted, watch.framed) / 1000.0);
    return microseconds(clicked, watch.framed) / 1000.0;
}

// The floor: a main window whose toolbar button hides it, opens a plain
// dialog of the practice window's size modally and shows it again.
class PlainMain : public QMainWindow {
public:
    PlainMain() {
        setWindowTitle(QStringLiteral("plain-main"));
        auto* toolbar = addToolBar(QStringLiteral("toolbar"));
        QAction* open = toolbar->addAction(QStringLiteral("Μαθήματα"));
        connect(open, &QAction::triggered, this, [this] {
            hide();
            {
                QDialog dialog;
                dialog.setObjectName(QStringLiteral("plainDialog"));
                dialog.setWindowTitle(QStringLiteral("plain-dialog"));
                dialog.setFixedSize(640, 480);
                auto* layout = new QVBoxLayout(&dialog);
                layout->addWidget(new QLabel(QStringLiteral("Άσκηση"), &dialog));
                layout->addWidget(new QPushButton(QStringLiteral("Τέλος"), &dialog));
                dialog.setWindowModality(Qt::ApplicationModal);
                dialog.exec();
            }
            show();
        });
        setCentralWidget(new QLabel(QStringLiteral("Πληκτρολόγηση")));
        resize(640, 480);
    }
    QToolButton* openButton() {
        auto* toolbar = findChild<QToolBar*>();
        return qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().first()));
    }
};

QJsonObject runOpen(int runs) {
    FirstFrameWatch watch;
    qApp->installEventFilter(&watch);

    std::vector<double> tutorTimes;
    {
        frmmain window;
        window.show();
        waitExposed(&window);
        auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        auto* button =
            qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().first()));
        watch.isTarget = [](QWidget* w) { return qobject_cast<PracticeWindow*>(w) != nullptr; };
        watch.close = [](QWidget* w) {
            // "Τέλος", as the learner closes it.
            w->findChild<QPushButton*>(QStringLiteral("cmdEnd"))->click();
        };
        for (int i = 0; i <= runs; ++i) tutorTimes.push_back(timeOpening(button, watch));
    }
    std::vector<double> plainTimes{0};
    if (g_withReference) {
        plainTimes.clear();
        PlainMain window;
        window.show();
        waitExposed(&window);
        watch.isTarget = [](QWidget* w) { return w->objectName() == QLatin1String("plainDialog"); };
        watch.close = [](QWidget* w) { w->close(); };
        for (int i = 0; i <= runs; ++i)
            plainTimes.push_back(timeOpening(window.openButton(), watch));
    }
    qApp->removeEventFilter(&watch);

    QJsonObject result;
    result[QStringLiteral("tutor_first_ms")] = tutorTimes.front();
    result[QStringLiteral("tutor_ms")] = toJson({tutorTimes.begin() + 1, tutorTimes.end()});
    result[QStringLiteral("plain_first_ms")] = plainTimes.front();
    result[QStringLiteral("plain_ms")] = toJson({plainTimes.begin() + 1, plainTimes.end()});
    return result;
}

// ---- keystrokes ------------------------------------------------------------------

// Counts the widgets painted while armed.
class PaintCounter : public QObject {
public:
    bool armed = false;
    long paints = 0;
    QObject* echo = nullptr;
    long echoPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed && event->type() == QEvent::Paint) {
            ++paints;
            if (watched == echo) ++echoPaints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// One key, in the three parts the learner waits on.
struct KeyTiming {
    double handling = 0;  // the event through the engine: texts set, hints shown and hidden
    double painting = 0;  // the repaint it asked for, flushed to the X server
    double server = 0;    // until the server has drawn it (one round trip)
    double total() const { return handling + painting + server; }
    std::uint64_t allocations = 0;
    long paints = 0;
    long echoPaints = 0;
};

struct KeyTimes {
    std::vector<double> micros, handling, painting, server;
    long paints = 0;
    long echoPaints = 0;
    long correct = 0;
    long wrong = 0;
    std::uint64_t allocations = 0;

    void add(const KeyTiming& k) {
        micros.push_back(k.total());
        handling.push_back(k.handling);
        painting.push_back(k.painting);
        server.push_back(k.server);
        allocations += k.allocations;
        paints += k.paints;
        echoPaints += k.echoPaints;
    }
};

// Delivers one key to `target` and waits until its effect is on the screen.
[[gnu::noinline]] KeyTiming timedKey(QWidget* target, QChar character, PaintCounter& counter) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
    const long paintsBefore = counter.paints, echoBefore = counter.echoPaints;
    counter.armed = true;
    const std::uint64_t before = allocationCount();
    const Clock::time_point start = Clock::now();
    QCoreApplication::sendEvent(target, &press);
    const Clock::time_point handled = Clock::now();
    // The repaint the key asked for, as the event loop would run it next.
    QCoreApplication::sendPostedEvents();
    const Clock::time_point painted = Clock::now();
    xSync();
    const Clock::time_point end = Clock::now();
    KeyTiming timing;
    timing.allocations = allocationCount() - before;
    counter.armed = false;
    timing.handling = microseconds(start, handled);
    timing.painting = microseconds(handled, painted);
    timing.server = microseconds(painted, end);
    timing.paints = counter.paints - paintsBefore;
    timing.echoPaints = counter.echoPaints - echoBefore;
    QCoreApplication::sendEvent(target, &release);
    return timing;
}

QJsonObject keyStats(const KeyTimes& t) {
    QJsonObject o;
    const double n = static_cast<double>(t.micros.size());
    o[QStringLiteral("keys")] = static_cast<double>(t.micros.size());
    o[QStringLiteral("correct")] = static_cast<double>(t.correct);
    o[QStringLiteral("wrong")] = static_cast<double>(t.wrong);
    o[QStringLiteral("p50_us")] = percentile(t.micros, 50);
    o[QStringLiteral("p99_us")] = percentile(t.micros, 99);
    o[QStringLiteral("max_us")] =
        t.micros.empty() ? 0 : *std::max_element(t.micros.begin(), t.micros.end());
    o[QStringLiteral("handling_p50_us")] = percentile(t.handling, 50);
    o[QStringLiteral("painting_p50_us")] = percentile(t.painting, 50);
    o[QStringLiteral("server_p50_us")] = percentile(t.server, 50);
    o[QStringLiteral("paints_per_key")] = n ? static_cast<double>(t.paints) / n : 0;
    o[QStringLiteral("echo_paints")] = static_cast<double>(t.echoPaints);
    o[QStringLiteral("allocs_per_key")] = n ? static_cast<double>(t.allocations) / n : 0;
    return o;
}

QJsonObject runKeys(int count) {
    TutorState& state = tutor();
    state.language = 1;
    loadLanguage();
    if (lastLoadOutcome().problem != LoadProblem::None) {
        std::fprintf(stderr, "ui_bench: velkano.dat not found beside the benchmark\n");
        std::exit(1);
    }
    // The end of each exercise is answered at once, as the learner's OK would.
    toolkit::setMessageHandler([](const QString&, const QString&) {});

    PaintCounter counter;
    qApp->installEventFilter(&counter);

    // What the tutor was typed, replayed on the plain line edit.
    struct Step {
        QChar character;
        bool newExercise;
        bool counted;
    };
    std::vector<Step> script;
    KeyTimes tutorTimes;
    {
        PracticeWindow window(PracticeKeys::of(state));
        window.practise(state);
        window.show();
        waitExposed(&window);
        auto* picture = window.findChild<QWidget*>(QStringLiteral("Picture1"));
        counter.echo = window.findChild<QWidget*>(QStringLiteral("typing"));
        state.curKef = 1;
        state.curAsk = 1;
        // The learner has just clicked "Έναρξη": the mouse pointer rests on it.
        auto* start = window.findChild<QPushButton*>(QStringLiteral("cmdStart"));
        // Or, to see what that costs, away from the window.
        const QPoint pointer =
            g_pointerAway ? QPoint(0, 0) : start->mapToGlobal(start->rect().center());
        QCursor::setPos(pointer);
        settle(100);
        window.cmdStart_Click();
        settle(200);

        std::mt19937 random(7);
        const int warmUp = 300;
        bool newExercise = false;
        for (int done = 0; done < warmUp + count;) {
            const PracticeEngine& engine = window.engine();
            if (engine.ipoint() > engine.mPoint()) {
                // The next exercise of the course, started as "Έναρξη" does; not timed.
                if (state.curAsk < state.maxAsk) {
                    ++state.curAsk;
                } else {
                    state.curAsk = 1;
                    state.curKef = state.curKef < state.maxKef ? state.curKef + 1 : 1;
                }
                window.cmdStart_Click();
                newExercise = true;
                QCoreApplication::processEvents();
                continue;
            }
            const char16_t expected = engine.exerciseText()[engine.ipoint() - 1];
            const bool miss = random() % 7 == 0;
            const QChar key = miss ? QChar(expected == u'α' ? u'β' : u'α') : QChar(expected);
            const KeyTiming timing = timedKey(picture, key, counter);
            // The key that ends an exercise also meets its (answered) message: left out.
            const bool ended = engine.ipoint() > engine.mPoint();
            const bool counted = done >= warmUp && !ended;
            script.push_back({key, newExercise, counted});
            newExercise = false;
            if (counted) {
                tutorTimes.add(timing);
                (miss ? tutorTimes.wrong : tutorTimes.correct)++;
            }
            ++done;
            // The seconds go on as for a learner at 180 keys a minute, so that
            // the keys-per-minute figure changes as it does in real practice.
            if (done % 3 == 0) window.Timer1_Timer();
            // The event loop runs between two keys of a learner.
            QCoreApplication::processEvents();
        }
        window.cmdEnd_Click();
    }

    KeyTimes plainTimes;
    if (g_withReference) {
        QWidget window;
        window.setWindowTitle(QStringLiteral("plain-keys"));
        window.resize(640, 480);
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(16, 41, 618, 25);
        window.show();
        waitExposed(&window);
        counter.echo = edit;
        settle(200);
        for (std::size_t i = 0; i < script.size(); ++i) {
            if (script[i].newExercise) {
                edit->clear();
                QCoreApplication::processEvents();
            }
            const KeyTiming timing = timedKey(edit, script[i].character, counter);
            if (script[i].counted) {
                plainTimes.add(timing);
                ++plainTimes.correct;
            }
            QCoreApplication::processEvents();
        }
    }
    qApp->removeEventFilter(&counter);

    QJsonObject result;
    result[QStringLiteral("tutor")] = keyStats(tutorTimes);
    result[QStringLiteral("plain")] = keyStats(plainTimes);
    return result;
}

// The cost of a key at the end of the longest exercise a lesson file can
// hold, beside its cost in a short one: the same when nothing the window does
// per key grows with the text.
QJsonObject runLength(int count) {
    TutorState& state = tutor();
    state.language = 1;
    loadLanguage();  // the Greek hint tables
    static const QString kLetters = QStringLiteral("ασδφγηξκλ άέήίόύώςζχψωβνμ,ερτυθιοπ;");
    auto exercise = [](int length) {
        QString text(length, QLatin1Char(' '));
        for (int i = 0; i < length; ++i) text[i] = kLetters[(i * 7 + i / 37) % kLetters.size()];
        return text.toStdU16String();
    };
    constexpr int kLongest = 32766;
    constexpr int kShort = 60;
    state.lessonText[1][1] = exercise(kLongest);
    state.lessonText[1][2] = exercise(kShort);
    state.maxKef = 1;
    state.maxAsk = 2;

    PaintCounter counter;
    QJsonObject result;
    PracticeWindow window(PracticeKeys::of(state));
    window.practise(state);
    window.show();
    waitExposed(&window);
    auto* picture = window.findChild<QWidget*>(QStringLiteral("Picture1"));
    settle(100);
    // Both exercises as a minute into the practice: each key changes the keys
    // per minute, as for a learner. (The long one's untimed keys take seconds,
    // while the short one, started again every 60 keys, would keep its count
    // at zero and skip a repaint at every key.)
    auto oneMinuteIn = [&state] { state.seconds = 60; };
    const std::vector<std::pair<const char*, int>> runs{{"long_p50_us", 1}, {"short_p50_us", 2}};
    for (const auto& [name, exerciseNumber] : runs) {
        KeyTimes times;
        state.curKef = 1;
        state.curAsk = exerciseNumber;
        window.cmdStart_Click();
        oneMinuteIn();
        const int length = exerciseNumber == 1 ? kLongest : kShort;
        // The long exercise is typed untimed up to its last keys.
        int typed = 0;
        if (length == kLongest) {
            for (; typed < kLongest - count - 1; ++typed) {
                const QChar key(window.engine().exerciseText()[static_cast<std::size_t>(typed)]);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
                QCoreApplication::sendEvent(picture, &press);
            }
            QCoreApplication::processEvents();
            oneMinuteIn();
        }
        while (static_cast<int>(times.micros.size()) < count) {
            const PracticeEngine& engine = window.engine();
            if (engine.ipoint() >= engine.mPoint()) {
                // The short exercise again, untimed, as "Έναρξη" starts it.
                window.cmdStart_Click();
                oneMinuteIn();
                QCoreApplication::processEvents();
                continue;
            }
            const QChar key(engine.exerciseText()[static_cast<std::size_t>(engine.ipoint() - 1)]);
            times.add(timedKey(picture, key, counter));
            QCoreApplication::processEvents();
        }
        result[QString::fromLatin1(name)] = percentile(times.micros, 50);
    }
    window.cmdEnd_Click();
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    toolkit::installFontSubstitutions();
    const QStringList args = QCoreApplication::arguments();
    const QStringList flags = args.mid(3);
    // Profiles look at the tutor's path alone.
    g_withReference = !flags.contains(QLatin1String("--tutor-only"));
    g_pointerAway = flags.contains(QLatin1String("--pointer-away"));
    const bool usage = args.size() < 3 ||
                       (args[1] != QLatin1String("open") && args[1] != QLatin1String("keys") &&
                        args[1] != QLatin1String("length")) ||
                       flags.size() != int(!g_withReference) + int(g_pointerAway);
    if (usage) {
        std::fprintf(stderr,
                     "usage: ui_bench open RUNS | keys COUNT [--tutor-only] [--pointer-away] |"
                     " length COUNT\n");
        return 2;
    }
    const int n = args[2].toInt();
    toolkit::setMessageHandler([](const QString&, const QString&) {});
    QJsonObject result = args[1] == QLatin1String("open")   ? runOpen(n)
                         : args[1] == QLatin1String("keys") ? runKeys(n)
                                                            : runLength(n);
    result[QStringLiteral("platform")] = QGuiApplication::platformName();
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}
