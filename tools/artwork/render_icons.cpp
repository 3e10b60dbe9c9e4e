// SPDX-License-Identifier: GPL-3.0-or-later
//
// Renders an icon of the artwork at the pixel sizes the windows ask for at
// the common scalings, while the tutor is built. The tutor then shows its
// window icons and toolbar without parsing SVG at start-up
// (toolkit/ArtworkIcon.h); any other size is still rendered from the SVG at
// run time, so an icon stays crisp at every scaling.
//
//   render_icons ICON.svg OUT_DIR SIZE...
//
// Writes OUT_DIR/<name of the icon>-<size>.argb for each size: the pixels
// as QImage::Format_ARGB32_Premultiplied holds them, row after row, in this
// machine's byte order. They are what the tutor paints, with nothing to
// decode: reading a PNG of them took longer than the rest of the icons'
// work together. (The resource compiler compresses them; most of an icon
// is transparent.) Every picture is drawn the way Qt's SVG icon engine
// draws it (the whole picture into a transparent premultiplied square), so
// the tutor shows the same pixels as when it rendered them itself.

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s ICON.svg OUT_DIR SIZE...\n", argv[0]);
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icons: %s is not a picture that Qt can read\n", argv[1]);
        return 1;
    }
    // The tutor takes an icon's size to be its side: a picture that is not
    // square would come out stretched.
    if (renderer.defaultSize().width() != renderer.defaultSize().height()) {
        std::fprintf(stderr, "render_icons: %s is not square\n", argv[1]);
        return 1;
    }
    const QString name = QFileInfo(svg).completeBaseName();
    for (int i = 3; i < argc; ++i) {
        const int side = std::atoi(argv[i]);
        if (side <= 0) {
            std::fprintf(stderr, "render_icons: %s is not a size\n", argv[i]);
            return 2;
        }
        QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
        picture.fill(0);
        QPainter painter(&picture);
        renderer.render(&painter);
        painter.end();
        const QString file = QStringLiteral("%1/%2-%3.argb").arg(out, name).arg(side);
        QFile raw(file);
        const qint64 size = picture.sizeInBytes();
        if (!raw.open(QIODevice::WriteOnly) ||
            raw.write(reinterpret_cast<const char*>(picture.constBits()), size) != size) {
            std::fprintf(stderr, "render_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
