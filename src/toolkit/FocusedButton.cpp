// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/FocusedButton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace daktylo::toolkit {

namespace {

class EnterPresses final : public QObject {
public:
    explicit EnterPresses(QPushButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_button && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier && !key->isAutoRepeat()) {
                m_button->click();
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
    button->setAutoDefault(false);
    button->setDefault(false);
    button->installEventFilter(new EnterPresses(button));
}

}  // namespace daktylo::toolkit
