// SPDX-License-Identifier: GPL-3.0-or-later
//
// The pictures rendered while building are the pixels the windows would
// render themselves from the SVG, for every picture and both pixel ratios.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QRegularExpression>

#include "toolkit/PictureCache.h"
#include "toolkit/RenderedArtwork.h"

using namespace daktylo::toolkit;

TEST(RenderedArtwork, everyPictureIsWhatTheSvgRendersTo) {
    // ":/rendered/pictures/markers/gr-03@2x.argb" → ":/markers/gr-03.svg", 2
    static const QRegularExpression name(
        QStringLiteral("^:/rendered/pictures/(.+)@(\\d)x\\.argb$"));
    int pictures = 0;
    QDirIterator files(QStringLiteral(":/rendered/pictures"), QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QRegularExpressionMatch match = name.match(file);
        ASSERT_TRUE(match.hasMatch()) << qPrintable(file);
        const QString svg = QStringLiteral(":/%1.svg").arg(match.captured(1));
        const int ratio = match.captured(2).toInt();
        EXPECT_EQ(renderedPictureName(svg, ratio), file);
        const QSize size = naturalSizeOf(svg);
        ASSERT_FALSE(size.isEmpty()) << qPrintable(svg);
        const QImage built = loadRendered(file, size * ratio);
        ASSERT_FALSE(built.isNull()) << qPrintable(file);
        EXPECT_TRUE(built == renderSvg(svg, size, ratio)) << qPrintable(file);
        ++pictures;
    }
    // The hands, both keyboards, the arrow, the flag and 57 key markers, twice.
    EXPECT_EQ(pictures, 2 * (5 + 57));
    // A size the build did not render is no picture.
    EXPECT_TRUE(loadRendered(renderedPictureName(QStringLiteral(":/hands.svg"), 1), QSize(10, 10))
                    .isNull());
}
