// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmSetup.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <limits>

#include "shell/LessonProblem.h"
#include "toolkit/Fonts.h"
#include "tutor/TargetText.h"
#include "tutor/genDecls.h"

namespace daktylo {

namespace {

// The client area in pixels; the controls below sit at absolute positions in it.
constexpr int kClientWidth = 428;
constexpr int kClientHeight = 316;

// An option button with its caption at the left edge and its circle at the
// right end. The right-to-left direction makes the style place the circle
// there; the caption is drawn from the left ourselves, since the style would
// put it against the circle.
class OptionButton final : public QRadioButton {
public:
    // Set on the button alone, so only its own layout is mirrored.
    OptionButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {
        setLayoutDirection(Qt::RightToLeft);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);

        QStyleOptionButton circle = option;
        // The style computes the indicator's rectangle from the right-to-left option, so the
        // circle lands at the right end.
        circle.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        painter.drawPrimitive(QStyle::PE_IndicatorRadioButton, circle);

        // AlignAbsolute keeps AlignLeft meaning the left edge; without it, in a right-to-left
        // widget, the text would be mirrored to the right, against the circle.
        constexpr int kAlign = Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter;
        // The caption gets everything from x = 0 up to two pixels before the circle: a circle
        // starting at x = 126 leaves 124 pixels.
        const QRect room(0, 0, circle.rect.left() - 2, height());
        painter.drawItemText(room, kAlign, option.palette, isEnabled(), text(),
                             QPalette::WindowText);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame hugs the drawn caption, widened by two pixels on each side, rather
            // than the whole button.
            focus.rect = fontMetrics().boundingRect(room, kAlign, text()).adjusted(-2, 0, 2, 0);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }

    // The caption is part of the button wherever it is drawn.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

}  // namespace

frmSetup::frmSetup(QWidget* parent)
    : FixedDialog(QStringLiteral("frmSetup"), QStringLiteral("Ρύθμιση Παραμέτρων"),
                  QStringLiteral("tool-settings"), QSize(kClientWidth, kClientHeight), parent) {
    // The controls must exist before Form_Load fills them from the tutor's state; finishControls
    // then receives the OK button.
    buildControls();
    Form_Load();
    finishControls(cmdExit);
}

frmSetup::~frmSetup() = default;

void frmSetup::buildControls() {
    Frame1 = new QGroupBox(QStringLiteral("Επιλογή Γλώσσας"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(44, 29, 273, 93);
    // Both options share Frame1 as their parent, so Qt's auto-exclusive radio buttons let only one
    // of them be checked at a time.
    Option1 = new OptionButton(QStringLiteral("Ελληνικά"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(26, 27, 144, 18);
    Option2 = new OptionButton(QStringLiteral("Αγγλικά"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(26, 56, 144, 18);

    Label1 = new QLabel(QStringLiteral("Στόχος πλήκτρων / λεπτό"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(40, 166, 175, 25);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Stoxos = new QLineEdit(this);
    Stoxos->setObjectName(QStringLiteral("Stoxos"));
    Stoxos->setGeometry(225, 163, 71, 30);
    Stoxos->setFont(toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    Stoxos->setAlignment(Qt::AlignCenter);
    // Lifts QLineEdit's default limit of 32767 characters, so text of any length reaches
    // readTarget.
    Stoxos->setMaxLength(std::numeric_limits<int>::max());

    cmdExit = new QPushButton(QStringLiteral("ΟΚ"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setGeometry(314, 283, 97, 25);

    // Tab moves from OK to the two options and then to the target field.
    QWidget::setTabOrder(cmdExit, Option1);
    QWidget::setTabOrder(Option1, Option2);
    QWidget::setTabOrder(Option2, Stoxos);

    connect(cmdExit, &QPushButton::clicked, this, &frmSetup::cmdExit_Click);
}

void frmSetup::Form_Load() {
    const TutorState& state = tutor();
    (isGreek(state.language) ? Option1 : Option2)->setChecked(true);
    // The sign, if any, and the digits, nothing else.
    Stoxos->setText(QString::number(state.target));
}

void frmSetup::cmdExit_Click() {
    TutorState& state = tutor();
    // The first option stores 1 and anything else stores 2; the lessons are reloaded for that
    // language before the target is read.
    state.language = Option1->isChecked() ? 1 : 2;
    loadLanguage();
    // This comes after loadLanguage, so the learner is told about any problem with the lessons
    // just loaded.
    tellAboutLessonProblem(this);
    const QString text = Stoxos->text();
    // The QString's UTF-16 buffer is viewed as char16_t without copying; the length is its count
    // of code units.
    state.target = readTarget(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                  static_cast<std::size_t>(text.size())));
    // The dialog is accepted only after both values have been set on the tutor's state.
    accept();
}

}  // namespace daktylo
