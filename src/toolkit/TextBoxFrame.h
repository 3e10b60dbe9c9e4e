// SPDX-License-Identifier: GPL-3.0-or-later
//
// The frame and white field of a text box, and a push button, drawn from a
// picture. Qt's styles draw them with antialiased curves at every repaint:
// in the practice window that was most of the work of a key, for boxes that
// change at every key and look the same every time, and weighed on opening
// it, for buttons that look the same at every opening.
#pragma once

#include <QColor>

class QLineEdit;
class QPainter;
class QPushButton;
class QStyle;
class QStyleOptionFrame;
class QWidget;

namespace daktylo::toolkit {

// The box draws its frame from a picture, rendered by its style once per
// size, state, colours and pixel ratio on `backdrop`, the colour the box
// stands on. The box then covers its whole rectangle: when its text changes,
// nothing behind it is repainted. The pixels are those the style draws.
void frameFromPicture(QLineEdit* box, const QColor& backdrop);

// The same for a push button, drawn whole (its bevel, text and focus frame)
// from a picture per size, state, text, font, colours and pixel ratio.
void buttonFromPicture(QPushButton* button, const QColor& backdrop);

// Draws the frame of a text box (the style's PE_PanelLineEdit for `option`)
// on `backdrop` from such a picture, for a box of our own.
void drawTextBoxFrame(const QStyle* style, const QStyleOptionFrame& option, QPainter* painter,
                      const QWidget* box, const QColor& backdrop);

}  // namespace daktylo::toolkit
