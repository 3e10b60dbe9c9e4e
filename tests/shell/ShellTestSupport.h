// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the shell tests share: the tutor state reset to a fresh start on the
// shipped lessons (beside the test in build/bin), messages recorded instead
// of shown, and a way to act inside a modal window that the code under test
// opens and waits on.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeySequence>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <optional>

#include "QtPrinters.h"
#include "TemporaryFolder.h"
#include "toolkit/Toolkit.h"
#include "tutor/genDecls.h"

namespace daktylo::testing {

struct Message {
    QString text;
    QString title;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        overrideProgramFolderForTesting({});
        tutor() = TutorState{};
        tutor().language = 1;
        loadLanguage();
        toolkit::setMessageHandler([this](const QString& text, const QString& title) {
            messages.push_back({text, title});
        });
    }
    void TearDown() override {
        toolkit::setMessageHandler({});
        overrideProgramFolderForTesting({});
        m_folder.reset();
    }

    // Points the loader at a folder without lesson files.
    std::filesystem::path useFolderWithoutLessons() {
        m_folder.emplace("shell");
        overrideProgramFolderForTesting(m_folder->path());
        return m_folder->path();
    }

    std::vector<Message> messages;

private:
    std::optional<TemporaryFolder> m_folder;
};

// Runs `action` on the next modal window to open, from inside the event loop
// that window runs. A test that expects none fails after a few seconds
// instead of hanging.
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

// Closes any modal window that opens within `milliseconds` and names it:
// for code that must open none.
class ModalGuard {
public:
    explicit ModalGuard(int milliseconds = 300) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_opened << modal->objectName();
                modal->close();
            }
        });
        m_timer.start();
        m_deadline = QDeadlineTimer(milliseconds);
    }
    // Gives a modal window the time to open, then lists what opened.
    QStringList opened() {
        while (!m_deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return m_opened;
    }

private:
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    QStringList m_opened;
};

// Names the cases of a table of keys.
inline std::string keyName(const ::testing::TestParamInfo<Qt::Key>& info) {
    return QKeySequence(info.param).toString().toStdString();
}

// The toolbar button that carries `key`, as the learner clicks it.
inline QToolButton* toolbarButton(QWidget* window, const QString& key) {
    auto* toolbar = window->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    if (!toolbar) return nullptr;
    for (QAction* action : toolbar->actions()) {
        if (action->data().toString() == key)
            return qobject_cast<QToolButton*>(toolbar->widgetForAction(action));
    }
    return nullptr;
}

}  // namespace daktylo::testing
