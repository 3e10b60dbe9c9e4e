// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <vector>

#include "toolkit/KeyComposer.h"

namespace daktylo::toolkit {

class Overlay;
class PictureLayer;

// A picture of our artwork. Drawn at the picture's own size (from the
// top-left corner, or from an offset), or stretched to the box; rendered
// once per size and pixel ratio, so it stays crisp at any scaling.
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
    ~SvgPicture() override;

    QString resource() const { return m_resource; }
    QSize naturalSize() const { return m_naturalSize; }

    void setBackdrop(const QColor& colour);
    // Where the picture's top-left corner lies in the box.
    void setPictureOffset(QPoint offset);

    const std::vector<Overlay*>& overlays() const { return m_overlays; }
    // The rectangle the picture and its overlays cover, in its coordinates.
    QRect reach() const;
    // Paints the backdrop over `region`, the picture and its visible
    // overlays, in the picture's coordinates.
    void paintPicture(QPainter& painter, const QRegion& region) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class Overlay;
    friend class PictureLayer;

    void updateArea(const QRect& rect);

    QString m_resource;
    Fit m_fit;
    QSize m_naturalSize;
    QPoint m_offset;
    QColor m_backdrop;
    std::vector<Overlay*> m_overlays;  // in drawing order, each a child of this picture
    PictureLayer* m_layer = nullptr;   // draws the picture instead of it, when set
};

// One widget that draws several pictures of a window with their overlays,
// in their places: masked to what they cover, on top of them, letting the
// mouse through to them. When the hints change over two pictures at once
// (an arrow over the hands, a marker over the keyboard), one widget is
// repainted, not two. The pictures stay the widgets that stand for them:
// their places, the focus and the keys, what screen readers see.
// Every picture needs a backdrop; overlays added later are not covered.
class PictureLayer final : public QWidget {
    Q_OBJECT

public:
    PictureLayer(const std::vector<SvgPicture*>& pictures, QWidget* parent);
    ~PictureLayer() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class SvgPicture;

    std::vector<SvgPicture*> m_pictures;
};

// A small picture over an SvgPicture, such as a finger arrow over the hands
// or a key marker over the keyboard. It is a child object of its picture,
// with a name and an accessible name of its own (screen readers see it as a
// child of the picture), and costs nothing to show or hide: no widget is
// shown, so no window-system round trip, and only its rectangle is redrawn.
class Overlay final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)

public:
    // `place` is the rectangle it stands for, in the picture's coordinates;
    // it is drawn from the place's top-left corner unless setDrawnAt says
    // otherwise. Hidden until shown.
    Overlay(const QString& resource, const QRect& place, SvgPicture* picture);
    ~Overlay() override;

    SvgPicture* picture() const { return m_picture; }
    QString resource() const { return m_resource; }
    QRect geometry() const { return m_place; }
    // Where the overlay's own picture is drawn, and the rectangle it covers.
    void setDrawnAt(QPoint topLeft);
    QRect drawnRect() const { return {m_drawnAt, m_size}; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString& name);

private:
    friend class SvgPicture;

    SvgPicture* m_picture;
    QString m_resource;
    QRect m_place;
    QPoint m_drawnAt;
    QSize m_size;
    bool m_visible = false;
    QString m_accessibleName;
};

// The size a picture declares, and where its view box starts (a key marker
// starts where its key lies in the keyboard picture). Read once per picture,
// from its first element only.
QSize naturalSizeOf(const QString& resource);
QPoint originOf(const QString& resource);

// Renders a picture for this size and pixel ratio, if it was not yet, so
// that the first window showing it does not wait for it.
void prerender(const QString& resource, QSize size, qreal ratio);
// The same at the picture's own size.
void prerender(const QString& resource, qreal ratio);

// The keyboard picture that takes the focus and every typed character.
// One signal per character, in the order typed: a plain key gives its text,
// and the accent key followed by a vowel gives the accented vowel (see
// KeyComposer). Keys that type nothing (the accent key alone, Shift, Delete…)
// give nothing. Enter, Backspace and Escape are characters like any other
// here, so they never reach the window's own handling.
class KeyboardPicture : public SvgPicture {
    Q_OBJECT

public:
    KeyboardPicture(const QString& resource, QWidget* parent);

signals:
    void typed(char16_t character);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    KeyComposer m_composer;
};

}  // namespace daktylo::toolkit
