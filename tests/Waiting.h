// SPDX-License-Identifier: GPL-3.0-or-later
//
// How a GUI test waits on the program: until a condition holds, for the next
// modal window, or until the events already queued have been delivered.
// Each gives up after a deadline instead of hanging; none waits a fixed time.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace daktylo::testing {

// Runs the event loop until `done()` holds, and says whether it does:
// false once `milliseconds` have passed without it.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000) {
    if (done()) return true;
    const QDeadlineTimer deadline(milliseconds);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Windows deleted later from inside this loop go now, as they would
        // in the program's own loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (done() || deadline.hasExpired()) loop.quit();
    });
    poll.start(2);
    loop.exec();
    return done();
}

// Delivers every event already queued, and those their handlers queue in
// turn: a key still on its way reaches its window, a window deleted later
// goes, before the test looks.
inline void deliverQueuedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Runs `action` on the next modal window to open, from inside the event loop
// that window runs. A test that expects one in vain fails after a few
// seconds instead of hanging.
inline void onNextModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(5000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal window opened";
        }
    });
    timer->start(5);
}

// For code that must open no modal window: while the guard lives, any that
// opens is closed from inside its own loop, and its name recorded.
class ModalGuard {
public:
    ModalGuard() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_opened << modal->objectName();
                modal->close();
            }
        });
        m_timer.start();
    }
    QStringList opened() const { return m_opened; }

private:
    QTimer m_timer;
    QStringList m_opened;
};

}  // namespace daktylo::testing
