// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/SvgPicture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "toolkit/Overlay.h"
#include "toolkit/PictureCache.h"

namespace daktylo::toolkit {

namespace {

// Screen readers see a picture's overlays as its children.
class PictureAccessible final : public QAccessibleWidget {
public:
    // Only accessibleOf makes this interface, and only for an SvgPicture, so the cast in picture()
    // always holds.
    explicit PictureAccessible(SvgPicture* picture) : QAccessibleWidget(picture) {}

    // Counts the Overlay children afresh at each call, in the same order that child() and
    // indexOfChild() use.
    int childCount() const override { return static_cast<int>(picture()->overlays().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto overlays = picture()->overlays();
        // An index outside the overlays gives no child rather than a fault.
        if (index < 0 || index >= static_cast<int>(overlays.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(overlays[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        const auto overlays = picture()->overlays();
        // Matched by the object behind the interface: anything that is not one of this picture's
        // overlays gives -1.
        const auto found = std::find(overlays.begin(), overlays.end(), child->object());
        return found == overlays.end() ? -1 : static_cast<int>(found - overlays.begin());
    }

private:
    SvgPicture* picture() const { return static_cast<SvgPicture*>(widget()); }
};

QAccessibleInterface* accessibleOf(const QString&, QObject* object) {
    // Null for any other object, so Qt goes on to its other factories.
    if (auto* picture = qobject_cast<SvgPicture*>(object)) return new PictureAccessible(picture);
    return nullptr;
}

}  // namespace

SvgPicture::SvgPicture(const QString& resource, Fit fit, QWidget* parent)
    : QWidget(parent), m_resource(resource), m_fit(fit), m_naturalSize(naturalSizeOf(resource)) {
    // A function-local static is set up once per process, so the factory is installed by the first
    // picture made and never again.
    static const bool accessible = (QAccessible::installFactory(accessibleOf), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_TranslucentBackground);
}

std::vector<Overlay*> SvgPicture::overlays() const {
    std::vector<Overlay*> found;
    for (QObject* child : children()) {
        if (auto* overlay = qobject_cast<Overlay*>(child)) found.push_back(overlay);
    }
    return found;
}

QRect SvgPicture::reach() const {
    QRect reach = rect();
    // Asked at every repaint of a layer: no list is made for it.
    for (const QObject* child : children()) {
        if (const auto* overlay = qobject_cast<const Overlay*>(child))
            reach |= overlay->drawnRect();
    }
    return reach;
}

void SvgPicture::repaintArea(const QRect& rect) {
    // While another widget draws the picture, update() here would repaint nothing that shows.
    if (m_drawnElsewhere) {
        emit areaChanged(rect);
    } else {
        update(rect);
    }
}

void SvgPicture::setBackdrop(const QColor& colour) {
    m_backdrop = colour;
    // Only a valid colour with alpha 255 counts as opaque: 254 or an invalid colour keeps the
    // widget translucent.
    const bool opaque = colour.isValid() && colour.alpha() == 255;
    setAttribute(Qt::WA_TranslucentBackground, !opaque);
    setAttribute(Qt::WA_NoSystemBackground, !opaque);
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

void SvgPicture::paintUnderOverlays(QPainter&, const QRegion&) const {}

void SvgPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintPicture(painter, event->region());
}

void SvgPicture::paintPicture(QPainter& painter, const QRegion& region) const {
    // Device pixels per pixel of the layout: the screen's pixel ratio, or
    // the scale the window is rendered at.
    const QTransform& toDevice = painter.deviceTransform();
    // A pure scale with a positive factor gives its factor: a window rendered at scale 2 gives 2.
    // A rotation, shear or mirror falls back to the device's pixel ratio.
    const qreal ratio = toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0
                            ? toDevice.m11()
                            : painter.device()->devicePixelRatioF();
    if (m_backdrop.isValid()) {
        for (const QRect& rect : region) painter.fillRect(rect, m_backdrop);
    }
    // An empty size, such as a stretched picture of zero width, draws nothing.
    const QSize size = m_fit == Fit::Stretch ? this->size() : m_naturalSize;
    if (!size.isEmpty()) painter.drawPixmap(QPoint(0, 0), renderedPicture(m_resource, size, ratio));
    // The order is backdrop, picture, the subclass's own drawing, then overlays in child order,
    // each over the one before.
    paintUnderOverlays(painter, region);
    for (const QObject* child : children()) {
        const auto* overlay = qobject_cast<const Overlay*>(child);
        // Hidden overlays and those wholly outside the region are skipped.
        if (overlay && overlay->isVisible() && region.intersects(overlay->drawnRect())) {
            overlay->paint(painter, ratio);
        }
    }
}

}  // namespace daktylo::toolkit
