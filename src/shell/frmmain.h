// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window: the program opens on it and returns to it. Its commands
// hide it, run one child window modally (practice, settings or about) and
// show it again; the program ends when it is closed or through the
// toolbar's exit button.
#pragma once

#include <QMainWindow>

#include "tutor/genDecls.h"

class QAction;
class QEventLoop;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace daktylo {

class PracticeAhead;

class frmmain final : public QMainWindow {
    Q_OBJECT

public:
    explicit frmmain(QWidget* parent = nullptr);
    ~frmmain() override;

    // startUp's "show modally": returns when the learner has closed the
    // window or chosen exit. Tells the learner first if the lessons loaded
    // just before could not be read.
    void showModally();

    // The handlers, named after their control and event.
    void nLesson_Click();
    void nAskeiseis_Click();
    void nResults_Click();
    void nExit_Click();
    void nAbout_Click();
    void Toolbar1_ButtonClick(QAction* Button);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void buildToolbar(QWidget* client);
    void buildStatusBar(QWidget* client);

    void startPractice();
    void openSettings();
    void openResults();
    // Practice in the practice window of the language of the moment, on
    // `state`: the tutor's own, or a copy holding a drill.
    void practise(TutorState& state, bool drill);
    void openAbout();
    void exitProgram();
    // Hides this window while `run` shows its children modally, then comes
    // back where it was.
    template <typename Run>
    void whileHidden(Run&& run);

    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    PracticeAhead* m_practiceAhead = nullptr;

    // The controls keep the names the design gives them.
    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* nArxeio = nullptr;       // "Αρχείο"
    QMenu* aaa = nullptr;           // "Περί", the menu
    QAction* nLesson = nullptr;     // "Μαθήματα", practice
    QAction* nAskeiseis = nullptr;  // "Παράμετροι", the settings
    QAction* nResults = nullptr;    // "Αποτελέσματα", the run's results
    QAction* mmm = nullptr;         // the separator before "Έξοδος"
    QAction* nExit = nullptr;       // "Έξοδος"
    QAction* nAbout = nullptr;      // "Περί", the about box
};

}  // namespace daktylo
