// SPDX-License-Identifier: GPL-3.0-or-later
//
// The fonts the design names ("MS Sans Serif", "Arial") are drawn with the
// first installed of Liberation Sans and DejaVu Sans, exactly as that font
// is drawn under its own name. Registered a second time with DejaVu as the
// only installed font (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include "toolkit/Fonts.h"

using daktylo::toolkit::legacyFont;

namespace {

QString firstInstalledSubstitute() {
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"Liberation Sans", "DejaVu Sans"}) {
        if (installed.contains(QLatin1String(family))) return QString::fromLatin1(family);
    }
    return {};
}

QImage drawn(const QFont& font) {
    QImage picture(420, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Greek, Latin and digits, as the windows mix them.
    painter.drawText(picture.rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Μαθαίνοντας πληκτρολόγηση στο PC 13/12 Έξοδος"));
    return picture;
}

}  // namespace

TEST(FontSubstitutionLook, designedFontsAreDrawnExactlyAsTheirInstalledSubstitute) {
    const QString substitute = firstInstalledSubstitute();
    ASSERT_FALSE(substitute.isEmpty()) << "neither Liberation Sans nor DejaVu Sans is installed";
    struct Case {
        const char* family;
        double points;
        bool bold;
    };
    for (const Case& c : {Case{"MS Sans Serif", 8.25, false}, Case{"MS Sans Serif", 18, false},
                          Case{"MS Sans Serif", 13.5, true}, Case{"Arial", 12, true}}) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.points));
        const QFont designed = legacyFont(QString::fromLatin1(c.family), c.points, c.bold);
        EXPECT_EQ(designed.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(QFontInfo(designed).family(), substitute);
        EXPECT_EQ(QFontInfo(designed).bold(), c.bold);
        EXPECT_EQ(drawn(designed), drawn(legacyFont(substitute, c.points, c.bold)));
    }
}
