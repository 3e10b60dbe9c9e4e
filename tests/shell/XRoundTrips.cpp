// SPDX-License-Identifier: GPL-3.0-or-later
//
// libxcb keeps no count of round trips, so this file puts functions of
// libxcb's own names in front of libxcb's, for the whole process: an
// executable's exported symbols come first when a library (libxcb itself,
// Xlib, Qt's xcb plugin) calls them. Each notes what it sees and calls
// libxcb's function (found with RTLD_NEXT).
//
//   - every request of libxcb's users goes through
//     xcb_send_request_with_fds64, which returns its sequence number;
//     Xlib's requests go through xcb_take_socket (the last sequence number
//     so far) and xcb_writev (how many more);
//   - every wait for an answer goes through xcb_wait_for_reply(64) or
//     xcb_request_check. A wait flushes every request sent so far, so a
//     wait is a new round trip only for a request sent after the last
//     round trip began.
#include "XRoundTrips.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

std::mutex g_mutex;
std::uint64_t g_lastSent = 0;      // the sequence number of the last request sent
std::uint64_t g_answeredUpTo = 0;  // requests up to this one go out with the last trip
std::uint64_t g_trips = 0;

template <typename Function>
Function* libxcb(const char* name) {
    void* found = ::dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        std::fprintf(stderr, "XRoundTrips: libxcb has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function*>(found);
}

void sent(std::uint64_t request) {
    const std::lock_guard lock(g_mutex);
    if (request > g_lastSent) g_lastSent = request;
}

// With DAKTYLO_TRACE_ROUND_TRIPS set, where each round trip came from,
// printed when the program ends (noted fast, so as not to slow it down).
struct Traces {
    std::vector<std::vector<void*>> calls;
    ~Traces() {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            std::fprintf(stderr, "X round trip %zu:\n", i + 1);
            ::backtrace_symbols_fd(calls[i].data() + 2, static_cast<int>(calls[i].size()) - 2,
                                   STDERR_FILENO);
        }
    }
};

void trace() {
    static const bool wanted = std::getenv("DAKTYLO_TRACE_ROUND_TRIPS") != nullptr;
    if (!wanted) return;
    static Traces traces;
    std::vector<void*> frames(24);
    frames.resize(static_cast<std::size_t>(::backtrace(frames.data(), 24)));
    traces.calls.push_back(std::move(frames));
}

void waitsFor(std::uint64_t request) {
    const std::lock_guard lock(g_mutex);
    if (request > g_answeredUpTo) {
        ++g_trips;
        g_answeredUpTo = g_lastSent;
        trace();
    }
}

// A 32-bit sequence number as libxcb widens it: the nearest 64-bit one at
// or below the last sent.
std::uint64_t widened(unsigned int request) {
    const std::lock_guard lock(g_mutex);
    std::uint64_t wide = (g_lastSent & ~std::uint64_t{0xffffffff}) | request;
    if (wide > g_lastSent && wide > 0xffffffff) wide -= std::uint64_t{1} << 32;
    return wide;
}

}  // namespace

namespace daktylo::testing {

std::uint64_t xRoundTrips() {
    const std::lock_guard lock(g_mutex);
    return g_trips;
}

}  // namespace daktylo::testing

extern "C" {

uint64_t xcb_send_request_with_fds64(xcb_connection_t* c, int flags, struct iovec* vector,
                                     const xcb_protocol_request_t* request, unsigned int num_fds,
                                     int* fds) {
    static const auto real =
        libxcb<decltype(xcb_send_request_with_fds64)>("xcb_send_request_with_fds64");
    const uint64_t sequence = real(c, flags, vector, request, num_fds, fds);
    sent(sequence);
    return sequence;
}

int xcb_take_socket(xcb_connection_t* c, void (*return_socket)(void* closure), void* closure,
                    int flags, uint64_t* last) {
    static const auto real = libxcb<decltype(xcb_take_socket)>("xcb_take_socket");
    const int taken = real(c, return_socket, closure, flags, last);
    if (taken) sent(*last);
    return taken;
}

int xcb_writev(xcb_connection_t* c, struct iovec* vector, int count, uint64_t requests) {
    static const auto real = libxcb<decltype(xcb_writev)>("xcb_writev");
    {
        const std::lock_guard lock(g_mutex);
        g_lastSent += requests;
    }
    return real(c, vector, count, requests);
}

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
    static const auto real = libxcb<decltype(xcb_wait_for_reply)>("xcb_wait_for_reply");
    waitsFor(widened(request));
    return real(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
    static const auto real = libxcb<decltype(xcb_wait_for_reply64)>("xcb_wait_for_reply64");
    waitsFor(request);
    return real(c, request, e);
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    static const auto real = libxcb<decltype(xcb_request_check)>("xcb_request_check");
    waitsFor(widened(cookie.sequence));
    return real(c, cookie);
}

}  // extern "C"
