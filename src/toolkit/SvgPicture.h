// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

namespace daktylo::toolkit {

class Overlay;

// A picture of our artwork. Drawn at the picture's own size from the
// top-left corner, or stretched to the box; rendered once per size and
// pixel ratio, so it stays crisp at any scaling.
//
// A picture can carry overlays (see Overlay): small pictures drawn over it,
// shown and hidden without a widget of their own. Given a backdrop, the
// colour of what lies behind it, it paints that colour under its
// transparent parts and covers its whole box: an overlay that comes or goes
// then repaints only its own rectangle, of one widget.
class SvgPicture : public QWidget {
    Q_OBJECT

public:
    enum class Fit { NaturalSize, Stretch };

    SvgPicture(const QString& resource, Fit fit, QWidget* parent);

    void setBackdrop(const QColor& colour);

    // The overlays, in drawing order: the Overlay children of the picture.
    std::vector<Overlay*> overlays() const;
    // The rectangle the picture and its overlays cover, in its coordinates.
    QRect reach() const;
    // Paints the backdrop over `region`, the picture and its visible
    // overlays, in the picture's coordinates.
    void paintPicture(QPainter& painter, const QRegion& region) const;

    // Something over the picture changed in `rect`: repaints it where the
    // picture is drawn.
    void repaintArea(const QRect& rect);
    // While set, another widget draws the picture (PictureLayer): changes
    // are announced by areaChanged() instead of repainting the picture.
    void setDrawnElsewhere(bool elsewhere) { m_drawnElsewhere = elsewhere; }

signals:
    void areaChanged(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    // What a kind of picture draws of its own over the picture and under its
    // overlays, in the picture's coordinates.
    virtual void paintUnderOverlays(QPainter& painter, const QRegion& region) const;

private:
    QString m_resource;
    Fit m_fit;
    QSize m_naturalSize;
    QColor m_backdrop;
    bool m_drawnElsewhere = false;
};

}  // namespace daktylo::toolkit
