// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/DisplayCheck.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace daktylo::toolkit {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool displayAvailable() {
    if (isSet("QT_QPA_PLATFORM") || isSet("WAYLAND_DISPLAY")) return true;
    if (!isSet("DISPLAY")) return false;
    // A DISPLAY that names no running server is no display either.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

}  // namespace daktylo::toolkit
