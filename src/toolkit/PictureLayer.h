// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

namespace daktylo::toolkit {

class SvgPicture;

// One widget that draws several pictures of a window with their overlays,
// in their places: masked to what they cover, on top of them, letting the
// mouse through to them. When the hints change over two pictures at once
// (an arrow over the hands, a marker over the keyboard), one widget is
// repainted, not two. The pictures stay the widgets that stand for them:
// their places, the focus and the keys, what screen readers see.
// Every picture needs a backdrop; overlays added later are not covered.
class PictureLayer final : public QWidget {
    Q_OBJECT

public:
    PictureLayer(const std::vector<SvgPicture*>& pictures, QWidget* parent);
    ~PictureLayer() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPointer<SvgPicture>> m_pictures;
};

}  // namespace daktylo::toolkit
