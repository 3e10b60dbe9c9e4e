// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/FocusedButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace daktylo::toolkit {

namespace {

class EnterPresses final : public QObject {
public:
    // The button is the filter's QObject parent, so the filter is deleted with it.
    explicit EnterPresses(QPushButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_button && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The Enter of the number pad carries the keypad modifier.
            const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
            // Auto-repeat is left out, so holding Enter down clicks the button only once.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                others == Qt::NoModifier && !key->isAutoRepeat()) {
                m_button->click();
                // Returning true consumes the press, so neither the button nor the dialog handles
                // the same Enter again.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* m_button;
};

}  // namespace

void pressOnEnterWhileFocused(QPushButton* button) {
    // QDialog presses a default or auto-default button on Enter wherever the focus is, so both are
    // cleared here.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(button));
}

// Qt sets this attribute itself after Tab moves the focus, and the styles draw the focus frame
// only once it is set.
void showFocusFromOpening(QWidget* window) { window->setAttribute(Qt::WA_KeyboardFocusChange); }

}  // namespace daktylo::toolkit
