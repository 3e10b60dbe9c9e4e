// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/frmAbout.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "toolkit/Look.h"
#include "toolkit/Sound.h"

namespace daktylo {

namespace {

// The dialog's client area in pixels; every label and the button sit at absolute positions inside
// it.
constexpr int kClientWidth = 463;
constexpr int kClientHeight = 261;

// Each label is placed at a fixed rectangle and passed true for wrapping, so a long text breaks
// onto further lines within its rectangle.
QLabel* label(QWidget* parent, const char* name, QRect place, const QString& text) {
    return toolkit::placedLabel(parent, name, place, text, true);
}

}  // namespace

frmAbout::frmAbout(QWidget* parent)
    : FixedDialog(QStringLiteral("frmAbout"), QStringLiteral("Περί"), QStringLiteral("icon-app"),
                  QSize(kClientWidth, kClientHeight), parent) {
    label(this, "Label1", QRect(115, 19, 157, 27), QStringLiteral("Εφαρμογή πληκτρολόγησης"));
    label(this, "Label4", QRect(57, 43, 327, 23),
          QStringLiteral("Το daktylo είναι ελεύθερο λογισμικό και διανέμεται δωρεάν"));
    label(this, "Label2", QRect(39, 79, 386, 34),
          QStringLiteral("Ένα πρόγραμμα αυτοδιδασκαλίας για το τυφλό σύστημα δακτυλογράφησης"));
    label(this, "Label3", QRect(49, 127, 383, 21),
          QStringLiteral("© 2026 daktylo · Άδεια GNU GPL, έκδοση 3 ή νεότερη"));
    label(this, "Label5", QRect(20, 189, 221, 19), QStringLiteral("Ανάλυση/Προγραμματισμός "));
    // A QLabel has no click signal, so this label is kept and the dialog filters its mouse events
    // to detect clicks.
    Label6 = label(this, "Label6", QRect(17, 216, 173, 19), QStringLiteral("Η ομάδα του daktylo"));
    Label6->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("ΟΚ"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(349, 228, 105, 28);
    connect(Command1, &QPushButton::clicked, this, &frmAbout::Command1_Click);

    finishControls(Command1);
}

frmAbout::~frmAbout() = default;

// Accepting closes the dialog with an accepted result.
void frmAbout::Command1_Click() { accept(); }

void frmAbout::Label6_Click() { toolkit::beep(); }

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label6) {
        // A click is a press and a release on the label; the second press of
        // a double click is a press too, so every click beeps once.
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // Only a left press arms the click; a press of any other button disarms it, so a
                // left release that follows a right press does not beep.
                m_label6Pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                break;
            case QEvent::MouseButtonRelease: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // The release must also fall inside the label: pressing on it, dragging off and
                // letting go there is no click. The flag is cleared either way.
                const bool click = m_label6Pressed && mouse->button() == Qt::LeftButton &&
                                   Label6->rect().contains(mouse->position().toPoint());
                m_label6Pressed = false;
                if (click) Label6_Click();
                break;
            }
            default:
                break;
        }
    }
    // The filter never stops an event itself; the result is whatever the base filter returns.
    return FixedDialog::eventFilter(watched, event);
}

}  // namespace daktylo
