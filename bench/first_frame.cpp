// SPDX-License-Identifier: GPL-3.0-or-later
//
// Starts a program and times, from outside, how long it takes until its
// window's first frame is on the X server: the moment the server has drawn
// the whole window once. The program is not asked for anything (no option,
// no variable): the X server itself reports the drawing through the DAMAGE
// extension. One second later the program's memory is read from /proc, and
// the program is ended.
//
//   first_frame TITLE TIMEOUT_S -- PROGRAM [ARGS...]
//
// Prints one line: start_ms=… map_ms=… first_draw_ms=… frame_ms=… rss_kb=… pss_kb=…

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
    std::string value;
    if (reply) {
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return value;
}

// Resident and proportional set sizes in kB; the proportional one shares
// the common libraries out between the processes that map them.
void memoryOf(pid_t pid, long& rss, long& pss) {
    rss = pss = -1;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atol(line.c_str() + 6);
    }
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(rollup, line);) {
        if (line.rfind("Pss:", 0) == 0) pss = std::atol(line.c_str() + 4);
    }
}

struct Target {
    xcb_window_t window = XCB_NONE;
    int width = 0, height = 0;
    std::vector<unsigned char> drawn;  // one byte per pixel: drawn at least once
    long drawnCount = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_S -- PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const double timeoutMs = std::atof(argv[2]) * 1000.0;

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "first_frame: no X server\n");
        return 2;
    }
    const xcb_query_extension_reply_t* damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server watches the root before the program exists.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    std::vector<char*> args(argv + 4, argv + argc);
    args.push_back(nullptr);
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        std::perror("first_frame: posix_spawn");
        return 2;
    }
    const double startMs = msSince(start);

    Target target;
    double mapMs = -1, firstDrawMs = -1, frameMs = -1;
    const int fd = xcb_get_file_descriptor(c);
    while (frameMs < 0) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) break;
            const double left = timeoutMs - msSince(start);
            int status = 0;
            if (left <= 0 || waitpid(pid, &status, WNOHANG) == pid) break;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min(left, 50.0)) + 1);
            continue;
        }
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Every new top-level window is watched from its creation on, so
            // no drawing can slip through before the window is known.
            auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
            xcb_damage_create(c, xcb_generate_id(c), e->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(c);
        } else if (type == XCB_MAP_NOTIFY && target.window == XCB_NONE) {
            auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
            std::string name = property(c, e->window, netWmName, utf8);
            if (name.empty()) name = property(c, e->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            if (name == title) {
                mapMs = msSince(start);
                auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, e->window), nullptr);
                if (g) {
                    target.window = e->window;
                    target.width = g->width;
                    target.height = g->height;
                    target.drawn.assign(static_cast<std::size_t>(g->width) * g->height, 0);
                    std::free(g);
                }
            }
        } else if (type == damageExt->first_event + XCB_DAMAGE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (e->drawable == target.window && target.window != XCB_NONE) {
                if (firstDrawMs < 0) firstDrawMs = msSince(start);
                const int x0 = std::max<int>(0, e->area.x), y0 = std::max<int>(0, e->area.y);
                const int x1 = std::min<int>(target.width, e->area.x + e->area.width);
                const int y1 = std::min<int>(target.height, e->area.y + e->area.height);
                for (int y = y0; y < y1; ++y) {
                    unsigned char* row = &target.drawn[static_cast<std::size_t>(y) * target.width];
                    for (int x = x0; x < x1; ++x) {
                        target.drawnCount += row[x] == 0;
                        row[x] = 1;
                    }
                }
                if (target.drawnCount == static_cast<long>(target.width) * target.height) {
                    frameMs = msSince(start);
                }
            }
        }
        std::free(event);
    }

    long rss = -1, pss = -1;
    if (frameMs >= 0) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        memoryOf(pid, rss, pss);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    if (frameMs < 0) {
        std::fprintf(stderr, "first_frame: no complete frame of \"%s\" within %.0f ms\n",
                     title.c_str(), timeoutMs);
        return 1;
    }
    std::printf(
        "start_ms=%.3f map_ms=%.3f first_draw_ms=%.3f frame_ms=%.3f rss_kb=%ld pss_kb=%ld\n",
        startMs, mapMs, firstDrawMs, frameMs, rss, pss);
    return 0;
}
