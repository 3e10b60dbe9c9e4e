// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/RenderedArtwork.h"

#include <QPainter>
#include <QResource>
#include <QSvgRenderer>

#include <cstring>

namespace daktylo::toolkit {

// For a size of 200×100 at ratio 1.5, the image is 300×150 device pixels. Its pixel ratio keeps
// the painter in layout pixels, so the target rect is just `size`.
QImage renderSvg(const QString& svg, QSize size, qreal ratio) {
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    // A new QImage's memory is not initialised, so it is filled first.
    picture.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&picture);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return picture;
}

QString renderedPictureName(const QString& resource, int ratio) {
    QString stem = resource.startsWith(QLatin1String(":/")) ? resource.mid(2) : resource;
    if (stem.endsWith(QLatin1String(".svg"))) stem.chop(4);
    return QStringLiteral(":/rendered/pictures/%1@%2x.argb").arg(stem).arg(ratio);
}

QImage loadRendered(const QString& name, QSize pixels) {
    const QResource resource(name);
    // A null image tells renderedPicture to render the SVG instead.
    if (!resource.isValid() || pixels.isEmpty()) return {};
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    const QByteArray data = resource.uncompressedData();
    // A build of another size of the picture is not this picture.
    if (data.size() != picture.sizeInBytes()) return {};
    // The bytes are copied as they are, so they must be in this format's layout.
    std::memcpy(picture.bits(), data.constData(), static_cast<std::size_t>(data.size()));
    return picture;
}

}  // namespace daktylo::toolkit
