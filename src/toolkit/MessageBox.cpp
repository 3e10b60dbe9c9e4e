// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/MessageBox.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QShowEvent>

#include "toolkit/Look.h"

namespace daktylo::toolkit {

namespace {

MessageHandler g_messageHandler;

// Window managers draw the title in a bold font of about 10 pt beside up to
// four buttons (menu, minimise, maximise, close); a box narrower than that
// shows its title as "…".
int titleBarRoom(const QString& title) {
    QFont font = dialogFont();
    font.setPointSizeF(10);
    font.setBold(true);
    constexpr int kButtons = 4 * 24;
    constexpr int kPadding = 40;
    return QFontMetrics(font).horizontalAdvance(title) + kButtons + kPadding;
}

// A message box centred over its window. QDialog centres the frame it
// expects from the parent's, but places the box's client area there, a title
// bar too high under a window manager; centring the client area over the
// parent's centres the frames too, both having the same decorations.
class MessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // sizes the box, then QDialog places it
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        if (event->spontaneous() || !over || !over->isVisible()) return;
        QRect place(QPoint(), size());
        place.moveCenter(over->geometry().center());
        setGeometry(place);
    }
};

}  // namespace

void setMessageHandler(MessageHandler handler) { g_messageHandler = std::move(handler); }

void showMessage(QWidget* parent, const QString& text, const QString& title) {
    if (g_messageHandler) {
        g_messageHandler(text, title);
        return;
    }
    MessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    applyDesign(&box);
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    // Greek capitals, as on every other OK button of the tutor, and no tick
    // or other icon that a desktop style puts on standard buttons.
    ok->setText(QStringLiteral("ΟΚ"));
    ok->setIcon(QIcon());
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
    // The box sizes itself to its text; a short text would leave too little
    // room for the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(
            new QSpacerItem(titleBarRoom(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

}  // namespace daktylo::toolkit
