// SPDX-License-Identifier: GPL-3.0-or-later
//
// Renders the artwork while the tutor is built, so that its windows show
// their pictures without parsing SVG: parsing and drawing the keyboard's
// key legends took half of a practice window's first opening, and the
// icons a seventh of the start-up. Any size or scaling not rendered here is
// still rendered from the SVG at run time, and looks alike.
//
//   render_artwork icons OUT_DIR ICON.svg SIZE...
//       OUT_DIR/<name of the icon>-<size>.argb for each size, drawn the way
//       Qt's SVG icon engine draws it (the whole picture into a transparent
//       square), for toolkit/ArtworkIcon.h.
//   render_artwork pictures ASSETS_DIR OUT_DIR PICTURE.svg...
//       OUT_DIR/pictures/<PICTURE without .svg>@1x.argb and @2x.argb: the
//       picture (a path under ASSETS_DIR) at its own size, at 100 % and
//       200 %, drawn the way toolkit/SvgPicture.cpp draws it at run time.
//
// A file holds the pixels as QImage::Format_ARGB32_Premultiplied holds them,
// row after row, in this machine's byte order: what the tutor paints, with
// nothing to decode (reading a PNG of them took longer than the rest of the
// icons' work together). The resource compiler compresses them; most of a
// picture is transparent or one colour.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

#include "toolkit/RenderedArtwork.h"

namespace {

bool write(const QImage& picture, const QString& file) {
    QDir().mkpath(QFileInfo(file).path());
    QFile raw(file);
    const qint64 size = picture.sizeInBytes();
    if (!raw.open(QIODevice::WriteOnly) ||
        raw.write(reinterpret_cast<const char*>(picture.constBits()), size) != size) {
        std::fprintf(stderr, "render_artwork: cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

int renderIcons(int argc, char** argv) {
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QString svg = QString::fromLocal8Bit(argv[3]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_artwork: %s is not a picture that Qt can read\n", argv[3]);
        return 1;
    }
    // The tutor takes an icon's size to be its side: a picture that is not
    // square would come out stretched.
    if (renderer.defaultSize().width() != renderer.defaultSize().height()) {
        std::fprintf(stderr, "render_artwork: %s is not square\n", argv[3]);
        return 1;
    }
    const QString name = QFileInfo(svg).completeBaseName();
    for (int i = 4; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        if (side <= 0) {
            std::fprintf(stderr, "render_artwork: %s is not a size\n", argv[i]);
            return 2;
        }
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(0);
        QPainter painter(&picture);
        renderer.render(&painter);
        painter.end();
        if (!write(picture, QStringLiteral("%1/%2-%3.argb").arg(out, name).arg(side))) return 1;
    }
    return 0;
}

int renderPictures(int argc, char** argv) {
    const QString assets = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QString svg = assets + QLatin1Char('/') + path;
        const QSize size = QSvgRenderer(svg).defaultSize();
        if (size.isEmpty()) {
            std::fprintf(stderr, "render_artwork: %s is not a picture that Qt can read\n",
                         qPrintable(svg));
            return 1;
        }
        for (const int ratio : daktylo::toolkit::kRenderedRatios) {
            const QImage picture = daktylo::toolkit::renderSvg(svg, size, ratio);
            const QString file =
                out + daktylo::toolkit::renderedPictureName(QStringLiteral(":/") + path, ratio)
                          .mid(QStringLiteral(":/rendered").size());
            if (!write(picture, file)) return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (argc < 4 || (mode != "icons" && mode != "pictures")) {
        std::fprintf(stderr,
                     "usage: %s icons OUT_DIR ICON.svg SIZE...\n"
                     "       %s pictures ASSETS_DIR OUT_DIR PICTURE.svg...\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (mode == "icons") return renderIcons(argc, argv);
    // The key legends are text: the fonts come from the same font
    // configuration as at run time, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return renderPictures(argc, argv);
}
