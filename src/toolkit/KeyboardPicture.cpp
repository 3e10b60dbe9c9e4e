// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/KeyboardPicture.h"

#include <QKeyEvent>

namespace daktylo::toolkit {

KeyboardPicture::KeyboardPicture(const QString& resource, QWidget* parent)
    : SvgPicture(resource, Fit::NaturalSize, parent) {
    // No input method: the picture composes accents itself, so that no
    // character overtakes the keys typed before it (see KeyComposer).
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
}

void KeyboardPicture::keyPressEvent(QKeyEvent* event) {
    // Accepted whatever it carries: Enter must not press a button of the
    // window, nor Escape close it.
    event->accept();
    for (const QChar c : m_composer.press(event->nativeVirtualKey(), event->text()))
        emit typed(c.unicode());
}

void KeyboardPicture::focusOutEvent(QFocusEvent* event) {
    // An accent typed before the focus went elsewhere does not wait for a
    // vowel typed after it came back.
    m_composer.reset();
    SvgPicture::focusOutEvent(event);
}

}  // namespace daktylo::toolkit
