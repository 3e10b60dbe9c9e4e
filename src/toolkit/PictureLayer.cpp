// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/PictureLayer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>

#include "toolkit/SvgPicture.h"

namespace daktylo::toolkit {

namespace {

// The layer only draws what the pictures below it stand for.
class LayerAccessible final : public QAccessibleWidget {
public:
    // The layer stands for no object of its own: it reports no children, and its state is marked
    // invisible, so that screen readers go to the pictures below it.
    explicit LayerAccessible(QWidget* layer) : QAccessibleWidget(layer) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

// Qt asks each installed factory for every object. Returning null for anything but a layer leaves
// those objects to the other factories and Qt's defaults.
QAccessibleInterface* accessibleOf(const QString&, QObject* object) {
    if (auto* layer = qobject_cast<PictureLayer*>(object)) return new LayerAccessible(layer);
    return nullptr;
}

}  // namespace

PictureLayer::PictureLayer(const std::vector<SvgPicture*>& pictures, QWidget* parent)
    : QWidget(parent) {
    // The static guard installs the factory only once per process, when the first layer is built.
    static const bool accessible = (QAccessible::installFactory(accessibleOf), true);
    Q_UNUSED(accessible);
    QRegion covered;
    for (SvgPicture* picture : pictures) {
        m_pictures.emplace_back(picture);
        // Each picture's reach is moved into the parent's coordinates by its position, so the
        // union is the area the layer must cover.
        covered |= picture->reach().translated(picture->pos());
        picture->setDrawnElsewhere(true);
        // A change in picture coordinates is moved into the layer's. For a picture at (100,50) and
        // a layer at (80,40), a rect at (0,0) becomes (20,10).
        connect(picture, &SvgPicture::areaChanged, this, [this, picture](const QRect& rect) {
            update(rect.translated(picture->pos() - pos()));
        });
    }
    const QRect bounds = covered.boundingRect();
    setGeometry(bounds);
    // The mask is in the layer's own coordinates: pixels no picture reaches stay with the widgets
    // below.
    setMask(covered.translated(-bounds.topLeft()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not clear the background first, so the pictures must paint every pixel they reach.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Only siblings that already exist are put below the layer.
    raise();
}

// A QPointer is null once its picture is destroyed, so a picture that went first is skipped.
PictureLayer::~PictureLayer() {
    for (SvgPicture* picture : m_pictures) {
        if (picture) picture->setDrawnElsewhere(false);
    }
}

void PictureLayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const SvgPicture* picture : m_pictures) {
        if (!picture) continue;
        const QPoint offset = picture->pos() - pos();
        const QRegion region = (event->region() & picture->reach().translated(offset));
        if (region.isEmpty()) continue;
        painter.save();
        painter.setClipRegion(region);
        painter.translate(offset);
        // The region is moved back, so the picture gets it in its own coordinates.
        picture->paintPicture(painter, region.translated(-offset));
        painter.restore();
    }
}

}  // namespace daktylo::toolkit
