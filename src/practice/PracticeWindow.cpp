// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/PracticeWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "practice/KeyboardFeedback.h"
#include "practice/PracticeWindowDesign.h"
#include "practice/Spoken.h"
#include "toolkit/ArtworkIcon.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FocusedButton.h"
#include "toolkit/Fonts.h"
#include "toolkit/KeyboardPicture.h"
#include "toolkit/Look.h"
#include "toolkit/MessageBox.h"
#include "toolkit/Overlay.h"
#include "toolkit/Panel.h"
#include "toolkit/PictureCache.h"
#include "toolkit/PictureLayer.h"
#include "toolkit/Sound.h"
#include "toolkit/SvgPicture.h"
#include "toolkit/TailTextBox.h"
#include "toolkit/TextBoxFrame.h"
#include "toolkit/WindowPlacement.h"
#include "tutor/Hints.h"
#include "tutor/genDecls.h"

namespace daktylo {

namespace {

using namespace design;
using toolkit::KeyboardPicture;
using toolkit::kNavy;
using toolkit::Overlay;
using toolkit::setTextColour;
using toolkit::SvgPicture;
using toolkit::TailTextBox;

// One icon for every opening: the window system takes it at four sizes,
// which come rendered from the build.
QIcon* g_practiceIcon = nullptr;

const QIcon& practiceIcon() {
    if (!g_practiceIcon) {
        g_practiceIcon = new QIcon(toolkit::artworkIcon(QStringLiteral("icon-practice")));
        qAddPostRoutine([] {
            delete g_practiceIcon;
            g_practiceIcon = nullptr;
        });
    }
    return *g_practiceIcon;
}

QString fromView(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QLineEdit* textBox(QWidget* parent, const char* name, QRect place, const QString& text,
                   Qt::Alignment alignment) {
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    box->setReadOnly(true);
    box->setAlignment(alignment | Qt::AlignVCenter);
    // Keeps a 12 pt line inside a 25 px box.
    box->setTextMargins(0, 0, 0, 0);
    return box;
}

QLabel* label(QWidget* parent, const char* name, QRect place, bool wraps = false) {
    QLabel* l = toolkit::placedLabel(parent, name, place, textOf(name), wraps);
    setTextColour(l, Qt::white);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, QRect place, const QString& toolTip = {}) {
    auto* b = new QPushButton(textOf(name), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    b->setToolTip(toolTip);
    // Enter presses the button that has the focus, as Space does, and no
    // other: never one behind the learner's back.
    toolkit::pressOnEnterWhileFocused(b);
    return b;
}

}  // namespace

PracticeKeys PracticeKeys::of(const TutorState& state) {
    return {isGreek(state.language) ? PracticeLayout::Greek : PracticeLayout::English,
            state.keyOrder};
}

PracticeWindow::PracticeWindow(const PracticeKeys& keys, QWidget* parent)
    : QDialog(parent), m_keys(keys) {
    const bool greek = keys.layout == PracticeLayout::Greek;
    setObjectName(greek ? QStringLiteral("frmKeyb") : QStringLiteral("frmKeybX"));
    toolkit::applyDesign(this);
    if (greek) {
        toolkit::makeFixedDialog(this, kClientWidth, kClientHeight);
    } else {
        toolkit::makeSizableWindow(this, kClientWidth, kClientHeight);
    }
    setWindowIcon(practiceIcon());
    // The navy client area is painted by the window itself (paintEvent).
    setAttribute(Qt::WA_OpaquePaintEvent);
    buildControls();
    setTabOrder();
    Form_Load();
    toolkit::finishDesign(this);
    if (greek) toolkit::keepOutOfTaskbar(this);
}

PracticeWindow::~PracticeWindow() = default;

void PracticeWindow::practise(TutorState& state, RunRecord* record, bool drill) {
    m_state = &state;
    m_engine = std::make_unique<PracticeEngine>(state, *this);
    m_engine->recordInto(record, drill);
    m_feedback->practise(state.language);
}

std::vector<std::function<void()>> PracticeWindow::preparation(PracticeLayout layout, qreal ratio) {
    // Rendering the pictures, finding the fonts and rasterising the glyphs
    // were most of the work of a first opening. (Drawing a whole window
    // offscreen would do it too, but kept more than twice the memory.)
    std::vector<std::function<void()>> steps;
    const bool greek = layout == PracticeLayout::Greek;
    for (const QString& picture :
         {QStringLiteral(":/hands.svg"), QStringLiteral(":/arrow.svg"),
          greek ? QStringLiteral(":/keyboard-gr.svg") : QStringLiteral(":/keyboard-en.svg")}) {
        steps.emplace_back([picture, ratio] { toolkit::prerender(picture, ratio); });
    }
    steps.emplace_back([greek] {
        KeyboardPicture::learnKeyPlaces(greek ? QStringLiteral(":/keyboard-gr.svg")
                                              : QStringLiteral(":/keyboard-en.svg"));
    });
    steps.emplace_back([layout, greek, ratio] {
        for (int i = 0; i < (greek ? kMarkerCount : kMarkerCount - 1); ++i) {
            toolkit::prerender(markerPicture(layout, i), ratio);
        }
        // The flag of the window's language; the English one is stretched to its box.
        if (greek) {
            toolkit::prerender(QStringLiteral(":/flag-gr.svg"), ratio);
        } else {
            toolkit::prerender(QStringLiteral(":/flag-uk.svg"), kFlagEn.in(layout).size(), ratio);
        }
    });
    // Every text in its face, as the window writes it.
    for (const Face face : {Face::Exercise, Face::Counter, Face::Arrow, Face::Dialog}) {
        QString all;
        for (const Text& t : kTexts) {
            if (t.face == face) all += QString::fromUtf8(t.text) + QLatin1Char(' ');
        }
        steps.emplace_back(
            [font = fontOf(face), all, ratio] { toolkit::drawTextAhead(font, all, ratio); });
    }
    // The sizes of the window icon that the window system is given.
    steps.emplace_back([ratio] {
        for (const int side : {16, 32, 64, 128}) practiceIcon().pixmap(QSize(side, side) * ratio);
    });
    return steps;
}

void PracticeWindow::buildControls() {
    const PracticeLayout l = m_keys.layout;
    const bool greek = l == PracticeLayout::Greek;

    // Every box and picture that changes while the learner types is drawn
    // whole by itself, on the colour it stands on, so that a key repaints
    // those and nothing behind them.
    const QFont arialBold = fontOf(Face::Exercise);
    keimeno = textBox(this, "keimeno", kKeimeno.in(l), {}, Qt::AlignLeft);
    keimeno->setFont(arialBold);
    toolkit::frameFromPicture(keimeno, kNavy);
    typing = new TailTextBox(kNavy, this);
    typing->setObjectName(QStringLiteral("typing"));
    typing->setGeometry(kTyping.in(l));
    typing->setFont(arialBold);
    setTextColour(typing, kDarkRed);

    Image3 = new SvgPicture(QStringLiteral(":/hands.svg"), SvgPicture::Fit::NaturalSize, this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(kImage3.in(l));
    Image3->setBackdrop(kNavy);
    const QPoint arrowShift = (greek ? QPoint(0, 0) : QPoint(-3, 1)) - Image3->pos();
    for (int i = 0; i < kFingerCount; ++i) {
        // Over the hands, and above them where the arrow reaches higher.
        auto* arrow = new Overlay(QStringLiteral(":/arrow.svg"),
                                  QRect(kArrows[i] + arrowShift, kArrowSize), Image3);
        arrow->setObjectName(QStringLiteral("image1_%1").arg(i));
        image1[i] = arrow;
    }

    Frame1 = new toolkit::Panel(textOf("Frame1"), {kFrameColour, kFrameBorder, Qt::white}, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(kFrame1.in(l));
    label(Frame1, "Label5", QRect(13, 24, 52, 14));
    TimeTxt =
        textBox(Frame1, "TimeTxt", QRect(139, 18, 63, 26), QStringLiteral("0"), Qt::AlignHCenter);
    label(Frame1, "Label6", QRect(12, 60, 52, 14));
    PrecisionTxt = textBox(Frame1, "PrecisionTxt", QRect(138, 55, 63, 26), QStringLiteral("0"),
                           Qt::AlignHCenter);
    label(Frame1, "Label7", QRect(11, 100, 99, 30), true);
    ButtonTxt =
        textBox(Frame1, "ButtonTxt", QRect(138, 93, 63, 26), QStringLiteral("0"), Qt::AlignHCenter);
    label(Frame1, "Label8", QRect(108, 131, 67, 20), true);
    TargetTxt = textBox(Frame1, "TargetTxt", QRect(108, 155, 63, 26), QStringLiteral("0"),
                        Qt::AlignHCenter);
    for (QLineEdit* box : {TimeTxt, PrecisionTxt, ButtonTxt, TargetTxt}) {
        toolkit::frameFromPicture(box, kFrameColour);
    }

    const QFont counterFont = fontOf(Face::Counter);
    auto counter = [&](const char* name, const Place& place) {
        QLineEdit* box = textBox(this, name, place.in(l), QStringLiteral("0"), Qt::AlignHCenter);
        box->setFont(counterFont);
        setTextColour(box, kDarkRed);
        toolkit::frameFromPicture(box, kNavy);
        return box;
    };
    label(this, "Label1", kLabel1.in(l));
    Kef_from = counter("Kef_from", kKefFrom);
    label(this, "Label2", kLabel2.in(l));
    Kef_to = counter("Kef_to", kKefTo);
    label(this, "Label3", kLabel3.in(l));
    Ask_from = counter("Ask_from", kAskFrom);
    label(this, "Label4", kLabel4.in(l));
    Ask_to = counter("Ask_to", kAskTo);

    flag_gr = new SvgPicture(QStringLiteral(":/flag-gr.svg"), SvgPicture::Fit::NaturalSize, this);
    flag_gr->setObjectName(QStringLiteral("flag_gr"));
    flag_gr->setGeometry(kFlagGr.in(l));
    flag_en = new SvgPicture(QStringLiteral(":/flag-uk.svg"), SvgPicture::Fit::Stretch, this);
    flag_en->setObjectName(QStringLiteral("flag_en"));
    flag_en->setGeometry(kFlagEn.in(l));

    cmdStart = button(this, "cmdStart", kCmdStart.in(l));
    cmdEnd = button(this, "cmdEnd", kCmdEnd.in(l));
    Command1 = button(this, "Command1", kCommand1.in(l), QStringLiteral("Επόμενη άσκηση"));
    Command2 = button(this, "Command2", kCommand2.in(l), QStringLiteral("Προηγούμενη άσκηση"));
    Command3 = button(this, "Command3", kCommand3.in(l), QStringLiteral("Επόμενο Κεφάλαιο"));
    Command4 = button(
        this, "Command4", kCommand4.in(l),
        greek ? QStringLiteral("Προηγούμενο Κεφάλαιο") : QStringLiteral(" Προηγούμενο Κεφάλαιο"));
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setFont(fontOf(Face::Arrow));
    for (QPushButton* b : {cmdStart, cmdEnd, Command1, Command2, Command3, Command4}) {
        toolkit::buttonFromPicture(b, kNavy);
    }

    Picture1 = new KeyboardPicture(
        greek ? QStringLiteral(":/keyboard-gr.svg") : QStringLiteral(":/keyboard-en.svg"), this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(kPicture1.in(l));
    Picture1->setBackdrop(kNavy);
    const int markers = greek ? kMarkerCount : kMarkerCount - 1;
    for (int i = 0; i < markers; ++i) {
        const MarkerPlace& m = kMarkers[i];
        const QString picture = markerPicture(l, i);
        auto* marker = new Overlay(picture,
                                   greek ? QRect(m.greekX, m.greekY, m.width, m.height)
                                         : QRect(m.englishX, m.englishY, m.width, m.height),
                                   Picture1);
        marker->setObjectName(QStringLiteral("pliktra_%1").arg(i));
        marker->setDrawnAt(toolkit::originOf(picture));
        pliktra.push_back(marker);
    }
    // The hands and the keyboard, with the hints over them, drawn by one
    // widget: a key that moves both an arrow and a marker repaints it alone.
    auto* hints = new toolkit::PictureLayer({Image3, Picture1}, this);
    hints->setObjectName(QStringLiteral("hints"));

    minima = label(this, "minima", kMinima.in(l));

    // The slip named under the keyboard, in the place of the reminder: the
    // keys to switch the layout and the keys it names stay in sight.
    const QRect keyboard = kPicture1.in(l);
    const int below = keyboard.bottom() + 1;
    const QRect notice(minima->x(), below, keyboard.right() + 1 - minima->x(),
                       kClientHeight - below);
    m_feedback = new KeyboardFeedback(Picture1, this, notice, minima, m_keys.keyOrder);
    HideTxt = textBox(this, "HideTxt", kHideTxt.in(l), {}, Qt::AlignLeft);
    HideTxt->setVisible(false);
    HideTxt->setFocusPolicy(Qt::NoFocus);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    m_fields = {keimeno,  typing, TimeTxt,  PrecisionTxt, ButtonTxt,
                Kef_from, Kef_to, Ask_from, Ask_to,       TargetTxt};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setAccessibleName(fromView(fieldName(static_cast<Field>(i))));
    }
    for (int i = 0; i < kFingerCount; ++i) image1[i]->setAccessibleName(fromView(fingerName(i)));
    for (std::size_t i = 0; i < pliktra.size(); ++i) {
        const char16_t key = i < m_keys.keyOrder.size() ? m_keys.keyOrder[i] : u'\0';
        pliktra[i]->setAccessibleName(fromView(markerName(key)));
    }
    Image3->setAccessibleName(QStringLiteral("Τα δύο χέρια"));
    Picture1->setAccessibleName(QStringLiteral("Πληκτρολόγιο: πληκτρολογήστε εδώ την άσκηση"));
    flag_gr->setAccessibleName(QStringLiteral("Ελληνικά"));
    flag_en->setAccessibleName(QStringLiteral("Αγγλικά"));
    m_focusReturners = {typing,   TimeTxt, PrecisionTxt, ButtonTxt, TargetTxt,
                        Kef_from, Kef_to,  Ask_from,     Ask_to};
    for (QWidget* box : m_focusReturners) box->installEventFilter(this);
    // The keys that move through the practice type nothing, so they are taken
    // before the picture's own handling, which turns keys into characters.
    Picture1->installEventFilter(this);

    connect(cmdStart, &QPushButton::clicked, this, &PracticeWindow::cmdStart_Click);
    connect(cmdEnd, &QPushButton::clicked, this, &PracticeWindow::cmdEnd_Click);
    connect(Command1, &QPushButton::clicked, this, &PracticeWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &PracticeWindow::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &PracticeWindow::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &PracticeWindow::Command4_Click);
    connect(Picture1, &KeyboardPicture::typed, this, &PracticeWindow::Picture1_KeyPress);
    connect(Timer1, &QTimer::timeout, this, &PracticeWindow::Timer1_Timer);
}

void PracticeWindow::setTabOrder() {
    std::vector<QWidget*> order;
    if (m_keys.layout == PracticeLayout::Greek) {
        order = {cmdStart, Picture1, keimeno,      typing,    cmdEnd,   Command1,
                 Command2, Command3, Command4,     Kef_from,  Kef_to,   Ask_from,
                 Ask_to,   TimeTxt,  PrecisionTxt, ButtonTxt, TargetTxt};
    } else {
        order = {Ask_to,   Ask_from, Kef_to,    Kef_from,  Command4,     Command3,
                 Command2, Command1, TargetTxt, ButtonTxt, PrecisionTxt, TimeTxt,
                 cmdEnd,   typing,   keimeno,   Picture1,  cmdStart};
    }
    for (std::size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void PracticeWindow::Form_Load() {
    const bool greek = m_keys.layout == PracticeLayout::Greek;
    flag_gr->setVisible(greek);
    flag_en->setVisible(!greek);
    minima->setText(textOf(greek ? "minima_gr" : "minima_en"));
    setWindowTitle(kTitle);
    for (Overlay* arrow : image1) arrow->setVisible(false);
    for (Overlay* marker : pliktra) marker->setVisible(false);
    Timer1->setInterval(1000);
    Timer1->stop();
    m_feedback->beforeStart();
}

void PracticeWindow::showEvent(QShowEvent* event) {
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    if (m_keys.layout == PracticeLayout::Greek) {
        toolkit::centreOnScreen(this);
    }
    // The English window takes the place the window manager gives a new window,
    // so QDialog's own placing is skipped for both.
    QWidget::showEvent(event);
    // The sound server is connected to, on a thread of its own, once the
    // first practice window stands, long before a learner can have started
    // an exercise and struck a wrong key: its libraries and connection cost
    // memory that a program only opened and closed need not pay, and no
    // core while the window is drawn.
    constexpr int kAfterTheWindowMs = 300;
    QTimer::singleShot(kAfterTheWindowMs, this, [] { toolkit::prepareSound(); });
    toolkit::showFocusFromOpening(this);
    if (m_keys.layout == PracticeLayout::Greek) {
        cmdStart->setFocus(Qt::OtherFocusReason);
    } else {
        Ask_to->setFocus(Qt::OtherFocusReason);
    }
}

void PracticeWindow::paintEvent(QPaintEvent* event) {
    // The background picture is one plain colour; beyond it (the English
    // window can be enlarged) the window's own.
    QPainter painter(this);
    const QRect client(0, 0, kClientWidth, kClientHeight);
    // Each pixel filled once: the window's first frame covers all of it.
    for (const QRect& beyond : event->region() - client)
        painter.fillRect(beyond, palette().window());
    painter.fillRect(event->rect() & client, kNavy);
}

void PracticeWindow::closeEvent(QCloseEvent* event) {
    Timer1->stop();
    QDialog::closeEvent(event);
}

void PracticeWindow::keyPressEvent(QKeyEvent* event) {
    // Escape would close a dialog and Enter press a button; neither belongs
    // to this window, which closes only by "Τέλος" or its close box.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool PracticeWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Picture1 && event->type() == QEvent::KeyPress &&
        Picture1_KeyDown(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    if (event->type() == QEvent::FocusIn) {
        // typing_GotFocus, TimeTxt_GotFocus…: the boxes never keep the focus,
        // so every typed key reaches the keyboard picture.
        for (QWidget* box : m_focusReturners) {
            if (watched == box) {
                focusKeyboard();
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool PracticeWindow::Picture1_KeyDown(const QKeyEvent& event) {
    // The buttons' work from the keyboard: Page Down ">", Page Up "<", with
    // Ctrl ">>" and "<<", F5 "Έναρξη". A held key moves once, as a held
    // Space presses a button once.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier;
    if (modifiers != Qt::NoModifier && !ctrl) return false;
    void (PracticeWindow::*handler)() = nullptr;
    switch (event.key()) {
        case Qt::Key_PageDown:
            handler = ctrl ? &PracticeWindow::Command3_Click : &PracticeWindow::Command1_Click;
            break;
        case Qt::Key_PageUp:
            handler = ctrl ? &PracticeWindow::Command4_Click : &PracticeWindow::Command2_Click;
            break;
        case Qt::Key_F5:
            if (!ctrl) handler = &PracticeWindow::cmdStart_Click;
            break;
        default:
            break;
    }
    if (!handler) return false;
    if (!event.isAutoRepeat()) (this->*handler)();
    return true;
}

void PracticeWindow::cmdStart_Click() { m_engine->startExercise(); }
void PracticeWindow::cmdEnd_Click() { m_engine->endPractice(); }
void PracticeWindow::Command1_Click() { m_engine->nextExercise(); }
void PracticeWindow::Command2_Click() { m_engine->previousExercise(); }
void PracticeWindow::Command3_Click() { m_engine->nextChapter(); }
void PracticeWindow::Command4_Click() { m_engine->previousChapter(); }
void PracticeWindow::Picture1_KeyPress(char16_t KeyAscii) {
    const char16_t expected = m_engine->expected();
    const KeyVerdict verdict = m_engine->pressKey(KeyAscii);
    m_feedback->keyJudged(expected, KeyAscii, verdict == KeyVerdict::Refused);
}

void PracticeWindow::exerciseStarted() { m_feedback->exerciseStarted(); }

void PracticeWindow::showMisses(std::span<const CharacterCount> misses) {
    m_feedback->showMisses(misses);
}

void PracticeWindow::Timer1_Timer() { m_engine->tick(); }

void PracticeWindow::setText(Field field, std::u16string_view text) {
    const QStringView wanted(text.data(), static_cast<qsizetype>(text.size()));
    if (field == Field::typing) {
        // Takes what was appended, and shows the end of it.
        typing->setText(wanted);
        return;
    }
    auto* box = static_cast<QLineEdit*>(m_fields[static_cast<std::size_t>(field)]);
    // Every key sets the statistics again, often to the text they already
    // show, and a box repaints on every setText: those repaints are skipped.
    if (QStringView(box->text()) != wanted) box->setText(wanted.toString());
    // Long exercises start at their beginning, not scrolled to the end.
    box->setCursorPosition(0);
}

void PracticeWindow::showFinger(std::u16string_view ch) {
    m_fingers = fingerHint(*m_state, ch);
    for (int i = 0; i < kFingerCount; ++i) image1[i]->setVisible(m_fingers.contains(i));
}

void PracticeWindow::showKey(std::u16string_view ch) {
    const HintList keys = keyHint(*m_state, ch);
    for (int i = 0; i < static_cast<int>(pliktra.size()); ++i) {
        pliktra[static_cast<std::size_t>(i)]->setVisible(keys.contains(i));
    }
    m_feedback->hintsShown(ch, m_fingers, keys);
}

void PracticeWindow::focusKeyboard() { Picture1->setFocus(Qt::OtherFocusReason); }

void PracticeWindow::beep() { toolkit::beep(); }

void PracticeWindow::showMessage(std::u16string_view text, std::u16string_view title) {
    toolkit::showMessage(this, fromView(text), fromView(title));
}

void PracticeWindow::runClock() { Timer1->start(1000); }

void PracticeWindow::stopClock() { Timer1->stop(); }

void PracticeWindow::closeWindow() { close(); }

}  // namespace daktylo
