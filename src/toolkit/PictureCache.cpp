// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/PictureCache.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QXmlStreamReader>

#include <utility>

#include "toolkit/RenderedArtwork.h"

namespace daktylo::toolkit {

namespace {

struct Frame {
    QSize size;
    QPoint origin;
};

// Parsing a whole picture only to learn its size would weigh on every
// opening of a practice window: the first element says it all.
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

}  // namespace

QPixmap renderedPicture(const QString& resource, QSize size, qreal ratio) {
    // A handful of pictures, a few hundred kilobytes. (Qt's pixmap cache
    // may drop them, and rendering the keyboard again costs milliseconds.)
    static QHash<QString, QPixmap> rendered;
    // Pixmaps outliving the application would be freed without it.
    static const bool freedWithTheApplication = (qAddPostRoutine([] { rendered.clear(); }), true);
    Q_UNUSED(freedWithTheApplication);
    const QString key =
        QStringLiteral("%1@%2x%3@%4").arg(resource).arg(size.width()).arg(size.height()).arg(ratio);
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

QSize naturalSizeOf(const QString& resource) { return frameOf(resource).size; }

QPoint originOf(const QString& resource) { return frameOf(resource).origin; }

void prerender(const QString& resource, QSize size, qreal ratio) {
    if (!size.isEmpty()) renderedPicture(resource, size, ratio);
}

void prerender(const QString& resource, qreal ratio) {
    prerender(resource, naturalSizeOf(resource), ratio);
}

}  // namespace daktylo::toolkit
