// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "toolkit/KeyComposer.h"

namespace daktylo::toolkit {

// A picture of our artwork. Drawn from the top-left corner at the picture's
// own size, or stretched to the box; rendered for the screen's pixel ratio,
// so it stays crisp at any scaling.
class SvgPicture : public QWidget {
    Q_OBJECT

public:
    enum class Fit { NaturalSize, Stretch };

    SvgPicture(const QString& resource, Fit fit, QWidget* parent);

    QString resource() const { return m_resource; }
    QSize naturalSize() const { return m_naturalSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_resource;
    Fit m_fit;
    QSize m_naturalSize;
};

// The keyboard picture that takes the focus and every typed character.
// One signal per character, in the order typed: a plain key gives its text,
// and the accent key followed by a vowel gives the accented vowel (see
// KeyComposer). Keys that type nothing (the accent key alone, Shift, Delete…)
// give nothing. Enter, Backspace and Escape are characters like any other
// here, so they never reach the window's own handling.
class KeyboardPicture : public SvgPicture {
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
