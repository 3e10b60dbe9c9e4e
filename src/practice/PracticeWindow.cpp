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

#include "practice/Results.h"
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

using toolkit::KeyboardPicture;
using toolkit::kNavy;
using toolkit::Overlay;
using toolkit::setTextColour;
using toolkit::SvgPicture;
using toolkit::TailTextBox;

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;

const QString kTitle = QStringLiteral(" Πληκτρολόγηση -    Μ Α Θ Η Μ Α Τ Α ");

struct Place {
    int greekX, greekY, englishX, englishY, width, height;

    QRect in(PracticeLayout layout) const {
        return layout == PracticeLayout::Greek ? QRect(greekX, greekY, width, height)
                                               : QRect(englishX, englishY, width, height);
    }
};

// Client-area places of both layouts, at 96 dpi.
constexpr Place kKeimeno{17, 8, 14, 9, 617, 25};
constexpr Place kTyping{16, 41, 13, 42, 618, 25};
constexpr Place kImage3{16, 144, 13, 145, 320, 171};
constexpr Place kFrame1{359, 75, 356, 76, 270, 195};
constexpr Place kLabel1{360, 294, 357, 295, 62, 21};
constexpr Place kKefFrom{429, 290, 426, 291, 32, 28};
constexpr Place kLabel2{471, 294, 468, 295, 37, 21};
constexpr Place kKefTo{506, 290, 503, 291, 32, 28};
constexpr Place kLabel3{363, 329, 360, 330, 62, 21};
constexpr Place kAskFrom{430, 325, 427, 326, 32, 28};
constexpr Place kLabel4{474, 329, 471, 330, 37, 21};
constexpr Place kAskTo{507, 325, 504, 326, 32, 28};
constexpr Place kFlagGr{592, 321, 587, 323, 45, 40};
constexpr Place kFlagEn{591, 321, 588, 322, 45, 40};
constexpr Place kCmdStart{15, 355, 12, 356, 104, 25};
constexpr Place kCmdEnd{127, 356, 124, 357, 103, 25};
constexpr Place kCommand1{14, 386, 11, 387, 104, 25};
constexpr Place kCommand2{126, 386, 123, 387, 104, 25};
constexpr Place kCommand3{13, 416, 10, 417, 104, 25};
constexpr Place kCommand4{125, 416, 122, 417, 104, 25};
constexpr Place kPicture1{282, 366, 279, 367, 353, 91};
constexpr Place kMinima{11, 458, 8, 456, 322, 21};
constexpr Place kHideTxt{49, 324, 46, 325, 93, 24};

// Finger arrows, top-left corners in the Greek window; the English window
// has every arrow 3 px to the left and 1 px lower.
constexpr QSize kArrowSize(36, 71);
// clang-format off
constexpr std::array<QPoint, 10> kArrows = {{
    {32, 104}, {54, 84}, {79, 78}, {111, 95}, {144, 160},
    {175, 157}, {208, 96}, {244, 77}, {267, 80}, {291, 99},
}};
// clang-format on

struct MarkerPlace {
    int greekX, greekY, englishX, englishY, width, height;
};

// Key markers inside the keyboard picture: the place each one stands for
// (screen readers see it there). Each is drawn exactly on its key, where
// its picture says (see originOf): the keyboard is a regular one, and these
// places are not. The last one, ";" on Q, belongs to the Greek keyboard only.
constexpr std::array<MarkerPlace, kMarkerCount> kMarkers = {{
    {96, 71, 96, 71, 159, 17},  {43, 34, 43, 34, 27, 20},   {69, 34, 69, 34, 25, 21},
    {92, 34, 92, 33, 25, 21},   {117, 34, 117, 34, 25, 21}, {138, 34, 138, 34, 26, 22},
    {160, 34, 160, 34, 25, 21}, {183, 34, 183, 34, 25, 21}, {206, 34, 206, 34, 25, 21},
    {229, 34, 229, 34, 25, 21}, {59, 51, 59, 51, 27, 20},   {82, 51, 82, 51, 27, 20},
    {106, 52, 106, 52, 27, 20}, {131, 52, 131, 52, 27, 20}, {152, 51, 152, 51, 27, 20},
    {174, 51, 174, 51, 27, 20}, {195, 50, 195, 50, 27, 20}, {220, 50, 220, 50, 25, 21},
    {57, 16, 57, 15, 25, 21},   {81, 17, 81, 17, 25, 21},   {103, 15, 103, 15, 25, 21},
    {126, 16, 126, 16, 25, 21}, {150, 15, 150, 15, 25, 21}, {171, 15, 171, 15, 25, 21},
    {196, 16, 196, 16, 25, 21}, {220, 17, 220, 17, 25, 21}, {242, 15, 242, 15, 25, 21},
    {254, 34, 36, 17, 25, 21},  {36, 17, 0, 0, 25, 21},
}};

QString markerPicture(PracticeLayout layout, int marker) {
    return (layout == PracticeLayout::Greek ? QStringLiteral(":/markers/gr-%1.svg")
                                            : QStringLiteral(":/markers/en-%1.svg"))
        .arg(marker, 2, 10, QLatin1Char('0'));
}

const QColor kDarkRed(0x80, 0x00, 0x00);
const QColor kFrameColour(0x29, 0x33, 0x67);
const QColor kFrameBorder(0x5b, 0x6a, 0xa8);

// Spoken by screen readers: what each finger arrow and each key stands for.
const std::array<const char*, 10> kFingerNames = {
    "Μικρό δάχτυλο αριστερού χεριού", "Παράμεσος αριστερού χεριού",  "Μέσος αριστερού χεριού",
    "Δείκτης αριστερού χεριού",       "Αντίχειρας αριστερού χεριού", "Αντίχειρας δεξιού χεριού",
    "Δείκτης δεξιού χεριού",          "Μέσος δεξιού χεριού",         "Παράμεσος δεξιού χεριού",
    "Μικρό δάχτυλο δεξιού χεριού",
};

// The keys that practice moves by, named wherever the keyboard picture says
// what it takes besides the exercise.
// What the keyboard picture shows besides the hints.
const QString kRefusedKeys = QStringLiteral(
    "Ένα λάθος πλήκτρο σημειώνεται για λίγο πάνω στο πληκτρολόγιο με σκούρο πλαίσιο και "
    "σταυρό· αν το πληκτρολόγιο γράφει σε άλλη γλώσσα ή το Caps Lock είναι ενεργό, το λέει "
    "ένα μήνυμα κάτω δεξιά, πάνω στο πληκτρολόγιο. ");

const QString kNavigationKeys = QStringLiteral(
    "Page Down και Page Up: επόμενη και προηγούμενη άσκηση. Ctrl+Page Down και "
    "Ctrl+Page Up: επόμενο και προηγούμενο κεφάλαιο. F5: η άσκηση από την αρχή.");

QString keyName(const PracticeKeys& keys, int marker) {
    const char16_t key = marker < static_cast<int>(keys.keyOrder.size())
                             ? keys.keyOrder[static_cast<std::size_t>(marker)]
                             : u'\0';
    switch (key) {
        case u' ':
            return QStringLiteral("διάστημα");
        case kAccentKey:
            return QStringLiteral("πλήκτρο τόνου («;»)");
        case u'ς':
            // Its capital is that of σ, which would send the learner to the σ key.
            return QStringLiteral("πλήκτρο τελικού ς");
        default:
            return QStringLiteral("πλήκτρο %1").arg(QChar(key).toUpper());
    }
}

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

QLabel* label(QWidget* parent, const char* name, QRect place, const QString& text,
              bool wraps = false) {
    QLabel* l = toolkit::placedLabel(parent, name, place, text, wraps);
    setTextColour(l, Qt::white);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, QRect place, const QString& text,
                    const QString& toolTip = {}) {
    auto* b = new QPushButton(text, parent);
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
    m_slips = SlipNotice(isGreek(state.language));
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
    // Every text in its font; an exercise may hold any letter.
    const QString letters = QStringLiteral(
        "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏαβγδεζηθικλμνξοπρστυφχψωςάέήίόύώϊϋΐΰ"
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,;:!?'«»-");
    const std::pair<QFont, QString> texts[] = {
        {toolkit::legacyFont(QStringLiteral("Arial"), 12, true), letters},
        {toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 12, true),
         QStringLiteral("0123456789")},
        {toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true), QStringLiteral("<>")},
        {toolkit::dialogFont(),
         QStringLiteral("Μετρήσεις Χρόνος Ακρίβεια Πλήκτρα / Λεπτό Στόχος Κεφάλαιο από Άσκηση "
                        "Έναρξη Τέλος 0123456789% Μην ξεχάσετε να γυρίσετε το πληκτρολόγιο στα "
                        "ελληνικά! Γυρίστε το πληκτρολόγιο στα Αγγλικά!")},
    };
    for (const auto& [font, text] : texts) {
        steps.emplace_back(
            [font = font, text = text, ratio] { toolkit::drawTextAhead(font, text, ratio); });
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
    const QFont arialBold = toolkit::legacyFont(QStringLiteral("Arial"), 12, true);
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

    Frame1 = new toolkit::Panel(QStringLiteral("Μετρήσεις"),
                                {kFrameColour, kFrameBorder, Qt::white}, this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(kFrame1.in(l));
    label(Frame1, "Label5", QRect(13, 24, 52, 14), QStringLiteral("Χρόνος"));
    TimeTxt =
        textBox(Frame1, "TimeTxt", QRect(139, 18, 63, 26), QStringLiteral("0"), Qt::AlignHCenter);
    label(Frame1, "Label6", QRect(12, 60, 52, 14), QStringLiteral("Ακρίβεια"));
    PrecisionTxt = textBox(Frame1, "PrecisionTxt", QRect(138, 55, 63, 26), QStringLiteral("0"),
                           Qt::AlignHCenter);
    label(Frame1, "Label7", QRect(11, 100, 99, 30), QStringLiteral("Πλήκτρα / Λεπτό"), true);
    ButtonTxt =
        textBox(Frame1, "ButtonTxt", QRect(138, 93, 63, 26), QStringLiteral("0"), Qt::AlignHCenter);
    label(Frame1, "Label8", QRect(108, 131, 67, 20), QStringLiteral("Στόχος"), true);
    TargetTxt = textBox(Frame1, "TargetTxt", QRect(108, 155, 63, 26), QStringLiteral("0"),
                        Qt::AlignHCenter);
    for (QLineEdit* box : {TimeTxt, PrecisionTxt, ButtonTxt, TargetTxt}) {
        toolkit::frameFromPicture(box, kFrameColour);
    }

    const QFont counterFont = toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 12, true);
    auto counter = [&](const char* name, const Place& place) {
        QLineEdit* box = textBox(this, name, place.in(l), QStringLiteral("0"), Qt::AlignHCenter);
        box->setFont(counterFont);
        setTextColour(box, kDarkRed);
        toolkit::frameFromPicture(box, kNavy);
        return box;
    };
    label(this, "Label1", kLabel1.in(l), QStringLiteral("Κεφάλαιο"));
    Kef_from = counter("Kef_from", kKefFrom);
    label(this, "Label2", kLabel2.in(l), QStringLiteral("από"));
    Kef_to = counter("Kef_to", kKefTo);
    label(this, "Label3", kLabel3.in(l), QStringLiteral("Άσκηση"));
    Ask_from = counter("Ask_from", kAskFrom);
    label(this, "Label4", kLabel4.in(l), QStringLiteral("από"));
    Ask_to = counter("Ask_to", kAskTo);

    flag_gr = new SvgPicture(QStringLiteral(":/flag-gr.svg"), SvgPicture::Fit::NaturalSize, this);
    flag_gr->setObjectName(QStringLiteral("flag_gr"));
    flag_gr->setGeometry(kFlagGr.in(l));
    flag_en = new SvgPicture(QStringLiteral(":/flag-uk.svg"), SvgPicture::Fit::Stretch, this);
    flag_en->setObjectName(QStringLiteral("flag_en"));
    flag_en->setGeometry(kFlagEn.in(l));

    cmdStart = button(this, "cmdStart", kCmdStart.in(l), QStringLiteral("Έναρξη"));
    cmdEnd = button(this, "cmdEnd", kCmdEnd.in(l), QStringLiteral("Τέλος"));
    const QFont arrowFont = toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    Command1 = button(this, "Command1", kCommand1.in(l), QStringLiteral("   > "),
                      QStringLiteral("Επόμενη άσκηση"));
    Command2 = button(this, "Command2", kCommand2.in(l), QStringLiteral("   <"),
                      QStringLiteral("Προηγούμενη άσκηση"));
    Command3 = button(this, "Command3", kCommand3.in(l), QStringLiteral("   >> "),
                      QStringLiteral("Επόμενο Κεφάλαιο"));
    Command4 = button(
        this, "Command4", kCommand4.in(l), QStringLiteral("   <<"),
        greek ? QStringLiteral("Προηγούμενο Κεφάλαιο") : QStringLiteral(" Προηγούμενο Κεφάλαιο"));
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setFont(arrowFont);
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

    minima = label(this, "minima", kMinima.in(l), {});

    // The slip named over the keyboard's lower right corner, clear of the
    // reminder beside it and of every key but the lower edge of the last
    // row: the keys to switch the layout stay in sight.
    const QRect keyboard = kPicture1.in(l);
    constexpr int kNoticeLeft = 338;
    m_slipNotice = toolkit::placedLabel(
        this, "slipNotice",
        QRect(kNoticeLeft, keyboard.bottom() - 7, keyboard.right() + 1 - kNoticeLeft,
              kClientHeight - keyboard.bottom() + 7),
        {}, true);
    m_slipNotice->setAlignment(Qt::AlignCenter);
    m_slipNotice->setContentsMargins(6, 0, 6, 0);
    m_slipNotice->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_slipNotice->setLineWidth(2);
    m_slipNotice->setAutoFillBackground(true);
    QPalette notice = m_slipNotice->palette();
    notice.setColor(QPalette::Window, Qt::white);
    notice.setColor(QPalette::WindowText, kNavy);
    m_slipNotice->setPalette(notice);
    QFont noticeFont = toolkit::dialogFont();
    noticeFont.setBold(true);
    m_slipNotice->setFont(noticeFont);
    m_slipNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_slipNotice->hide();
    m_capsLockWatch = new QTimer(this);
    m_capsLockWatch->setInterval(250);
    connect(m_capsLockWatch, &QTimer::timeout, this, &PracticeWindow::watchCapsLock);
    HideTxt = textBox(this, "HideTxt", kHideTxt.in(l), {}, Qt::AlignLeft);
    HideTxt->setVisible(false);
    HideTxt->setFocusPolicy(Qt::NoFocus);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // clang-format off
    m_fields = {keimeno, typing, TimeTxt, PrecisionTxt, ButtonTxt,
                Kef_from, Kef_to, Ask_from, Ask_to, TargetTxt};
    const std::array<const char*, 10> fieldNames = {
        "Κείμενο άσκησης",      "Πληκτρολογημένο κείμενο", "Χρόνος σε δευτερόλεπτα",
        "Ακρίβεια",             "Πλήκτρα ανά λεπτό",       "Τρέχον κεφάλαιο",
        "Πλήθος κεφαλαίων",     "Τρέχουσα άσκηση",         "Πλήθος ασκήσεων του κεφαλαίου",
        "Στόχος πλήκτρων ανά λεπτό",
    };
    // clang-format on
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->setAccessibleName(QString::fromUtf8(fieldNames[i]));
    }
    for (int i = 0; i < kFingerCount; ++i) {
        image1[i]->setAccessibleName(QString::fromUtf8(kFingerNames[i]));
    }
    for (int i = 0; i < static_cast<int>(pliktra.size()); ++i) {
        QString name = keyName(m_keys, i);
        name[0] = name[0].toUpper();
        pliktra[i]->setAccessibleName(name);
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
    minima->setText(greek ? QStringLiteral("Μην ξεχάσετε να γυρίσετε το πληκτρολόγιο στα ελληνικά!")
                          : QStringLiteral("Γυρίστε το πληκτρολόγιο στα Αγγλικά!"));
    setWindowTitle(kTitle);
    for (Overlay* arrow : image1) arrow->setVisible(false);
    for (Overlay* marker : pliktra) marker->setVisible(false);
    Timer1->setInterval(1000);
    Timer1->stop();
    m_hintDescription = QStringLiteral("Πατήστε «Έναρξη» για να ξεκινήσει η άσκηση. ") +
                        kRefusedKeys + kNavigationKeys;
    describeKeyboard();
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
    const char16_t expected = expectedNow();
    m_refusedNow = false;
    m_engine->pressKey(KeyAscii);
    if (m_slips.typed(expected, KeyAscii, m_refusedNow, Picture1->capsLock())) showSlip();
}

char16_t PracticeWindow::expectedNow() const {
    const int position = m_engine->ipoint();
    if (position < 1 || position > m_engine->mPoint()) return 0;
    return m_engine->exerciseText()[static_cast<std::size_t>(position - 1)];
}

void PracticeWindow::showSlip() {
    const Slip slip = m_slips.shown();
    const std::u16string_view text = slipText(slip);
    m_slipNotice->setText(fromView(text));
    m_slipNotice->setAccessibleName(fromView(text));
    m_slipNotice->setVisible(slip != Slip::None);
    if (slip == Slip::CapsLock) {
        m_capsLockWatch->start();
    } else {
        m_capsLockWatch->stop();
    }
    describeKeyboard();
}

void PracticeWindow::watchCapsLock() {
    const std::optional<bool> on = toolkit::KeyboardPicture::capsLockNow();
    if (!on) {
        m_capsLockWatch->stop();  // nobody to ask: the next key tells
    } else if (m_slips.capsLockIs(*on)) {
        showSlip();
    }
}

void PracticeWindow::exerciseStarted() {
    if (m_slips.exerciseStarted()) showSlip();
    Picture1->setMisses({});
    m_missesDescription.clear();
}

void PracticeWindow::showMisses(std::span<const CharacterCount> misses) {
    QList<QPair<QString, int>> keys;
    for (const KeyMisses& key : missesByKey(m_state->language, misses)) {
        keys.append({QString::fromLatin1(key.key.data(), static_cast<qsizetype>(key.key.size())),
                     key.count});
    }
    Picture1->setMisses(keys);
    m_missesDescription = fromView(missesText(misses)) + QStringLiteral(". ");
    describeKeyboard();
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
    describeHints(ch, keys);
}

void PracticeWindow::describeHints(std::u16string_view ch, const HintList& keys) {
    // What the pictures show, in words, for a screen reader following the focus.
    if (ch.empty()) {
        m_hintDescription = QStringLiteral("Δεν υπάρχει επόμενος χαρακτήρας. ") + kNavigationKeys;
        describeKeyboard();
        return;
    }
    QString description = ch == u" " ? QStringLiteral("Επόμενο: διάστημα.")
                                     : QStringLiteral("Επόμενο: «%1».").arg(fromView(ch));
    QStringList fingers;
    for (const int finger : m_fingers) fingers << QString::fromUtf8(kFingerNames[finger]);
    if (!fingers.isEmpty()) {
        description += QStringLiteral(" Δάχτυλο: %1.").arg(fingers.join(QStringLiteral(" ή ")));
    }
    QStringList names;
    for (const int key : keys) names << keyName(m_keys, key);
    if (keys.count == 2) {
        description += QStringLiteral(" Πατήστε πρώτα %1 και μετά %2.").arg(names[1], names[0]);
    } else if (!names.isEmpty()) {
        description += QStringLiteral(" Πατήστε %1.").arg(names[0]);
    }
    m_hintDescription = description;
    describeKeyboard();
}

void PracticeWindow::describeKeyboard() {
    const std::u16string_view slip = slipText(m_slips.shown());
    const QString named = slip.empty() ? QString() : fromView(slip) + QStringLiteral(". ");
    Picture1->setAccessibleDescription(named + m_missesDescription + m_hintDescription);
}

void PracticeWindow::focusKeyboard() { Picture1->setFocus(Qt::OtherFocusReason); }

void PracticeWindow::beep() {
    m_refusedNow = true;
    toolkit::beep();
    Picture1->markRefused(Picture1->keyCode());
}

void PracticeWindow::showMessage(std::u16string_view text, std::u16string_view title) {
    toolkit::showMessage(this, fromView(text), fromView(title));
}

void PracticeWindow::runClock() { Timer1->start(1000); }

void PracticeWindow::stopClock() { Timer1->stop(); }

void PracticeWindow::closeWindow() { close(); }

}  // namespace daktylo
