// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/SvgPicture.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

#include "toolkit/RenderedArtwork.h"

namespace daktylo::toolkit {

namespace {

// Every picture is rendered once per size and pixel ratio and kept for the
// run: a handful of pictures, a few hundred kilobytes. (Qt's pixmap cache
// may drop them, and rendering the keyboard again costs milliseconds.) At
// its own size at 100 % and 200 %, a picture comes ready from the build.
QPixmap renderedPicture(const QString& resource, QSize size, qreal ratio) {
    static QHash<QString, QPixmap> rendered;
    // Pixmaps outliving the application would be freed without it.
    static const bool freedWithTheApplication = (qAddPostRoutine([] { rendered.clear(); }), true);
    Q_UNUSED(freedWithTheApplication);
    const QString key = QStringLiteral("%1@%2x%3@%4")
                            .arg(resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    const auto known = rendered.constFind(key);
    if (known != rendered.constEnd()) return *known;
    QImage picture;
    for (const int built : kRenderedRatios) {
        if (ratio == built && size == naturalSizeOf(resource)) {
            picture = loadRendered(renderedPictureName(resource, built), size * built);
            picture.setDevicePixelRatio(built);
        }
    }
    if (picture.isNull()) picture = renderSvg(resource, size, ratio);
    const QPixmap pixmap = QPixmap::fromImage(std::move(picture));
    rendered.insert(key, pixmap);
    return pixmap;
}

struct Frame {
    QSize size;
    QPoint origin;
};

// Parsing a whole picture only to learn its size cost a third of opening a
// practice window: the first element says it all.
Frame frameOf(const QString& resource) {
    static QHash<QString, Frame> frames;
    const auto known = frames.constFind(resource);
    if (known != frames.constEnd()) return *known;
    Frame frame;
    QFile file(resource);
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader svg(&file);
        if (svg.readNextStartElement()) {
            const QXmlStreamAttributes attributes = svg.attributes();
            frame.size = QSize(qRound(attributes.value(QLatin1String("width")).toDouble()),
                               qRound(attributes.value(QLatin1String("height")).toDouble()));
            const auto box = attributes.value(QLatin1String("viewBox"))
                                 .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (box.size() == 4) {
                frame.origin = QPoint(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
            }
        }
    }
    frames.insert(resource, frame);
    return frame;
}

// Screen readers see an overlay as a child of its picture, shown or hidden
// as the learner sees it.
class OverlayAccessible final : public QAccessibleObject {
public:
    explicit OverlayAccessible(Overlay* overlay) : QAccessibleObject(overlay) {}

    QWindow* window() const override {
        const SvgPicture* picture = overlay()->picture();
        return picture ? picture->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(overlay()->picture());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? overlay()->accessibleName() : QString();
    }
    QRect rect() const override {
        const SvgPicture* picture = overlay()->picture();
        if (!picture) return {};
        const QRect place = overlay()->geometry();
        return {picture->mapToGlobal(place.topLeft()), place.size()};
    }
    // As the widgets they replace: a plain picture.
    QAccessible::Role role() const override { return QAccessible::Client; }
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

class PictureAccessible final : public QAccessibleWidget {
public:
    explicit PictureAccessible(SvgPicture* picture) : QAccessibleWidget(picture) {}

    int childCount() const override { return static_cast<int>(picture()->overlays().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto& overlays = picture()->overlays();
        if (index < 0 || index >= static_cast<int>(overlays.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(overlays[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        const auto& overlays = picture()->overlays();
        const auto found = std::find(overlays.begin(), overlays.end(), child->object());
        return found == overlays.end() ? -1 : static_cast<int>(found - overlays.begin());
    }

private:
    SvgPicture* picture() const { return static_cast<SvgPicture*>(widget()); }
};

// The layer only draws what the pictures below it stand for.
class LayerAccessible final : public QAccessibleWidget {
public:
    explicit LayerAccessible(QWidget* layer) : QAccessibleWidget(layer) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface* accessibleOf(const QString&, QObject* object) {
    if (auto* picture = qobject_cast<SvgPicture*>(object)) return new PictureAccessible(picture);
    if (auto* layer = qobject_cast<PictureLayer*>(object)) return new LayerAccessible(layer);
    if (auto* overlay = qobject_cast<Overlay*>(object)) return new OverlayAccessible(overlay);
    return nullptr;
}

}  // namespace

QSize naturalSizeOf(const QString& resource) { return frameOf(resource).size; }

QPoint originOf(const QString& resource) { return frameOf(resource).origin; }

void prerender(const QString& resource, QSize size, qreal ratio) {
    if (!size.isEmpty()) renderedPicture(resource, size, ratio);
}

void prerender(const QString& resource, qreal ratio) {
    prerender(resource, naturalSizeOf(resource), ratio);
}

SvgPicture::SvgPicture(const QString& resource, Fit fit, QWidget* parent)
    : QWidget(parent), m_resource(resource), m_fit(fit), m_naturalSize(naturalSizeOf(resource)) {
    static const bool accessible = (QAccessible::installFactory(accessibleOf), true);
    Q_UNUSED(accessible);
    setAttribute(Qt::WA_TranslucentBackground);
}

SvgPicture::~SvgPicture() {
    // The overlays go with the QObject children, after this picture's members.
    for (Overlay* overlay : m_overlays) overlay->m_picture = nullptr;
    if (m_layer) {
        auto& pictures = m_layer->m_pictures;
        pictures.erase(std::remove(pictures.begin(), pictures.end(), this), pictures.end());
    }
}

QRect SvgPicture::reach() const {
    QRect reach = rect();
    for (const Overlay* overlay : m_overlays) reach |= overlay->drawnRect();
    return reach;
}

void SvgPicture::updateArea(const QRect& rect) {
    if (m_layer) {
        m_layer->update(rect.translated(pos() - m_layer->pos()));
    } else {
        update(rect);
    }
}

void SvgPicture::setBackdrop(const QColor& colour) {
    m_backdrop = colour;
    const bool opaque = colour.isValid() && colour.alpha() == 255;
    setAttribute(Qt::WA_TranslucentBackground, !opaque);
    setAttribute(Qt::WA_NoSystemBackground, !opaque);
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    update();
}

void SvgPicture::setPictureOffset(QPoint offset) {
    m_offset = offset;
    update();
}

void SvgPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintPicture(painter, event->region());
}

void SvgPicture::paintPicture(QPainter& painter, const QRegion& region) const {
    // Device pixels per pixel of the layout: the screen's pixel ratio, or
    // the scale the window is rendered at.
    const QTransform& toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.type() <= QTransform::TxScale && toDevice.m11() > 0
                            ? toDevice.m11()
                            : painter.device()->devicePixelRatioF();
    if (m_backdrop.isValid()) {
        for (const QRect& rect : region) painter.fillRect(rect, m_backdrop);
    }
    const QSize size = m_fit == Fit::Stretch ? this->size() : m_naturalSize;
    if (!size.isEmpty()) painter.drawPixmap(m_offset, renderedPicture(m_resource, size, ratio));
    for (const Overlay* overlay : m_overlays) {
        if (!overlay->m_visible || overlay->m_size.isEmpty()) continue;
        if (!region.intersects(overlay->drawnRect())) continue;
        painter.drawPixmap(overlay->m_drawnAt,
                           renderedPicture(overlay->m_resource, overlay->m_size, ratio));
    }
}

PictureLayer::PictureLayer(const std::vector<SvgPicture*>& pictures, QWidget* parent)
    : QWidget(parent), m_pictures(pictures) {
    QRegion covered;
    for (SvgPicture* picture : m_pictures) {
        covered |= picture->reach().translated(picture->pos());
        picture->m_layer = this;
    }
    const QRect bounds = covered.boundingRect();
    setGeometry(bounds);
    setMask(covered.translated(-bounds.topLeft()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    raise();
}

PictureLayer::~PictureLayer() {
    for (SvgPicture* picture : m_pictures) picture->m_layer = nullptr;
}

void PictureLayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    for (const SvgPicture* picture : m_pictures) {
        const QPoint offset = picture->pos() - pos();
        const QRegion region = (event->region() & picture->reach().translated(offset));
        if (region.isEmpty()) continue;
        painter.save();
        painter.setClipRegion(region);
        painter.translate(offset);
        picture->paintPicture(painter, region.translated(-offset));
        painter.restore();
    }
}

Overlay::Overlay(const QString& resource, const QRect& place, SvgPicture* picture)
    : QObject(picture),
      m_picture(picture),
      m_resource(resource),
      m_place(place),
      m_drawnAt(place.topLeft()),
      m_size(naturalSizeOf(resource)) {
    picture->m_overlays.push_back(this);
}

Overlay::~Overlay() {
    if (!m_picture) return;
    auto& overlays = m_picture->m_overlays;
    overlays.erase(std::remove(overlays.begin(), overlays.end(), this), overlays.end());
    if (m_visible) m_picture->updateArea(drawnRect());
}

void Overlay::setDrawnAt(QPoint topLeft) {
    if (topLeft == m_drawnAt) return;
    if (m_visible && m_picture) m_picture->updateArea(drawnRect());
    m_drawnAt = topLeft;
    if (m_visible && m_picture) m_picture->updateArea(drawnRect());
}

void Overlay::setVisible(bool visible) {
    if (visible == m_visible) return;
    m_visible = visible;
    if (m_picture) m_picture->updateArea(drawnRect());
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

KeyboardPicture::KeyboardPicture(const QString& resource, QWidget* parent)
    : SvgPicture(resource, Fit::NaturalSize, parent) {
    // No input method: the picture composes accents itself, so that no
    // character overtakes the keys typed before it (see KeyComposer).
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
}

void KeyboardPicture::keyPressEvent(QKeyEvent* event) {
    // Accepted whatever it carries: Enter must not press a button of the
    // window, nor Escape close it.
    event->accept();
    for (const QChar c : m_composer.press(event->nativeVirtualKey(), event->text()))
        emit typed(c.unicode());
}

void KeyboardPicture::focusOutEvent(QFocusEvent* event) {
    // An accent typed before the focus went elsewhere does not wait for a
    // vowel typed after it came back.
    m_composer.reset();
    SvgPicture::focusOutEvent(event);
}

}  // namespace daktylo::toolkit
