// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/KeyComposer.h"
#include "toolkit/SvgPicture.h"

namespace daktylo::toolkit {

// The keyboard picture that takes the focus and every typed character.
// One signal per character, in the order typed: a plain key gives its text,
// and the accent key followed by a vowel gives the accented vowel (see
// KeyComposer). Keys that type nothing (the accent key alone, Shift, Delete…)
// give nothing. Enter, Backspace and Escape are characters like any other
// here, so they never reach the window's own handling.
class KeyboardPicture final : public SvgPicture {
    Q_OBJECT

public:
    KeyboardPicture(const QString& resource, QWidget* parent);

signals:
    void typed(char16_t character);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    KeyComposer m_composer;
};

}  // namespace daktylo::toolkit
