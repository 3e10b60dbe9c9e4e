// SPDX-License-Identifier: GPL-3.0-or-later
//
// The figures of the benchmark that are counts, not times, held to their
// values on a real X server (a private Xvfb: tests/e2e/with_xvfb.py): the
// widgets the practice window paints per key, and the X round trips of its
// opening. Both go through the main window, as the learner opens practice.
// A change that repaints the whole window at every key, or makes the
// opening wait on the X server once more, fails here and not only in the
// next benchmark run.
#include <xcb/xcb.h>

#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimerEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "ShellTestSupport.h"
#include "XRoundTrips.h"
#include "shell/frmmain.h"

using namespace daktylo;
using namespace daktylo::testing;

namespace {

// Today's figures. Widgets painted per key: 3.24 over the 2,000 keys
// below (the benchmark: 3.2 over 10,000): the echo, the figures that
// changed, and the one widget that draws the hands and the keyboard with
// their hints. The whole window repainted at every key makes it about 21.
constexpr double kWidgetsPaintedPerKey = 3.3;
// X round trips from the click until the first frame, counted today (Qt
// 6.4, Xvfb without a window manager), most of them Qt's own: the pressed
// button's repaint; our question for the main window's place; hiding it
// (where the pointer is); showing the practice window (its window states,
// a sync) and the events that follow (configure, property, map, the
// pointer's devices on entering it); its frame's margins and its first
// paint. Qt handles the server's events in batches as they come, and now
// and then asks once or twice more when they come in another rhythm: the
// figure is the fewest over several openings, which a round trip added to
// every opening raises.
constexpr std::uint64_t kRoundTripsOfAnOpening = 14;
constexpr int kOpenings = 8;

constexpr int kKeys = 2000;

QString textOf(QWidget* w) { return w->property("text").toString(); }

// Counts the widgets painted while armed.
class PaintCounter : public QObject {
public:
    bool armed = false;
    long paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed && event->type() == QEvent::Paint && watched->isWidgetType()) ++paints;
        return false;
    }
};

// Runs `then` right after the first frame of the next practice window to
// be painted, once that frame has gone to the X server.
class FirstFrame : public QObject {
public:
    void arm(std::function<void(QWidget*)> then) { m_then = std::move(then); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (m_then && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->objectName().startsWith(QLatin1String("frmKeyb"))) {
                // The whole frame is painted and flushed within the event
                // being delivered now; a queued call runs right after it.
                QMetaObject::invokeMethod(
                    this, [widget, then = std::exchange(m_then, {})] { then(widget); },
                    Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    std::function<void(QWidget*)> m_then;
};

xcb_connection_t* xConnection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// One X round trip of our own: every event the server sent before its
// answer is then in the program's queue.
void xSync() {
    xcb_connection_t* c = xConnection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Until the program and the X server are quiet: what the events of a
// round trip of ours set off costs no further round trip.
bool settleX() {
    for (int tries = 0; tries < 100; ++tries) {
        const std::uint64_t before = xRoundTrips();
        xSync();
        deliverQueuedEvents();
        if (xRoundTrips() - before == 1) return true;
    }
    return false;
}

class CountedFigures : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            GTEST_SKIP() << "counts X11's figures: run on an X server (tests/e2e/with_xvfb.py)";
        }
    }
    void showMainWindow() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // The main window has built the next practice window, hidden, with its
    // native window: the click will only show it.
    static bool practiceBuiltAhead() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName().startsWith(QLatin1String("frmKeyb")) && !w->isVisible() &&
                w->testAttribute(Qt::WA_WState_Created)) {
                return true;
            }
        }
        return false;
    }
    void openPractice() { QTest::mouseClick(toolbarButton(&window, "nMain"), Qt::LeftButton); }

    frmmain window;
};

}  // namespace

// The keys of the Greek course, exercise after exercise, one in seven
// wrong, each delivered to the keyboard picture and painted, with the clock
// ticking every third key, as the benchmark types them. The key that ends
// an exercise (and meets its message) is left out, as there.
TEST_F(CountedFigures, widgetsPaintedPerKey) {
    showMainWindow();
    PaintCounter counter;
    long keys = 0, correct = 0, paints = 0;
    onNextModal([&](QWidget* practice) {
        auto child = [practice](const char* name) {
            return practice->findChild<QWidget*>(QString::fromLatin1(name));
        };
        QWidget* picture = child("Picture1");
        QWidget* exercise = child("keimeno");
        QWidget* echo = child("typing");
        auto* clock = practice->findChild<QTimer*>(QStringLiteral("Timer1"));
        // The learner has just clicked "Έναρξη": the pointer rests on it.
        QWidget* start = child("cmdStart");
        QCursor::setPos(start->mapToGlobal(start->rect().center()));
        QTest::mouseClick(start, Qt::LeftButton);
        deliverQueuedEvents();

        // The clock ticks every third key, by our hand only: its own ticks,
        // a second apart in real time, would come at other keys on a slower
        // or busier machine and change what the keys repaint.
        struct OurTicksOnly : QObject {
            bool ours = false;
            bool eventFilter(QObject*, QEvent* event) override {
                return event->type() == QEvent::Timer && !ours;
            }
        } ticks;
        clock->installEventFilter(&ticks);
        qApp->installEventFilter(&counter);
        std::mt19937 random(7);
        int sent = 0;
        while (keys < kKeys) {
            const QString text = textOf(exercise);
            const qsizetype at = textOf(echo).size();
            if (at >= text.size()) {
                // The next exercise, or at the chapter's last the next chapter.
                const bool lastOfChapter = textOf(child("Ask_from")) == textOf(child("Ask_to"));
                const QString before = textOf(child("Kef_from")) + textOf(child("Ask_from"));
                QTest::keyClick(picture, Qt::Key_PageDown,
                                lastOfChapter ? Qt::ControlModifier : Qt::NoModifier);
                deliverQueuedEvents();
                if (textOf(child("Kef_from")) + textOf(child("Ask_from")) == before) break;
                continue;
            }
            const QChar expected = text.at(at);
            const bool miss = random() % 7 == 0;
            const QString key(miss ? QChar(expected == u'α' ? u'β' : u'α') : expected);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
            const long paintsBefore = counter.paints;
            counter.armed = true;
            QCoreApplication::sendEvent(picture, &press);
            QCoreApplication::sendPostedEvents();  // the repaint the key asked for
            counter.armed = false;
            QCoreApplication::sendEvent(picture, &release);
            if (textOf(echo).size() < text.size()) {
                ++keys;
                correct += !miss;
                paints += counter.paints - paintsBefore;
            }
            // The clock's tick, as its timer delivers it.
            if (++sent % 3 == 0 && clock->isActive()) {
                QTimerEvent tick(clock->timerId());
                ticks.ours = true;
                QCoreApplication::sendEvent(clock, &tick);
                ticks.ours = false;
            }
            QCoreApplication::processEvents();
        }
        qApp->removeEventFilter(&counter);
        clock->removeEventFilter(&ticks);
        qobject_cast<QPushButton*>(child("cmdEnd"))->click();
    });
    openPractice();

    ASSERT_EQ(keys, kKeys) << "the course ran out";
    const double perKey = static_cast<double>(paints) / static_cast<double>(keys);
    std::printf("%ld keys (%ld right): %.2f widgets painted per key\n", keys, correct, perKey);
    EXPECT_GE(perKey, 1.0) << "every key paints what it changed: the echo, or the accuracy";
    EXPECT_LE(perKey, kWidgetsPaintedPerKey);
}

// From the click on the toolbar's practice button until the practice
// window's first frame is on the X server, over openings after the first
// (which also asks for an atom the later ones find known).
TEST_F(CountedFigures, xRoundTripsOfAnOpening) {
    showMainWindow();
    FirstFrame firstFrame;
    qApp->installEventFilter(&firstFrame);
    std::vector<std::uint64_t> counts;
    for (int opening = 0; opening <= kOpenings; ++opening) {
        SCOPED_TRACE(opening);
        ASSERT_TRUE(waitUntil(practiceBuiltAhead, 10000)) << "no practice window built ahead";
        // The pointer where the learner clicks.
        QToolButton* button = toolbarButton(&window, "nMain");
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
        ASSERT_TRUE(settleX());
        const std::uint64_t before = xRoundTrips();
        std::uint64_t trips = 0;
        bool painted = false;
        firstFrame.arm([&](QWidget* practice) {
            trips = xRoundTrips() - before;
            painted = true;
            practice->findChild<QPushButton*>(QStringLiteral("cmdEnd"))->click();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(painted) << "the practice window closed before its first frame";
        std::fprintf(stderr, "opening %d: %llu X round trips, from the %llu-th\n", opening,
                     static_cast<unsigned long long>(trips),
                     static_cast<unsigned long long>(before));
        if (opening > 0) counts.push_back(trips);
    }
    EXPECT_LE(*std::min_element(counts.begin(), counts.end()), kRoundTripsOfAnOpening)
        << "DAKTYLO_TRACE_ROUND_TRIPS=1 shows where each comes from";
    qApp->removeEventFilter(&firstFrame);
    // The count is alive: a round trip of our own is seen, and two
    // questions sent together cost one.
    xcb_connection_t* c = xConnection();
    std::uint64_t before = xRoundTrips();
    xSync();
    EXPECT_EQ(xRoundTrips() - before, 1u);
    before = xRoundTrips();
    const auto first = xcb_get_input_focus(c);
    const auto second = xcb_get_input_focus(c);
    std::free(xcb_get_input_focus_reply(c, first, nullptr));
    std::free(xcb_get_input_focus_reply(c, second, nullptr));
    EXPECT_EQ(xRoundTrips() - before, 1u);
}
