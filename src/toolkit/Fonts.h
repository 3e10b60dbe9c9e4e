// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fonts the windows name, and their glyphs drawn before a window needs
// them.
#pragma once

#include <QFont>
#include <QString>

class QWidget;

namespace daktylo::toolkit {

// Fonts the windows name ("Arial", "MS Sans Serif") are substituted by
// installed sans fonts that cover Greek, which answer to those names unless
// a font of that name is installed; call once after QApplication exists.
void installFontSubstitutions();

// A font by the name the design gives it; sizes keep their fraction (13.5 pt).
// Every property of it is set, so a control given it follows no font of the
// desktop's.
QFont legacyFont(const QString& family, double points, bool bold = false);

// Draws the window's texts once offscreen before it is first shown. Their
// glyphs are rasterised then, and the window, once it appears, is drawn at
// once instead of standing empty while they are: for the main window that
// is most of its first frame.
void drawTextsAhead(QWidget* window);
// The same for `text` in `font` at `ratio` device pixels per pixel, for a
// window that does not exist yet.
void drawTextAhead(const QFont& font, const QString& text, qreal ratio);

}  // namespace daktylo::toolkit
