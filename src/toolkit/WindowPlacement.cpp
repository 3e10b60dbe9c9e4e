// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/WindowPlacement.h"

#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace daktylo::toolkit {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    // An atom stays the same for the connection's life, and asking for one
    // waits on the server: every practice window asks for the same ones.
    static QHash<QByteArray, xcb_atom_t> known;
    static xcb_connection_t* knownFor = nullptr;
    if (knownFor != connection) {
        known.clear();
        knownFor = connection;
    }
    const QByteArray key(name);
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    known.insert(key, atom);
    return atom;
}

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The outer top-left corner of the window's frame in the X server's pixels;
// nothing when a window manager frames it without telling the frame's size.
std::optional<QPoint> nativeFramePosition(xcb_connection_t* connection, xcb_window_t window) {
    // All three questions go out together, one wait on the server: the
    // window's place is asked for against the first screen's root, which is
    // the window's own root on every desktop of one X screen.
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    const xcb_window_t firstRoot = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto treeCookie = xcb_query_tree(connection, window);
    const auto propertyCookie =
        xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    auto originCookie = xcb_translate_coordinates(connection, window, firstRoot, 0, 0);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, treeCookie, nullptr);
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(connection, propertyCookie, nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(connection, originCookie, nullptr);
    std::optional<QPoint> frame;
    if (tree && tree->root != firstRoot) {
        // Another X screen: asked again against the window's own root.
        free(origin);
        originCookie = xcb_translate_coordinates(connection, window, tree->root, 0, 0);
        origin = xcb_translate_coordinates_reply(connection, originCookie, nullptr);
    }
    if (tree && origin) {
        const QPoint client(origin->dst_x, origin->dst_y);
        if (tree->parent == tree->root) {
            frame = client;
        } else if (property && property->format == 32 &&
                   xcb_get_property_value_length(property) >= 16) {
            // left, right, top, bottom
            const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(property));
            frame = client - QPoint(static_cast<int>(sides[0]), static_cast<int>(sides[2]));
        }
    }
    free(origin);
    free(property);
    free(tree);
    return frame;
}

}  // namespace

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

WindowPlace placeOf(QWidget* window) {
    WindowPlace place{window->pos(), std::nullopt};
    if (xcb_connection_t* connection = x11Connection(); connection && window->isVisible()) {
        place.nativeFrame =
            nativeFramePosition(connection, static_cast<xcb_window_t>(window->winId()));
    }
    return place;
}

void putBack(QWidget* window, const WindowPlace& place) {
    QWindow* handle = window->windowHandle();
    if (!handle) {
        window->move(place.frame);
        return;
    }
    // A place by the frame: moving a window that exists already would place
    // its client area there instead, a title bar's height too high.
    handle->setFramePosition(place.frame);
    // The widget learns the place Qt now holds for the client area, so that
    // showing it does not place it once more by its client area.
    window->setGeometry(QRect(handle->geometry().topLeft(), window->size()));
    xcb_connection_t* connection = x11Connection();
    if (!place.nativeFrame || !connection) return;
    // Qt's pixels, rounded at 125 % or 150 %, can miss the old place by one
    // of the screen's pixels; the hidden window goes exactly there, and the
    // window manager puts the frame where the window stands when shown.
    const std::uint32_t xy[] = {static_cast<std::uint32_t>(place.nativeFrame->x()),
                                static_cast<std::uint32_t>(place.nativeFrame->y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
    xcb_flush(connection);
}

void keepOutOfTaskbar(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return;
    // The property must be on the window before it is mapped; Qt merges its
    // own states into it when showing.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskbar);
    xcb_flush(connection);
}

}  // namespace daktylo::toolkit
