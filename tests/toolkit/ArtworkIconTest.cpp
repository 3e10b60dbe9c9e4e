// SPDX-License-Identifier: GPL-3.0-or-later
//
// The icons shown from pictures rendered at build time look exactly as Qt's
// SVG icon engine draws them, at the sizes that were rendered and at any
// other, in every mode of a button.
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "toolkit/ArtworkIcon.h"

using daktylo::toolkit::artworkIcon;

namespace {

struct IconCase {
    const char* name;
    int side;
    QIcon::Mode mode;
};

void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name << " at " << c.side << " px, mode " << int(c.mode);
}

class ArtworkIcon : public ::testing::TestWithParam<IconCase> {};

}  // namespace

TEST_P(ArtworkIcon, looksExactlyAsQtDrawsItsSvg) {
    const IconCase& c = GetParam();
    const QSize size(c.side, c.side);
    const QIcon ours = artworkIcon(QString::fromLatin1(c.name));
    const QIcon svg(QStringLiteral(":/%1.svg").arg(QLatin1String(c.name)));
    ASSERT_FALSE(svg.isNull());

    const QImage shown = ours.pixmap(size, 1.0, c.mode).toImage();
    const QImage drawn = svg.pixmap(size, 1.0, c.mode).toImage();
    ASSERT_EQ(shown.size(), size);
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(ours.actualSize(QSize(c.side, c.side + 8), c.mode),
              svg.actualSize(QSize(c.side, c.side + 8), c.mode));
}

// Rendered at build time: 16, 32, 56 (a window icon at 175 %), 64, 256 (a
// window icon's largest at 200 %), 40 (a toolbar button at 125 %); not
// rendered: 21 (a window icon at 130 %), 100.
INSTANTIATE_TEST_SUITE_P(Sizes, ArtworkIcon,
                         ::testing::Values(IconCase{"icon-app", 16, QIcon::Normal},
                                           IconCase{"icon-app", 21, QIcon::Normal},
                                           IconCase{"icon-app", 56, QIcon::Normal},
                                           IconCase{"icon-app", 256, QIcon::Normal},
                                           IconCase{"icon-practice", 64, QIcon::Normal},
                                           IconCase{"tool-settings", 32, QIcon::Normal},
                                           IconCase{"tool-settings", 128, QIcon::Disabled},
                                           IconCase{"tool-practice", 40, QIcon::Normal},
                                           IconCase{"tool-practice", 32, QIcon::Active},
                                           IconCase{"tool-practice", 100, QIcon::Normal},
                                           IconCase{"tool-exit", 64, QIcon::Normal},
                                           IconCase{"tool-exit", 32, QIcon::Disabled}));
