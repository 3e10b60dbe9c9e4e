// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Sound.h"

#include <QApplication>

#include <canberra.h>
#include <dlfcn.h>

#include <atomic>
#include <system_error>
#include <thread>
#include <type_traits>

namespace daktylo::toolkit {

namespace {

int g_beeps = 0;

// libcanberra is loaded with the connection, on its thread: linked to the
// program, it and the sound libraries it brings would be loaded at every
// start, before the first window, for a sound that may never play.
struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_cache) cache = nullptr;
    decltype(&ca_context_play) play = nullptr;

    bool load() {
        void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        const auto find = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        return find(create, "ca_context_create") && find(destroy, "ca_context_destroy") &&
               find(changeProps, "ca_context_change_props") && find(open, "ca_context_open") &&
               find(cache, "ca_context_cache") && find(play, "ca_context_play");
    }
};

// The sound server's connection, made on a thread of its own: connecting
// takes a while, and longer where no server answers at once.
class SoundServer {
public:
    ~SoundServer() {
        if (!m_connecting.joinable()) return;
        // A connection still hanging on a server that does not answer is
        // left to the end of the process.
        if (m_finished.load()) {
            m_connecting.join();
            if (ca_context* context = m_context.load()) m_canberra.destroy(context);
        } else {
            m_connecting.detach();
        }
    }

    void connect() {
        if (m_connecting.joinable()) return;
        try {
            m_connecting = std::thread([this] {
                m_context.store(open(), std::memory_order_release);
                m_finished.store(true);
            });
        } catch (const std::system_error&) {
            // No thread to spare: the X bell serves.
        }
    }

    // False where the bell could not be asked for: no server, or not yet.
    bool play() {
        ca_context* context = m_context.load(std::memory_order_acquire);
        return context != nullptr &&
               m_canberra.play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                               "Λάθος πλήκτρο", nullptr) == CA_SUCCESS;
    }

private:
    ca_context* open() {
        if (!m_canberra.load()) return nullptr;
        ca_context* context = nullptr;
        if (m_canberra.create(&context) != CA_SUCCESS) return nullptr;
        m_canberra.changeProps(context, CA_PROP_APPLICATION_NAME, "daktylo",
                               CA_PROP_APPLICATION_ID, "internal.daktylo.Daktylo", nullptr);
        if (m_canberra.open(context) != CA_SUCCESS) {
            m_canberra.destroy(context);
            return nullptr;
        }
        // Loaded into the server now, so that the first refused key needs no
        // file read and no decoding.
        m_canberra.cache(context, CA_PROP_EVENT_ID, "bell", nullptr);
        return context;
    }

    Canberra m_canberra;  // filled on the thread before the context is published
    std::thread m_connecting;
    std::atomic<ca_context*> m_context{nullptr};
    std::atomic<bool> m_finished{false};
};

SoundServer& soundServer() {
    static SoundServer server;
    return server;
}

}  // namespace

void prepareSound() { soundServer().connect(); }

void beep() {
    ++g_beeps;
    if (!soundServer().play()) QApplication::beep();
}

int beepCount() { return g_beeps; }

}  // namespace daktylo::toolkit
