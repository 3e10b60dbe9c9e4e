// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/SvgPicture.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace daktylo::toolkit {

namespace {

// Each picture is rendered once per size and pixel ratio; the markers of a
// language are shown and hidden on every key, never re-rendered.
QPixmap renderedPicture(const QString& resource, QSize size, qreal ratio) {
    const QString key = QStringLiteral("%1@%2x%3@%4")
                            .arg(resource)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = QPixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

// Parsing a picture only to learn its size cost a third of opening a
// practice window, on every opening; the sizes never change while running.
QSize naturalSizeOf(const QString& resource) {
    static QHash<QString, QSize> sizes;
    const auto known = sizes.constFind(resource);
    if (known != sizes.constEnd()) return *known;
    const QSize size = QSvgRenderer(resource).defaultSize();
    sizes.insert(resource, size);
    return size;
}

}  // namespace

SvgPicture::SvgPicture(const QString& resource, Fit fit, QWidget* parent)
    : QWidget(parent), m_resource(resource), m_fit(fit), m_naturalSize(naturalSizeOf(resource)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void SvgPicture::paintEvent(QPaintEvent*) {
    const QSize size = m_fit == Fit::Stretch ? this->size() : m_naturalSize;
    if (size.isEmpty()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, renderedPicture(m_resource, size, devicePixelRatioF()));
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
