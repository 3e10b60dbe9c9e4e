// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmmain.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <memory>
#include <string>
#include <vector>

#include "practice/Drill.h"
#include "practice/PracticeWindow.h"
#include "practice/RunRecord.h"
#include "shell/LessonProblem.h"
#include "shell/PracticeAhead.h"
#include "shell/ResultsWindow.h"
#include "shell/frmAbout.h"
#include "shell/frmSetup.h"
#include "toolkit/ArtworkIcon.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Fonts.h"
#include "toolkit/Look.h"
#include "toolkit/WindowPlacement.h"
#include "tutor/genDecls.h"

namespace daktylo {

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;
constexpr int kToolbarHeight = 44;
constexpr int kStatusBarHeight = 25;

const QString kTitle = QStringLiteral("Μαθαίνοντας   πληκτρολόγηση   στο PC");
const QString kNote = QStringLiteral("daktylo: ελεύθερο λογισμικό, δωρεάν για όλους");

QLabel* label(QWidget* parent, const char* name, QRect place, const QString& text,
              const QColor& colour, const QFont& font, bool wraps) {
    QLabel* l = toolkit::placedLabel(parent, name, place, text, wraps);
    l->setFont(font);
    toolkit::setTextColour(l, colour);
    return l;
}

QLabel* panel(const char* name, const QString& text) {
    auto* p = new QLabel(text);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setIndent(3);
    return p;
}

}  // namespace

frmmain::frmmain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmmain"));
    toolkit::applyDesign(this);
    setWindowTitle(QStringLiteral("Πληκτρολόγηση"));
    setWindowIcon(toolkit::artworkIcon(QStringLiteral("icon-app")));
    // A fixed frame with only a close box, yet a window of its own in the taskbar.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildControls();
    buildMenu();
    m_practiceAhead = new PracticeAhead(this, [] { return PracticeKeys::of(tutor()); });
    // The client area is 640 × 480 below the menu bar, whatever its height.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    toolkit::finishDesign(this);
    toolkit::centreOnScreen(this);
}

frmmain::~frmmain() = default;

void frmmain::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    // Bottom of the drawing order first: every later sibling lies above.
    // The background picture is one colour: filled, it looks the same at
    // any scaling, and no 640 × 480 picture is rendered and kept for it.
    auto* background = new QWidget(client);
    background->setObjectName(QStringLiteral("background"));
    background->setGeometry(0, 0, kClientWidth, kClientHeight);
    QPalette navy = background->palette();
    navy.setColor(QPalette::Window, toolkit::kNavy);
    background->setPalette(navy);
    background->setAutoFillBackground(true);

    const QFont titleFont = toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 18);
    const QFont noteFont = toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 9.75);
    // The grey copy over the white one, two pixels to its right: the white
    // shows as a thin edge on the left of every stroke.
    label(client, "Label1", QRect(51, 157, 488, 66), kTitle, Qt::white, titleFont, false);
    label(client, "Label2", QRect(53, 157, 488, 66), kTitle, QColor(128, 128, 128), titleFont,
          false);
    label(client, "Label3", QRect(137, 259, 371, 45),
          QStringLiteral("Το πληκτρολόγιο αλλάζει από Αγγλικά σε Ελληνικά και αντίστροφα με "
                         "αριστερό  Alt και Shift"),
          Qt::white, noteFont, true);
    label(client, "Label6", QRect(136, 232, 139, 27), QStringLiteral("Μην ξεχνάτε:"),
          QColor(255, 255, 0), client->font(), false);
    label(client, "Label7", QRect(140, 315, 383, 63),
          QStringLiteral("Ο τόνος μπαίνει χρησιμοποιώντας πρώτα το πλήκτρο ; που βρίσκεται "
                         "δίπλα στο λ και πατώντας στη συνέχεια το συγκεκριμένο φωνήεν."),
          Qt::white, noteFont, true);

    buildStatusBar(client);
    buildToolbar(client);
}

void frmmain::buildMenu() {
    QMenuBar* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    setMenuBar(bar);

    nArxeio = bar->addMenu(QStringLiteral("Αρχείο"));
    nArxeio->setObjectName(QStringLiteral("nArxeio"));
    nLesson = nArxeio->addAction(QStringLiteral("Μαθήματα"));
    nLesson->setObjectName(QStringLiteral("nLesson"));
    nAskeiseis = nArxeio->addAction(QStringLiteral("Παράμετροι"));
    nAskeiseis->setObjectName(QStringLiteral("nAskeiseis"));
    nResults = nArxeio->addAction(QStringLiteral("Αποτελέσματα"));
    nResults->setObjectName(QStringLiteral("nResults"));
    mmm = nArxeio->addSeparator();
    mmm->setObjectName(QStringLiteral("mmm"));
    nExit = nArxeio->addAction(QStringLiteral("Έξοδος"));
    nExit->setObjectName(QStringLiteral("nExit"));

    aaa = bar->addMenu(QStringLiteral("Περί"));
    aaa->setObjectName(QStringLiteral("aaa"));
    nAbout = aaa->addAction(QStringLiteral("Περί"));
    nAbout->setObjectName(QStringLiteral("nAbout"));

    connect(nLesson, &QAction::triggered, this, &frmmain::nLesson_Click);
    connect(nAskeiseis, &QAction::triggered, this, &frmmain::nAskeiseis_Click);
    connect(nResults, &QAction::triggered, this, &frmmain::nResults_Click);
    connect(nExit, &QAction::triggered, this, &frmmain::nExit_Click);
    connect(nAbout, &QAction::triggered, this, &frmmain::nAbout_Click);
}

void frmmain::buildToolbar(QWidget* client) {
    Toolbar1 = new QToolBar(client);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setAccessibleName(QStringLiteral("Γραμμή εργαλείων"));
    Toolbar1->setGeometry(0, 0, kClientWidth, kToolbarHeight);
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The dialog colour of a toolbar, not the dark blue behind it.
    Toolbar1->setAutoFillBackground(true);

    struct Button {
        const char* key;
        const char* icon;
        QString toolTip;
    };
    const Button buttons[] = {
        {"nMain", "tool-practice", QStringLiteral("Πληκτρολόγηση")},
        {"nSetup", "tool-settings", QStringLiteral("Παράμετροι")},
        // Without the accent, unlike the menu item.
        {"nExit", "tool-exit", QStringLiteral("Εξοδος")},
    };
    for (const Button& b : buttons) {
        // The text is never drawn (icons only) but names the button for screen readers.
        QAction* action =
            Toolbar1->addAction(toolkit::artworkIcon(QString::fromLatin1(b.icon)), b.toolTip);
        // The key travels with the button, as Button.Key does for ButtonClick.
        action->setData(QString::fromLatin1(b.key));
        action->setToolTip(b.toolTip);
    }
    connect(Toolbar1, &QToolBar::actionTriggered, this, &frmmain::Toolbar1_ButtonClick);
}

void frmmain::buildStatusBar(QWidget* client) {
    StatusBar1 = new QStatusBar(client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setAccessibleName(QStringLiteral("Γραμμή κατάστασης"));
    StatusBar1->setGeometry(0, kClientHeight - kStatusBarHeight, kClientWidth, kStatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    // Without a size grip the last panel would touch the window's edge.
    StatusBar1->setContentsMargins(0, 0, 2, 0);
    StatusBar1->setAutoFillBackground(true);

    QLabel* note = panel("Panel1", kNote);
    note->setToolTip(kNote);
    note->setFixedWidth(263);
    QLabel* empty = panel("Panel2", QString());
    QLabel* date =
        panel("Panel3", QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    date->setFixedWidth(96);
    StatusBar1->addWidget(note);
    StatusBar1->addWidget(empty, 1);
    StatusBar1->addPermanentWidget(date);
}

void frmmain::showModally() {
    QEventLoop loop;
    m_loop = &loop;
    m_ended = false;
    toolkit::drawTextsAhead(this);
    show();
    // startUp has just loaded the Greek lessons.
    tellAboutLessonProblem(this);
    if (!m_ended) loop.exec();
    m_loop = nullptr;
}

void frmmain::nLesson_Click() { startPractice(); }
void frmmain::nAskeiseis_Click() { openSettings(); }
void frmmain::nResults_Click() { openResults(); }
// The menu item ends the program like the toolbar button with the same key.
void frmmain::nExit_Click() { exitProgram(); }
void frmmain::nAbout_Click() { openAbout(); }

void frmmain::Toolbar1_ButtonClick(QAction* Button) {
    const QString key = Button ? Button->data().toString() : QString();
    if (key == QLatin1String("nMain")) {
        startPractice();
    } else if (key == QLatin1String("nSetup")) {
        openSettings();
    } else if (key == QLatin1String("nExit")) {
        exitProgram();
    }
}

template <typename Run>
void frmmain::whileHidden(Run&& run) {
    const toolkit::WindowPlace where = toolkit::placeOf(this);
    hide();
    run();
    toolkit::putBack(this, where);
    show();
}

void frmmain::practise(TutorState& state, bool drill) {
    const std::unique_ptr<PracticeWindow> window = m_practiceAhead->take();
    window->practise(state, &runRecord(), drill);
    toolkit::showModal(window.get());
}

void frmmain::startPractice() {
    TutorState& state = tutor();
    state.curAsk = 1;
    state.curKef = 1;
    whileHidden([&] { practise(state, false); });
}

void frmmain::openSettings() {
    whileHidden([] {
        frmSetup settings;
        toolkit::showModal(&settings);
    });
}

void frmmain::openResults() {
    whileHidden([this] {
        std::vector<std::u16string> drill;
        {
            ResultsWindow results(runRecord(), tutor());
            toolkit::showModal(&results);
            drill = results.chosenDrill();
        }
        if (drill.empty()) return;
        // A course of its own on a copy of the tutor's state: the learner's
        // course, cursors and settings stay as they are.
        auto drillState = std::make_unique<TutorState>(tutor());
        installDrill(*drillState, drill);
        practise(*drillState, true);
    });
}

void frmmain::openAbout() {
    whileHidden([] {
        frmAbout about;
        toolkit::showModal(&about);
    });
}

void frmmain::exitProgram() {
    // At once and without a question: nothing is saved.
    m_ended = true;
    hide();
    if (m_loop) m_loop->quit();
}

void frmmain::closeEvent(QCloseEvent* event) {
    m_ended = true;
    if (m_loop) m_loop->quit();
    QMainWindow::closeEvent(event);
}

}  // namespace daktylo
