// SPDX-License-Identifier: GPL-3.0-or-later
//
// For the tests that hold a control of our own to the pixels Qt draws for
// the control it replaces: a widget rendered at a pixel ratio, and the
// pixels by which two such pictures differ.
#pragma once

#include <QImage>
#include <QWidget>

#include <string>

namespace daktylo::testing {

inline QImage shot(QWidget* stage, qreal ratio) {
    QImage image(stage->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    stage->render(&image);
    return image;
}

// The pixels that differ, as "x,y" of the first few; empty when none does.
inline std::string differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    std::string found;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y)) continue;
            if (++count <= 5) found += std::to_string(x) + "," + std::to_string(y) + " ";
        }
    }
    return count ? std::to_string(count) + " pixels, at " + found : std::string();
}

}  // namespace daktylo::testing
