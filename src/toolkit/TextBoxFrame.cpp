// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/TextBoxFrame.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <array>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace daktylo::toolkit {

namespace {

const char* const kBackdrop = "daktyloBackdrop";

// Everything the style's drawing of the frame depends on.
struct FrameKey {
    const QStyle* style;
    QSize pixels;
    int phaseX, phaseY;  // where the box's corner falls within a device pixel, in 1/64
    int ratio;           // pixel ratio, in 1/64
    int state, direction, lineWidth, midLineWidth, features;
    QRgb backdrop;
    std::array<QRgb, 12> colours;

    friend bool operator==(const FrameKey& a, const FrameKey& b) {
        return a.style == b.style && a.pixels == b.pixels && a.phaseX == b.phaseX &&
               a.phaseY == b.phaseY && a.ratio == b.ratio && a.state == b.state &&
               a.direction == b.direction && a.lineWidth == b.lineWidth &&
               a.midLineWidth == b.midLineWidth && a.features == b.features &&
               a.backdrop == b.backdrop && a.colours == b.colours;
    }
    friend size_t qHash(const FrameKey& k, size_t seed = 0) {
        seed = qHashMulti(seed, k.style, k.pixels.width(), k.pixels.height(), k.phaseX, k.phaseY,
                          k.ratio, k.state, k.direction, k.lineWidth, k.features, k.backdrop);
        return qHashRange(k.colours.begin(), k.colours.end(), seed);
    }
};

constexpr QPalette::ColorRole kRoles[] = {
    QPalette::Window, QPalette::WindowText, QPalette::Base,   QPalette::Text,
    QPalette::Button, QPalette::ButtonText, QPalette::Light,  QPalette::Midlight,
    QPalette::Dark,   QPalette::Mid,        QPalette::Shadow, QPalette::Highlight,
};
static_assert(std::size(kRoles) == std::tuple_size_v<decltype(FrameKey::colours)>);

int sixtyFourths(qreal value) { return qRound(value * 64); }

void drawButtonFromPicture(const QStyle* style, const QStyleOptionButton& option, QPainter* painter,
                           const QWidget* button, const QColor& backdrop);

// Draws a text box frame from the proxy's base style, from a picture.
class FrameFromPicture final : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelLineEdit && widget) {
            const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
            const QColor backdrop = widget->property(kBackdrop).value<QColor>();
            if (frame && backdrop.isValid()) {
                drawTextBoxFrame(baseStyle(), *frame, painter, widget, backdrop);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_PushButton && widget) {
            const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
            const QColor backdrop = widget->property(kBackdrop).value<QColor>();
            if (button && backdrop.isValid()) {
                drawButtonFromPicture(baseStyle(), *button, painter, widget, backdrop);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

FrameFromPicture* pictureStyle() {
    static FrameFromPicture* style = [] {
        auto* proxy = new FrameFromPicture;
        proxy->setParent(qApp);
        return proxy;
    }();
    return style;
}

// What a button's picture depends on, as bytes: every number and text that
// the style's drawing of it reads.
QByteArray buttonKey(const QStyle* style, const QStyleOptionButton& option, const QFont& font,
                     QSize pixels, QPointF phase, qreal ratio, const QColor& backdrop) {
    QByteArray key;
    auto add = [&key](auto value) {
        key.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    add(style);
    add(pixels.width());
    add(pixels.height());
    add(sixtyFourths(phase.x()));
    add(sixtyFourths(phase.y()));
    add(sixtyFourths(ratio));
    add(backdrop.rgba());
    add(int(option.state));
    add(int(option.direction));
    add(int(option.features));
    add(option.icon.cacheKey());
    add(option.iconSize.width());
    add(option.iconSize.height());
    const QPalette::ColorGroup group = option.palette.currentColorGroup();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        add(option.palette.color(group, QPalette::ColorRole(role)).rgba());
    }
    key.append(font.key().toUtf8());
    key.append('\n');
    key.append(option.text.toUtf8());
    return key;
}

// Draws `draw(painter, rect)` from a picture of it on `backdrop`, rendered
// the first time for the key `makeKey(pixels, phase, ratio)` gives.
template <typename MakeKey, typename Draw>
void drawFromPicture(QPainter* painter, const QRect& rect, const QColor& backdrop, MakeKey makeKey,
                     Draw draw) {
    // Device pixels per pixel of the layout: the screen's pixel ratio, or
    // the scale a widget is rendered at.
    const QTransform& toDevice = painter->deviceTransform();
    const qreal ratio = toDevice.m11();
    // A rotated, sheared or mirrored painter: the style draws as always.
    if (toDevice.type() > QTransform::TxScale || ratio <= 0 ||
        !qFuzzyCompare(ratio, toDevice.m22())) {
        painter->fillRect(rect, backdrop);
        draw(painter, rect);
        return;
    }
    // At 150 % a control can begin in the middle of a device pixel; the
    // picture is drawn with the same offset, so that its edges are
    // antialiased as the style's own drawing would be.
    const QPointF corner = toDevice.map(QPointF(rect.topLeft()));
    const QPointF phase(corner.x() - std::floor(corner.x()), corner.y() - std::floor(corner.y()));
    const QSize pixels(qCeil(rect.width() * ratio + phase.x()),
                       qCeil(rect.height() * ratio + phase.y()));
    const auto key = makeKey(pixels, phase, ratio);

    // A few sizes and states per window; a desktop that keeps changing its
    // palette cannot make the pictures pile up.
    static QHash<std::decay_t<decltype(key)>, QPixmap> pictures;
    static const bool freedWithTheApplication = (qAddPostRoutine([] { pictures.clear(); }), true);
    Q_UNUSED(freedWithTheApplication);
    auto found = pictures.constFind(key);
    if (found == pictures.constEnd()) {
        if (pictures.size() > 256) pictures.clear();
        QPixmap picture(pixels);
        picture.setDevicePixelRatio(ratio);
        picture.fill(backdrop);
        QPainter onPicture(&picture);
        onPicture.setFont(painter->font());
        onPicture.setLayoutDirection(painter->layoutDirection());
        onPicture.translate(phase / ratio);
        draw(&onPicture, QRect(QPoint(0, 0), rect.size()));
        onPicture.end();
        found = pictures.insert(key, picture);
    }
    painter->drawPixmap(QPointF(rect.topLeft()) - phase / ratio, *found);
}

// Fusion draws a button with a gradient, antialiased rounded corners and
// its text laid out anew, at every opening of a practice window, for six
// buttons that look the same every time.
void drawButtonFromPicture(const QStyle* style, const QStyleOptionButton& option, QPainter* painter,
                           const QWidget* button, const QColor& backdrop) {
    drawFromPicture(
        painter, option.rect, backdrop,
        [&](QSize pixels, QPointF phase, qreal ratio) {
            return buttonKey(style, option, painter->font(), pixels, phase, ratio, backdrop);
        },
        [&](QPainter* onto, const QRect& rect) {
            QStyleOptionButton placed(option);
            placed.rect = rect;
            style->drawControl(QStyle::CE_PushButton, &placed, onto, button);
        });
}

}  // namespace

void drawTextBoxFrame(const QStyle* style, const QStyleOptionFrame& option, QPainter* painter,
                      const QWidget* box, const QColor& backdrop) {
    drawFromPicture(
        painter, option.rect, backdrop,
        [&](QSize pixels, QPointF phase, qreal ratio) {
            FrameKey key{style,
                         pixels,
                         sixtyFourths(phase.x()),
                         sixtyFourths(phase.y()),
                         sixtyFourths(ratio),
                         int(option.state),
                         int(option.direction),
                         option.lineWidth,
                         option.midLineWidth,
                         int(option.features),
                         backdrop.rgba(),
                         {}};
            const QPalette::ColorGroup group = option.palette.currentColorGroup();
            for (std::size_t i = 0; i < std::size(kRoles); ++i) {
                key.colours[i] = option.palette.color(group, kRoles[i]).rgba();
            }
            return key;
        },
        [&](QPainter* onto, const QRect& rect) {
            QStyleOptionFrame placed(option);
            placed.rect = rect;
            style->drawPrimitive(QStyle::PE_PanelLineEdit, &placed, onto, box);
        });
}

void frameFromPicture(QLineEdit* box, const QColor& backdrop) {
    box->setProperty(kBackdrop, backdrop);
    box->setStyle(pictureStyle());
    box->setAttribute(Qt::WA_OpaquePaintEvent, backdrop.alpha() == 255);
}

void buttonFromPicture(QPushButton* button, const QColor& backdrop) {
    button->setProperty(kBackdrop, backdrop);
    button->setStyle(pictureStyle());
    // The picture covers the button whole: a button that changes (hovered,
    // pressed) repaints nothing behind it.
    button->setAttribute(Qt::WA_OpaquePaintEvent, backdrop.alpha() == 255);
}

}  // namespace daktylo::toolkit
