// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace daktylo::toolkit {

class SvgPicture;

// A small picture over an SvgPicture, such as a finger arrow over the hands
// or a key marker over the keyboard. It is a child object of its picture,
// with a name and an accessible name of its own (screen readers see it as a
// child of the picture), and costs nothing to show or hide: no widget is
// shown, so no window-system round trip, and only its rectangle is redrawn.
// It lives as long as its picture.
class Overlay final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)

public:
    // `place` is the rectangle it stands for, in the picture's coordinates;
    // it is drawn from the place's top-left corner unless setDrawnAt says
    // otherwise. Hidden until shown.
    Overlay(const QString& resource, const QRect& place, SvgPicture* picture);
    ~Overlay() override;

    SvgPicture* picture() const;
    QString resource() const { return m_resource; }
    QRect geometry() const { return m_place; }
    // Where the overlay's own picture is drawn, and the rectangle it covers.
    void setDrawnAt(QPoint topLeft);
    QRect drawnRect() const { return {m_drawnAt, m_size}; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    QString accessibleName() const { return m_accessibleName; }
    void setAccessibleName(const QString& name);

    // Draws it, in its picture's coordinates, at `ratio` device pixels per pixel.
    void paint(QPainter& painter, qreal ratio) const;

private:
    QString m_resource;
    QRect m_place;
    QPoint m_drawnAt;
    QSize m_size;
    bool m_visible = false;
    QString m_accessibleName;
};

}  // namespace daktylo::toolkit
