// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ArtworkIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <utility>

#include "toolkit/RenderedArtwork.h"

namespace daktylo::toolkit {

namespace {

// Serves the pictures rendered at build time, and asks Qt's own SVG icon
// engine for the rest; both give the same pixels. Every icon of the artwork
// is square (the renderer refuses any other), so a size stands for its side.
class ArtworkIconEngine final : public QIconEngine {
public:
    explicit ArtworkIconEngine(QString name) : m_name(std::move(name)) {}

    QIconEngine* clone() const override { return new ArtworkIconEngine(m_name); }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = qMin(size.width(), size.height());
        if (side <= 0) return {};
        const QString key =
            QStringLiteral("daktylo-icon/%1/%2/%3").arg(m_name).arg(side).arg(int(mode));
        QPixmap pixmap;
        if (QPixmapCache::find(key, &pixmap)) return pixmap;
        QImage rendered = renderedPicture(side);
        if (rendered.isNull()) {
            if (m_drawn.isNull()) m_drawn = QIcon(QStringLiteral(":/%1.svg").arg(m_name));
            return m_drawn.pixmap(QSize(side, side), 1.0, mode, state);
        }
        pixmap = QPixmap::fromImage(std::move(rendered));
        if (mode != QIcon::Normal) {
            // Hovered, disabled or selected: the style's variant of the
            // picture, as the SVG icon engine makes it.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap styled =
                QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!styled.isNull()) pixmap = styled;
        }
        QPixmapCache::insert(key, pixmap);
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        QSize size = rect.size();
        if (painter->device()) size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

private:
    // The picture rendered at build time at this side, if there is one.
    QImage renderedPicture(int side) const {
        return loadRendered(QStringLiteral(":/rendered/%1-%2.argb").arg(m_name).arg(side),
                            QSize(side, side));
    }

    QString m_name;
    QIcon m_drawn;  // from the SVG, made when a size without a picture is first asked for
};

}  // namespace

QIcon artworkIcon(const QString& name) { return QIcon(new ArtworkIconEngine(name)); }

}  // namespace daktylo::toolkit
