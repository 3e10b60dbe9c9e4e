// SPDX-License-Identifier: GPL-3.0-or-later
//
// The designed look of the tutor's windows: light dialogs and text boxes,
// the dialog font, texts that stay whole. The desktop's platform theme
// (GTK, qt6ct…) replaces the application's palette and font, even after
// start-up; the windows carry their own instead, so that a dark palette or a
// large desktop font cannot turn the dark red echo unreadable or cut a label.
#pragma once

#include <QFont>
#include <QPalette>

class QWidget;

namespace daktylo::toolkit {

// Light dialogs, white text boxes with black text: the colours the layouts
// and the coloured texts of the windows were made for.
QPalette designPalette();

// The standard dialog font of every window ("MS Sans Serif" 8.25 pt).
QFont dialogFont();

// Gives a top-level window, and through it every control without a colour or
// font of its own, the designed palette and dialog font. Call before the
// controls are made.
void applyDesign(QWidget* window);

// Call once the controls of the window and their texts are made:
// - popups (menus) are windows of their own, which inherit nothing from the
//   window they belong to: they are given its palette and font;
// - a control inside a style-sheeted one (whose colours come from its style
//   sheet) inherits neither palette nor font from it, so it is given the
//   window's, keeping the colours and font it has of its own;
// - a text wider than its label, which can happen when only a wide fallback
//   font is installed, is condensed just enough to show whole in the box
//   the layout gives it.
void finishDesign(QWidget* window);

}  // namespace daktylo::toolkit
