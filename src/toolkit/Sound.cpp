// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Sound.h"

#include <QApplication>

#include <canberra.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace daktylo::toolkit {

namespace {

int g_beeps = 0;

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
            if (ca_context* context = m_context.load()) ca_context_destroy(context);
        } else {
            m_connecting.detach();
        }
    }

    void connect() {
        if (m_connecting.joinable()) return;
        try {
            m_connecting = std::thread([this] {
                m_context.store(open());
                m_finished.store(true);
            });
        } catch (const std::system_error&) {
            // No thread to spare: the X bell serves.
        }
    }

    // False where the bell could not be asked for: no server, or not yet.
    bool play() {
        ca_context* context = m_context.load();
        return context != nullptr &&
               ca_context_play(context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                               "Λάθος πλήκτρο", nullptr) == CA_SUCCESS;
    }

private:
    static ca_context* open() {
        ca_context* context = nullptr;
        if (ca_context_create(&context) != CA_SUCCESS) return nullptr;
        ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "daktylo",
                                CA_PROP_APPLICATION_ID, "internal.daktylo.Daktylo", nullptr);
        if (ca_context_open(context) != CA_SUCCESS) {
            ca_context_destroy(context);
            return nullptr;
        }
        // Loaded into the server now, so that the first refused key needs no
        // file read and no decoding.
        ca_context_cache(context, CA_PROP_EVENT_ID, "bell", nullptr);
        return context;
    }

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
