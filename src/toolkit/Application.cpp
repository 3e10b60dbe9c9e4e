// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Application.h"

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>

#include <fontconfig/fontconfig.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace daktylo::toolkit {

namespace {

void reportNoDisplay() {
    std::fputs(
        "daktylo: δεν βρέθηκε οθόνη γραφικών (DISPLAY ή WAYLAND_DISPLAY)· το πρόγραμμα "
        "ανοίγει μόνο σε γραφικό περιβάλλον.\n",
        stderr);
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool xServerAnswers() {
    if (!isSet("DISPLAY")) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

// Looks for the compositor where a Wayland client would: WAYLAND_DISPLAY
// (wayland-0 by default) in XDG_RUNTIME_DIR, or an absolute path. A socket
// file left behind by a compositor that has gone refuses the connection.
bool waylandCompositorAnswers() {
    if (isSet("WAYLAND_SOCKET")) return true;  // a connection handed down by the compositor
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') name = "wayland-0";
    std::string path = name;
    if (path.front() != '/') {
        if (!isSet("XDG_RUNTIME_DIR")) return false;
        path = std::string(std::getenv("XDG_RUNTIME_DIR")) + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    const bool answers =
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

bool platformAnswers(const QByteArray& platform) {
    const QByteArray name = platform.split(':').constFirst();  // "xcb:display=:1" names xcb
    if (name == "xcb") return xServerAnswers();
    if (name.startsWith("wayland")) return waylandCompositorAnswers();
    return !name.isEmpty();  // offscreen, vnc, eglfs…: no server to ask
}

bool chooseWindowSystem() {
    const QByteArray named = qgetenv("QT_QPA_PLATFORM");
    if (!named.isEmpty()) {
        // Qt tries a list "wayland;xcb" in its order.
        for (const QByteArray& platform : named.split(';'))
            if (platformAnswers(platform)) return true;
        return false;
    }
    if (!isSet("WAYLAND_DISPLAY") && !isSet("WAYLAND_SOCKET")) {
        // No choice to make: asking the X server first would only cost a
        // connection of its own. If it does not answer Qt, Qt's failure
        // ends in the same one line (holdMessage below).
        if (!isSet("DISPLAY")) return false;
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    // Named explicitly, since Qt itself would take Wayland whenever
    // WAYLAND_DISPLAY is set.
    if (xServerAnswers()) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if ((isSet("WAYLAND_DISPLAY") || isSet("WAYLAND_SOCKET")) && waylandCompositorAnswers()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    return false;
}

// Qt's messages while it starts are held back: if the platform fails after
// all (no X server behind DISPLAY, its plugin missing…), Qt would print
// several lines and abort.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<HeldMessage> g_held;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        reportNoDisplay();
        std::_Exit(1);  // no core, no half-built toolkit to tear down
    }
    g_held.push_back({type, QByteArray(context.category), text});
}

// Fontconfig reads its configuration files and font caches when a font is
// first asked for, on the main thread, a large part of the start-up. Read
// on a second core instead, while Qt connects to the display. Fontconfig
// keeps one configuration for the process, so should a desktop theme ask
// for a font meanwhile, one of the two loads is dropped, nothing else.
std::thread loadFontConfigurationAside() {
    try {
        return std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        return {};  // no thread to spare: Qt loads it when it first needs it
    }
}

}  // namespace

std::unique_ptr<QApplication> startApplication(int& argc, char** argv) {
    if (!chooseWindowSystem()) {
        reportNoDisplay();
        return nullptr;
    }
    std::thread fontConfiguration = loadFontConfigurationAside();
    const QtMessageHandler previous = qInstallMessageHandler(holdMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    if (fontConfiguration.joinable()) fontConfiguration.join();
    for (const HeldMessage& message : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        previous(message.type, context, message.text);
    }
    g_held.clear();
    g_held.shrink_to_fit();
    return application;
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    // The C library keeps what was freed for later allocations; pages left
    // free inside the heap by the start-up's passing work (decompressed
    // pictures, parsed fonts) go back to the system.
    malloc_trim(0);
#endif
}

}  // namespace daktylo::toolkit
