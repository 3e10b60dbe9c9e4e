// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Overlay.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPainter>

#include "toolkit/PictureCache.h"
#include "toolkit/SvgPicture.h"

namespace daktylo::toolkit {

namespace {

// Screen readers see an overlay as a child of its picture, shown or hidden
// as the learner sees it.
class OverlayAccessible final : public QAccessibleObject {
public:
    // The overlay is the object behind this interface; overlay() reads it back from object().
    explicit OverlayAccessible(Overlay* overlay) : QAccessibleObject(overlay) {}

    // Reports the native window of the picture's top-level window, or none once the overlay has no
    // picture as parent.
    QWindow* window() const override {
        const SvgPicture* picture = overlay()->picture();
        return picture ? picture->window()->windowHandle() : nullptr;
    }
    // The picture's own interface is the parent, which makes the overlay read as a child of the
    // picture.
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(overlay()->picture());
    }
    // A leaf: no children, and no index for any.
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    // Only the name is given, taken from the overlay's accessible name; every other text is empty.
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? overlay()->accessibleName() : QString();
    }
    // The place the overlay stands for, not the rectangle it is drawn in, mapped from the
    // picture's coordinates to the screen's.
    QRect rect() const override {
        const SvgPicture* picture = overlay()->picture();
        if (!picture) return {};
        const QRect place = overlay()->geometry();
        return {picture->mapToGlobal(place.topLeft()), place.size()};
    }
    // As the widgets they replace: a plain picture.
    QAccessible::Role role() const override { return QAccessible::Client; }
    // Hidden whenever the overlay is hidden, has no picture, or its picture is hidden; offscreen
    // follows the same rule.
    QAccessible::State state() const override {
        QAccessible::State state;
        const SvgPicture* picture = overlay()->picture();
        state.invisible = !overlay()->isVisible() || !picture || !picture->isVisible();
        state.offscreen = state.invisible;
        return state;
    }

private:
    Overlay* overlay() const { return static_cast<Overlay*>(object()); }
};

// Qt asks each installed factory for each object; returning null for anything but an Overlay
// leaves other objects to other factories.
QAccessibleInterface* accessibleOf(const QString&, QObject* object) {
    if (auto* overlay = qobject_cast<Overlay*>(object)) return new OverlayAccessible(overlay);
    return nullptr;
}

}  // namespace

// The picture is the QObject parent, so the overlay is deleted with it; the drawn size is the
// resource's natural size and does not follow the place.
Overlay::Overlay(const QString& resource, const QRect& place, SvgPicture* picture)
    : QObject(picture),
      m_resource(resource),
      m_place(place),
      m_drawnAt(place.topLeft()),
      m_size(naturalSizeOf(resource)) {
    // The static's initialiser runs once, so the factory is installed with the first overlay made
    // and never again.
    static const bool accessible = (QAccessible::installFactory(accessibleOf), true);
    Q_UNUSED(accessible);
}

Overlay::~Overlay() {
    // Gone with its picture, which needs no repainting then; the picture is
    // no SvgPicture any more by the time its children go.
    if (SvgPicture* under = picture(); under && m_visible) under->repaintArea(drawnRect());
}

SvgPicture* Overlay::picture() const { return qobject_cast<SvgPicture*>(parent()); }

// While visible, the old rectangle is repainted to clear it and the new one to draw it there; a
// hidden overlay only records the new corner.
void Overlay::setDrawnAt(QPoint topLeft) {
    if (topLeft == m_drawnAt) return;
    SvgPicture* under = m_visible ? picture() : nullptr;
    if (under) under->repaintArea(drawnRect());
    m_drawnAt = topLeft;
    if (under) under->repaintArea(drawnRect());
}

void Overlay::setVisible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    // The same rectangle is repainted whether the overlay appears or goes, since it both draws and
    // erases it.
    if (SvgPicture* under = picture()) under->repaintArea(drawnRect());
    // Screen readers are told of the change only while accessibility is active.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&event);
    }
}

void Overlay::setAccessibleName(const QString& name) {
    if (name == m_accessibleName) return;
    m_accessibleName = name;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// A resource whose natural size is empty draws nothing; otherwise the picture is rendered at the
// device-pixel ratio and drawn at its corner.
void Overlay::paint(QPainter& painter, qreal ratio) const {
    if (m_size.isEmpty()) return;
    painter.drawPixmap(m_drawnAt, renderedPicture(m_resource, m_size, ratio));
}

}  // namespace daktylo::toolkit
