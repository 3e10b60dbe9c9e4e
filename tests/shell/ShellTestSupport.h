// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the shell tests share: the tutor state reset to a fresh start on the
// shipped lessons (beside the test in build/bin), messages recorded instead
// of shown, and (from Waiting.h) the ways to act inside a modal window that
// the code under test opens and waits on.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <functional>
#include <optional>

#include "QtPrinters.h"
#include "TemporaryFolder.h"
#include "Waiting.h"
#include "toolkit/MessageBox.h"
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
