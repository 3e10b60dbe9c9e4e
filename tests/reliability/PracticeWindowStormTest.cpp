// SPDX-License-Identifier: GPL-3.0-or-later
//
// Long sessions and storms through the real practice window, offscreen: the
// window's own timer run for ten hours of ticks, the longest exercise and
// 100,000 key presses posted to the window as the window system would deliver
// them (to the window, routed to the focus, queued as fast as the event loop
// takes them), keys typed while a real message box is up, and the window
// closed in the middle of a tick.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include "QtPrinters.h"
#include "Waiting.h"
#include "practice/PracticeWindow.h"
#include "toolkit/Dialogs.h"
#include "toolkit/MessageBox.h"
#include "toolkit/Sound.h"
#include "tutor/genDecls.h"

using namespace daktylo;
using daktylo::testing::deliverQueuedEvents;
using daktylo::testing::waitUntil;

namespace {

// Greek letters, accented ones and the blank, without a short period.
QString exercise(int length) {
    static const QString kLetters = QStringLiteral("ασδφγηξκλ άέήίόύώςζχψωβνμ,ερτυθιοπ;");
    QString text(length, QLatin1Char(' '));
    for (int i = 0; i < length; ++i) text[i] = kLetters[(i * 7 + i / 37) % kLetters.size()];
    return text;
}

// Counts what reaches a widget.
class KeyCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

// Public: the ways of closing a window below reach into it.
class PracticeWindowStorm : public ::testing::Test {
public:
    void SetUp() override {
        TutorState& s = tutor();
        s = TutorState{};
        s.language = 1;
        loadLanguage();  // the Greek hint tables
        toolkit::setMessageHandler([this](const QString& text, const QString&) {
            if (text == QStringLiteral("Τέλος άσκησης")) ++endMessages;
        });
    }
    void TearDown() override {
        delete window.data();
        toolkit::setMessageHandler({});
    }

    void open(const QString& text) {
        TutorState& s = tutor();
        s.lessonText[1][1] = text.toStdU16String();
        s.maxKef = 1;
        s.curKef = 1;
        s.curAsk = 1;
        window = new PracticeWindow(PracticeKeys{PracticeLayout::Greek, s.keyOrder});
        window->practise(s);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
    }
    void start() { QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton); }

    template <typename T>
    T* child(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // Text boxes, and the echo's box of its own.
    QString text(const char* name) { return child<QWidget>(name)->property("text").toString(); }
    const PracticeEngine& engine() { return window->engine(); }

    // A key press and release for the window, queued: it reaches whatever
    // holds the focus when the event loop comes to it, unless a modal window
    // is up.
    void postKey(QChar character) {
        QWindow* target = window->windowHandle();
        const int key = character.toUpper().unicode();
        const QString typed(character);
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, typed));
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, typed));
    }

    QPointer<PracticeWindow> window;
    int endMessages = 0;
};

}  // namespace

TEST_F(PracticeWindowStorm, tenHoursOfTheWindowsOwnTicks) {
    open(QStringLiteral("ασ"));
    start();
    auto* timer = child<QTimer>("Timer1");
    ASSERT_TRUE(timer->isActive());
    long ticks = 0;
    long lastShown = 0;
    bool wentBack = false;
    QObject::connect(child<QLineEdit>("TimeTxt"), &QLineEdit::textChanged,
                     [&](const QString& shown) {
                         wentBack |= shown.toLong() < lastShown;
                         lastShown = shown.toLong();
                     });
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (++ticks == 36000) timer->stop();
    });
    timer->setInterval(0);  // the running clock, restarted at full speed
    ASSERT_TRUE(waitUntil([&] { return ticks >= 36000; }, 300000)) << ticks << " ticks";
    EXPECT_EQ(text("TimeTxt"), "32767");
    EXPECT_EQ(tutor().seconds, 32767);
    EXPECT_FALSE(wentBack) << "the time shown went back (wrapped)";
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("Picture1"));
}

TEST_F(PracticeWindowStorm, longestExerciseTypedToItsEnd) {
    const QString lesson = exercise(32766);
    open(lesson);
    start();
    for (const QChar c : lesson) postKey(c);
    ASSERT_TRUE(waitUntil([&] { return endMessages > 0; }, 600000)) << engine().hits() << " hits";
    EXPECT_EQ(engine().hits(), 32766);
    EXPECT_EQ(engine().hitMissed(), 0);
    EXPECT_EQ(text("typing"), lesson);
    EXPECT_EQ(endMessages, 1);
    EXPECT_EQ(text("PrecisionTxt"), "100%");
    EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
}

TEST_F(PracticeWindowStorm, hundredThousandKeyPresses_noneLostNoneCountedTwice) {
    // Three storms of 20,000 keys, each on a fresh start: one right key in 25
    // (the 800th ends the exercise with the storm's last key), the others
    // wrong; then 40,000 wrong keys, past the limit of the miss counter.
    const QString lesson = exercise(800);
    open(lesson);
    long sent = 0;
    const int beepsAtStart = toolkit::beepCount();
    for (int storm = 1; storm <= 3; ++storm) {
        SCOPED_TRACE(storm);
        start();
        int next = 0;
        for (int press = 1; press <= 20000; ++press) {
            postKey(press % 25 == 0 ? lesson[next++] : QChar(u'·'));
        }
        sent += 20000;
        ASSERT_TRUE(
            waitUntil([&] { return engine().hits() + engine().hitMissed() >= 20000; }, 300000))
            << engine().hits() << " hits, " << engine().hitMissed() << " misses";
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(engine().hits(), 800);
        EXPECT_EQ(engine().hitMissed(), 19200);
        EXPECT_EQ(endMessages, storm);
        EXPECT_EQ(text("typing"), lesson);
        EXPECT_EQ(text("PrecisionTxt"), "4%");
    }
    start();
    for (int press = 1; press <= 40000; ++press) postKey(QChar(u'·'));
    sent += 40000;
    ASSERT_TRUE(waitUntil([&] { return toolkit::beepCount() - beepsAtStart >= 3 * 19200 + 40000; },
                          300000));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(engine().hits(), 0);
    EXPECT_EQ(engine().hitMissed(), 32767) << "stops at its limit";
    EXPECT_EQ(toolkit::beepCount() - beepsAtStart, 3 * 19200 + 40000)
        << "every wrong key beeped once";
    EXPECT_EQ(sent, 100000);
    EXPECT_EQ(3 * 800 + toolkit::beepCount() - beepsAtStart, sent);
    EXPECT_EQ(text("PrecisionTxt"), "0%");
}

TEST_F(PracticeWindowStorm, keysTypedWhileAMessageBoxIsUp_neverReachTheEngine) {
    toolkit::setMessageHandler({});  // real message boxes from here on
    open(QStringLiteral("ασ"));
    start();
    KeyCounter reaching;
    child<QWidget>("Picture1")->installEventFilter(&reaching);

    int boxes = 0;
    bool clockRanUnderTheBox = false;
    int keysDuringTheBox = -1;
    std::int16_t hitsUnder = -1, missesUnder = -1;
    QPointer<QMessageBox> firstBox;
    auto typeUnderTheBox = [&] {
        clockRanUnderTheBox = child<QTimer>("Timer1")->isActive();
        const int before = reaching.presses;
        // Keys the window system delivers to the practice window, keys queued
        // for it, and keys for the box itself.
        const QString alpha = QStringLiteral("α");
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Click, window->windowHandle(), Qt::Key(0x391), alpha,
                                Qt::NoModifier);
            postKey(alpha[0]);
            if (firstBox) {
                QTest::sendKeyEvent(QTest::Click, firstBox.data(), Qt::Key(0x391), alpha,
                                    Qt::NoModifier);
            }
        }
        QCoreApplication::processEvents();
        keysDuringTheBox = reaching.presses - before;
        hitsUnder = engine().hits();
        missesUnder = engine().hitMissed();
        if (firstBox) firstBox->button(QMessageBox::Ok)->click();
    };
    // Its own timer, so that it can also close boxes that open while the
    // keys above are typed (if any got through).
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!box->property("counted").toBool()) {
            box->setProperty("counted", true);
            ++boxes;
        }
        if (boxes == 1 && !firstBox) {
            firstBox = box;
            QTimer::singleShot(0, typeUnderTheBox);
        } else if (box != firstBox) {
            box->button(QMessageBox::Ok)->click();
        }
    });
    watch.start(50);

    // The last right key ends the exercise and opens "Τέλος άσκησης"; the
    // keys typed right behind it are still queued when the box comes up.
    postKey(QChar(u'α'));
    postKey(QChar(u'σ'));
    for (int i = 0; i < 30; ++i) postKey(i % 2 ? QChar(u'α') : QChar(u'x'));
    ASSERT_TRUE(waitUntil([&] { return boxes > 0 && !QApplication::activeModalWidget(); }, 20000));
    // A key that got through would open a second box while it is delivered.
    deliverQueuedEvents();

    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(clockRanUnderTheBox);
    EXPECT_EQ(keysDuringTheBox, 0);
    EXPECT_EQ(reaching.presses, 2) << "only the two keys before the box";
    EXPECT_EQ(hitsUnder, 2);
    EXPECT_EQ(missesUnder, 0);
    EXPECT_EQ(engine().hits(), 2);
    EXPECT_EQ(engine().hitMissed(), 0);
    EXPECT_EQ(text("PrecisionTxt"), "100%") << "the statistics follow the closed box";
    child<QWidget>("Picture1")->removeEventFilter(&reaching);
}

TEST_F(PracticeWindowStorm, windowClosedInTheMiddleOfATick) {
    struct Way {
        const char* name;
        std::function<void(PracticeWindowStorm&, QTimer*)> arrange;
    };
    const Way ways[] = {
        {"closed and deleted later from a handler run by the tick",
         [](PracticeWindowStorm& t, QTimer* timer) {
             QObject::connect(timer, &QTimer::timeout, t.window.data(), [&t] {
                 if (tutor().seconds < 5) return;
                 t.window->close();
                 t.window->deleteLater();
             });
         }},
        {"closed and deleted later just before the tick's own handler",
         [](PracticeWindowStorm& t, QTimer* timer) {
             struct CloseFirst : QObject {
                 PracticeWindowStorm* test;
                 bool eventFilter(QObject*, QEvent* event) override {
                     if (event->type() == QEvent::Timer && test->window && tutor().seconds >= 5) {
                         test->window->close();
                         test->window->deleteLater();
                     }
                     return false;
                 }
             };
             auto* filter = new CloseFirst;
             filter->test = &t;
             filter->setParent(timer);
             timer->installEventFilter(filter);
         }},
        {"ended by its button from the tick, keys still queued",
         [](PracticeWindowStorm& t, QTimer* timer) {
             QObject::connect(timer, &QTimer::timeout, t.window.data(), [&t] {
                 if (tutor().seconds < 5) return;
                 for (int i = 0; i < 50; ++i) t.postKey(QChar(u'α'));
                 t.window->cmdEnd_Click();
                 t.window->deleteLater();
             });
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        open(exercise(200));
        start();
        for (int i = 0; i < 10; ++i) postKey(exercise(200)[i]);
        auto* timer = child<QTimer>("Timer1");
        way.arrange(*this, timer);
        timer->setInterval(0);
        ASSERT_TRUE(waitUntil([&] { return window.isNull(); }, 20000))
            << "the window is still there";
        deliverQueuedEvents();  // whatever was still queued for it
    }
}

TEST_F(PracticeWindowStorm, windowShownModallyAndEndedFromATick_isDeletedRightAfter) {
    // The way the main window uses it: shown modally, deleted once it closes.
    TutorState& s = tutor();
    s.lessonText[1][1] = u"ασδφ";
    s.maxKef = 1;
    s.curKef = s.curAsk = 1;
    auto owned =
        std::make_unique<PracticeWindow>(PracticeKeys{PracticeLayout::English, s.keyOrder});
    owned->practise(s);
    window = owned.get();
    QTimer::singleShot(0, owned.get(), [&] {
        start();
        auto* timer = child<QTimer>("Timer1");
        QObject::connect(timer, &QTimer::timeout, window.data(), [&] {
            if (tutor().seconds < 3) return;
            postKey(QChar(u'α'));
            window->cmdEnd_Click();
        });
        timer->setInterval(0);
    });
    toolkit::showModal(owned.get());
    EXPECT_FALSE(owned->isVisible());
    owned.reset();
    deliverQueuedEvents();  // the key posted from the tick
    EXPECT_TRUE(window.isNull());
}
