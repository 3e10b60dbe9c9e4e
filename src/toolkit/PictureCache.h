// SPDX-License-Identifier: GPL-3.0-or-later
//
// The artwork's pictures as pixels: rendered once per size and pixel ratio
// and kept for the run, or taken ready from the build at 100 % and 200 %.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

namespace daktylo::toolkit {

// The picture `resource` (":/hands.svg") drawn into `size` at `ratio`
// device pixels per pixel.
QPixmap renderedPicture(const QString& resource, QSize size, qreal ratio);

// The size a picture declares, and where its view box starts (a key marker
// starts where its key lies in the keyboard picture). Read once per picture,
// from its first element only.
QSize naturalSizeOf(const QString& resource);
QPoint originOf(const QString& resource);

// Renders a picture for this size and pixel ratio, if it was not yet, so
// that the first window showing it does not wait for it.
void prerender(const QString& resource, QSize size, qreal ratio);
// The same at the picture's own size.
void prerender(const QString& resource, qreal ratio);

}  // namespace daktylo::toolkit
