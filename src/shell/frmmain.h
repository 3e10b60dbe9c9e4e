// SPDX-License-Identifier: GPL-3.0-or-later
//
// The main window: the program opens on it and returns to it. Its commands
// hide it, run one child window modally (practice, settings or about) and
// show it again; the program ends when it is closed or through the
// toolbar's exit button.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QEventLoop;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace daktylo {

class PracticeWindow;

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
    void nExit_Click();
    void nAbout_Click();
    void Toolbar1_ButtonClick(QAction* Button);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void buildToolbar(QWidget* client);
    void buildStatusBar(QWidget* client);

    void startPractice();
    void openSettings();
    void openAbout();
    void exitProgram();
    // Once this window has been drawn (at start-up, and again whenever a
    // child closes): gets the practice window of the chosen language ready,
    // so that it opens at once. The pictures and fonts are prepared at
    // start-up and after the settings; the window itself each time.
    void preparePracticeNow();
    // The next practice window, built while this window waits for the
    // learner and never shown before: a fresh window, as one built at the
    // click would be.
    void buildPracticeAhead();
    bool practiceIsReady() const;
    std::unique_ptr<PracticeWindow> takePracticeWindow();
    // Hides this window while the child that `make` builds runs modally,
    // then comes back where it was.
    template <typename Make>
    void runChild(Make&& make);

    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    bool m_childRunning = false;
    bool m_prepareOnExpose = true;   // at the next exposure of this window
    bool m_preparePictures = true;   // the pictures and fonts too
    std::unique_ptr<PracticeWindow> m_readyPractice;
    // What the ready window was built for: it names its keys when it is built.
    std::u16string m_readyKeyOrder;

    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QMenu* nArxeio = nullptr;
    QMenu* aaa = nullptr;
    QAction* nLesson = nullptr;
    QAction* nAskeiseis = nullptr;
    QAction* mmm = nullptr;
    QAction* nExit = nullptr;
    QAction* nAbout = nullptr;
};

}  // namespace daktylo
