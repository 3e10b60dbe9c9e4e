// SPDX-License-Identifier: GPL-3.0-or-later
//
// The designed look of the tutor's windows: light dialogs and text boxes,
// the dialog font, texts that stay whole. The desktop's platform theme
// (GTK, qt6ct…) replaces the application's palette and font, even after
// start-up; the windows carry their own instead, so that a dark palette or a
// large desktop font cannot turn the dark red echo unreadable or cut a label.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace daktylo::toolkit {

// The dark blue of the main and the practice windows' client areas.
inline const QColor kNavy(0x06, 0x1A, 0x6A);

// The standard dialog font of every window ("MS Sans Serif" 8.25 pt).
QFont dialogFont();

// Gives a top-level window, and through it every control without a colour or
// font of its own, the designed palette (light dialogs, white text boxes with
// black text: the colours the layouts and the coloured texts of the windows
// were made for) and the dialog font. Call before the controls are made.
void applyDesign(QWidget* window);

// Call once the controls of the window and their texts are made:
// - popups (menus) are windows of their own, which inherit nothing from the
//   window they belong to: they are given its palette and font;
// - a text wider than its label, which can happen when only a wide fallback
//   font is installed, is condensed just enough to show whole in the box
//   the layout gives it.
void finishDesign(QWidget* window);

// A label at its place in the layout, its text from the top-left corner,
// on whatever lies behind it.
QLabel* placedLabel(QWidget* parent, const char* name, QRect place, const QString& text,
                    bool wraps = false);

// The colour of a control's text, whichever role its kind draws it with.
void setTextColour(QWidget* control, const QColor& colour);

}  // namespace daktylo::toolkit
