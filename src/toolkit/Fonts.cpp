// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Fonts.h"

#include <qpa/qplatformfontdatabase.h>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QWidget>

namespace daktylo::toolkit {

namespace {

// QFontDatabase::hasFamily() asks fontconfig about the name and lists
// every family first; the styles of a family come from Qt's own list.
bool hasFontFamily(const QString& family) { return !QFontDatabase::styles(family).isEmpty(); }

}  // namespace

void installFontSubstitutions() {
    // Liberation Sans has Arial's metrics, so texts keep the widths the
    // layouts were made for; DejaVu Sans stands behind it.
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    for (const QString& designed : {QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")}) {
        QFont::insertSubstitutions(designed, sans);
        // The substitute also answers to the designed name (Qt's platform
        // font API). Qt finds it then at once, where a name that no font has
        // first sends it through fontconfig's sorting of every installed
        // font, once for each script. The substitutions above still serve
        // if Qt rebuilds its font list (a font added while running).
        if (hasFontFamily(designed)) continue;
        for (const QString& substitute : sans) {
            if (hasFontFamily(substitute)) {
                QPlatformFontDatabase::registerAliasToFontFamily(substitute, designed);
                break;
            }
        }
    }
    QApplication::setFont(legacyFont(QStringLiteral("MS Sans Serif"), 8.25));
}

QFont legacyFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

void drawTextsAhead(QWidget* window) {
    const qreal ratio = window->devicePixelRatioF();
    QSet<QString> drawn;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // The same text in the same font has the same glyphs (the two
        // copies of the main window's title).
        const QString key = label->font().key() + QLatin1Char('\n') + label->text();
        if (label->text().isEmpty() || drawn.contains(key)) continue;
        drawn.insert(key);
        // Drawn as the window draws it, through the label's own painting,
        // so that the same glyphs at the same sizes end up in Qt's cache.
        QImage scratch(label->size() * ratio, QImage::Format_RGB32);
        scratch.setDevicePixelRatio(ratio);
        scratch.fill(Qt::black);
        label->render(&scratch, QPoint(), QRegion(), QWidget::RenderFlags());
    }
}

void drawTextAhead(const QFont& font, const QString& text, qreal ratio) {
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 2, metrics.height() + 2);
    // The format of a window's backing store, so that the glyphs cached are
    // those that the window draws.
    QImage scratch(size * ratio, QImage::Format_RGB32);
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::black);
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace daktylo::toolkit
