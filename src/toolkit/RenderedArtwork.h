// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pictures of the artwork rendered while building (tools/artwork/
// render_artwork.cpp), and the one way a picture becomes pixels, shared by
// the build and the windows, so that both give the same pixels.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace daktylo::toolkit {

// The pixel ratios the pictures of the windows are rendered at while
// building: 100 % and 200 %. Other scalings render them at run time.
inline constexpr int kRenderedRatios[] = {1, 2};

// The SVG file or resource `svg` drawn into `size` (in pixels of the
// layout) at `ratio` device pixels per pixel, on transparency.
QImage renderSvg(const QString& svg, QSize size, qreal ratio);

// Where the build keeps the picture `resource` (":/hands.svg",
// ":/markers/gr-03.svg") rendered at its own size and `ratio`.
QString renderedPictureName(const QString& resource, int ratio);

// The rendering kept as `name`, `pixels` wide and high in device pixels;
// a null image when the build kept none.
QImage loadRendered(const QString& name, QSize pixels);

}  // namespace daktylo::toolkit
