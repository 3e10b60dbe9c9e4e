// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/KeyboardPicture.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QXmlStreamReader>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace daktylo::toolkit {

namespace {

// How long a refused key stays marked, unless another key comes first.
constexpr int kRefusedMs = 300;
// Caps Lock in the state of an X key event; Qt's Wayland keys keep the same bit.
constexpr quint32 kLockMask = 1u << 1;

// The main block of a PC keyboard by X key code, from 9 (Escape) on.
constexpr std::array<std::string_view, 128> kKeyNames = [] {
    std::array<std::string_view, 128> names{};
    constexpr std::string_view digits[] = {"AE01", "AE02", "AE03", "AE04", "AE05", "AE06",
                                           "AE07", "AE08", "AE09", "AE10", "AE11", "AE12"};
    constexpr std::string_view upper[] = {"AD01", "AD02", "AD03", "AD04", "AD05", "AD06",
                                          "AD07", "AD08", "AD09", "AD10", "AD11", "AD12"};
    constexpr std::string_view home[] = {"AC01", "AC02", "AC03", "AC04", "AC05", "AC06",
                                         "AC07", "AC08", "AC09", "AC10", "AC11"};
    constexpr std::string_view lower[] = {"AB01", "AB02", "AB03", "AB04", "AB05",
                                          "AB06", "AB07", "AB08", "AB09", "AB10"};
    for (int i = 0; i < 12; ++i) names[10 + i] = digits[i];
    names[22] = "BKSP";
    names[23] = "TAB";
    for (int i = 0; i < 12; ++i) names[24 + i] = upper[i];
    names[36] = "RTRN";
    names[37] = "LCTL";
    for (int i = 0; i < 11; ++i) names[38 + i] = home[i];
    names[49] = "TLDE";
    names[50] = "LFSH";
    names[51] = "BKSL";
    for (int i = 0; i < 10; ++i) names[52 + i] = lower[i];
    names[62] = "RTSH";
    names[64] = "LALT";
    names[65] = "SPCE";
    names[66] = "CAPS";
    names[105] = "RCTL";
    names[108] = "RALT";
    return names;
}();

// The ids the artwork gives the outlines of its keys, and their rectangles:
// the outline is drawn half a pixel inside the key all round.
QHash<QString, QRect> readKeyPlaces(const QString& resource) {
    QHash<QString, QRect> places;
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) return places;
    QXmlStreamReader svg(&file);
    while (!svg.atEnd()) {
        if (svg.readNext() != QXmlStreamReader::StartElement ||
            svg.name() != QLatin1String("rect")) {
            continue;
        }
        const QXmlStreamAttributes a = svg.attributes();
        const QString id = a.value(QLatin1String("id")).toString();
        if (id.isEmpty()) continue;
        const QRectF outline(a.value(QLatin1String("x")).toDouble(),
                             a.value(QLatin1String("y")).toDouble(),
                             a.value(QLatin1String("width")).toDouble(),
                             a.value(QLatin1String("height")).toDouble());
        places.insert(id, outline.adjusted(-0.5, -0.5, 0.5, 0.5).toRect());
    }
    return places;
}

QHash<QString, QHash<QString, QRect>>& knownPlaces() {
    static QHash<QString, QHash<QString, QRect>> known;
    return known;
}

}  // namespace

std::string_view keyNameOfCode(quint32 keyCode) {
    return keyCode < kKeyNames.size() ? kKeyNames[keyCode] : std::string_view();
}

std::optional<bool> KeyboardPicture::capsLockNow() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_pointer_reply_t* pointer =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    if (!pointer) return std::nullopt;
    const bool on = (pointer->mask & XCB_KEY_BUT_MASK_LOCK) != 0;
    free(pointer);
    return on;
}

void KeyboardPicture::learnKeyPlaces(const QString& resource) {
    auto& known = knownPlaces();
    if (!known.contains(resource)) known.insert(resource, readKeyPlaces(resource));
}

KeyboardPicture::KeyboardPicture(const QString& resource, QWidget* parent)
    : SvgPicture(resource, Fit::NaturalSize, parent) {
    // No input method: the picture composes accents itself, so that no
    // character overtakes the keys typed before it (see KeyComposer).
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setFocusPolicy(Qt::StrongFocus);
    learnKeyPlaces(resource);
    m_places = &*knownPlaces().constFind(resource);
    m_refusedTimer.setSingleShot(true);
    m_refusedTimer.setInterval(kRefusedMs);
    connect(&m_refusedTimer, &QTimer::timeout, this, &KeyboardPicture::clearRefused);
}

QRect KeyboardPicture::keyPlace(std::string_view name) const {
    return m_places->value(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

void KeyboardPicture::keyPressEvent(QKeyEvent* event) {
    // Accepted whatever it carries: Enter must not press a button of the
    // window, nor Escape close it.
    event->accept();
    clearRefused();
    m_keyCode = event->nativeScanCode();
    m_capsLock = (event->nativeModifiers() & kLockMask) != 0;
    for (const QChar c : m_composer.press(event->nativeVirtualKey(), event->text()))
        emit typed(c.unicode());
}

void KeyboardPicture::focusOutEvent(QFocusEvent* event) {
    // An accent typed before the focus went elsewhere does not wait for a
    // vowel typed after it came back.
    m_composer.reset();
    SvgPicture::focusOutEvent(event);
}

void KeyboardPicture::markRefused(quint32 keyCode) {
    clearRefused();
    const std::string_view name = keyNameOfCode(keyCode);
    if (keyPlace(name).isEmpty()) return;
    m_refused = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    repaintArea(refusedArea());
    m_refusedTimer.start();
}

void KeyboardPicture::clearRefused() {
    m_refusedTimer.stop();
    if (m_refused.isEmpty()) return;
    const QRect area = refusedArea();
    m_refused.clear();
    repaintArea(area);
}

QRect KeyboardPicture::refusedArea() const {
    // Antialiasing may touch the pixels along the edge.
    return m_places->value(m_refused).adjusted(-1, -1, 1, 1);
}

void KeyboardPicture::setMisses(const QList<QPair<QString, int>>& countsByKey) {
    if (countsByKey == m_misses) return;
    m_misses = countsByKey;
    repaintArea(rect());
}

void KeyboardPicture::paintMisses(QPainter& painter) const {
    int most = 1;
    for (const auto& [key, count] : m_misses) most = std::max(most, count);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    small.setPixelSize(8);
    small.setBold(true);
    painter.setFont(small);
    const QFontMetricsF metrics(small);
    for (const auto& [key, count] : m_misses) {
        const QRectF place = m_places->value(key);
        if (place.isEmpty() || count <= 0) continue;
        // The more misses, the deeper the shade; the legend shows through.
        const double share = static_cast<double>(count) / most;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xD0, 0x20, 0x20, 70 + static_cast<int>(120 * share)));
        painter.drawRoundedRect(place.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        // The number in a white badge on the key's upper right corner, clear
        // of its legend.
        const QString number = QString::number(count);
        const double width = std::max(9.0, metrics.horizontalAdvance(number) + 4);
        const QRectF badge(place.right() + 1 - 0.6 * width, std::max(0.0, place.top() - 4), width,
                           9);
        painter.setPen(QPen(QColor(0x80, 0x00, 0x00), 1));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(badge, 4.5, 4.5);
        painter.setPen(QColor(0x80, 0x00, 0x00));
        painter.drawText(badge, Qt::AlignCenter, number);
    }
    painter.restore();
}

void KeyboardPicture::paintUnderOverlays(QPainter& painter, const QRegion& region) const {
    if (!m_misses.isEmpty()) paintMisses(painter);
    if (m_refused.isEmpty() || !region.intersects(refusedArea())) return;
    // Told apart from the dark cap of the key to press by its shape, not only
    // its colour: an open frame and a cross, dark edged so that it reads on
    // the light keys and red so that it catches the eye.
    // Inside the key's own rectangle, so that the neighbours, a marker among
    // them, stay as they are.
    const QRectF key = QRectF(m_places->value(m_refused)).adjusted(1, 1, -1, -1);
    const QRectF cross = key.adjusted(3, 2, -3, -2);
    QPainterPath shape;
    shape.addRoundedRect(key, 2, 2);
    shape.moveTo(cross.topLeft());
    shape.lineTo(cross.bottomRight());
    shape.moveTo(cross.topRight());
    shape.lineTo(cross.bottomLeft());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0x10, 0x10, 0x10), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(shape);
    painter.setPen(QPen(QColor(0xE0, 0x1B, 0x1B), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(shape);
    painter.restore();
}

}  // namespace daktylo::toolkit
