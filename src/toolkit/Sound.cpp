// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Sound.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <canberra.h>
#include <dirent.h>
#include <dlfcn.h>
#include <pwd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>

namespace daktylo::toolkit {

namespace {

int g_beeps = 0;

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Where the sound server's client library keeps its files: its cookie and,
// without XDG_RUNTIME_DIR, the link to its runtime folder.
std::string soundClientFolder() {
    const std::string config = environment("XDG_CONFIG_HOME");
    if (!config.empty()) return config + "/pulse";
    const std::string home = homeFolder();
    return home.empty() ? "" : home + "/.config/pulse";
}

bool holdsRuntimeLink(const std::string& folder) {
    DIR* entries = folder.empty() ? nullptr : opendir(folder.c_str());
    if (entries == nullptr) return false;
    bool found = false;
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.ends_with("-runtime")) {
            found = true;
            break;
        }
    }
    closedir(entries);
    return found;
}

// libcanberra is loaded with the connection, on its thread: linked to the
// program, it and the sound libraries it brings would be loaded at every
// start, before the first window, for a sound that may never play.
struct Canberra {
    decltype(&ca_context_create) create = nullptr;
    decltype(&ca_context_destroy) destroy = nullptr;
    decltype(&ca_context_change_props) changeProps = nullptr;
    decltype(&ca_context_open) open = nullptr;
    decltype(&ca_context_play) play = nullptr;

    bool load() {
        void* library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return false;
        const auto find = [library](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        return find(create, "ca_context_create") && find(destroy, "ca_context_destroy") &&
               find(changeProps, "ca_context_change_props") && find(open, "ca_context_open") &&
               find(play, "ca_context_play");
    }
};

// The bell of the freedesktop sound theme, where the theme is installed.
// Named by its file: asked for by its theme name, libcanberra would keep
// what it looked up in a database in the user's cache folder.
std::string bellFile() {
    for (const char* name : {"bell.oga", "bell.ogg", "bell.wav"}) {
        const QString path = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral("sounds/freedesktop/stereo/") + QLatin1String(name));
        if (!path.isEmpty()) return QFile::encodeName(path).toStdString();
    }
    return {};
}

// The sound server is talked to on a thread of its own, never on the
// window's: connecting takes a while, longer where no server answers at
// once, and a server that hangs (stopped, overloaded) would hang every
// wrong key with it. What the thread uses is shared with it, so that a
// thread still waiting on such a server when the program ends finds it
// intact.
class SoundServer {
public:
    ~SoundServer() {
        bool busy = false;
        {
            const std::lock_guard lock(m_line->mutex);
            m_line->stopping = true;
            busy = m_line->state == State::Connecting || m_line->playing;
            m_line->wake.notify_one();
        }
        if (!m_thread.joinable()) return;
        // A thread waiting on a server that does not answer is left to the
        // end of the process.
        if (busy) {
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }

    void connect() {
        {
            const std::lock_guard lock(m_line->mutex);
            if (m_line->state != State::Unprepared) return;
            m_line->state = State::Connecting;
        }
        try {
            m_thread = std::thread([line = m_line] { run(*line); });
        } catch (const std::system_error&) {
            // No thread to spare: the X bell serves.
            const std::lock_guard lock(m_line->mutex);
            m_line->state = State::Failed;
        }
    }

    // False where the bell cannot be asked for: no server, not yet, or a
    // server still busy with the bell before this one after a moment.
    bool play() {
        Line& line = *m_line;
        const std::lock_guard lock(line.mutex);
        if (line.state != State::Ready) return false;
        if (line.playing && Clock::now() - line.playingSince > kHanging) return false;
        // Keys refused while the bell is asked for make one bell more, not a
        // queue that rings on after the keys have stopped.
        line.wanted = true;
        line.wake.notify_one();
        return true;
    }

private:
    enum class State { Unprepared, Connecting, Ready, Failed };
    using Clock = std::chrono::steady_clock;
    static constexpr auto kHanging = std::chrono::milliseconds(250);

    struct Line {
        std::mutex mutex;
        std::condition_variable wake;
        State state = State::Unprepared;
        bool wanted = false;
        bool playing = false;
        bool stopping = false;
        Clock::time_point playingSince;
        // Only the thread touches these.
        Canberra canberra;
        std::string bell;
    };

    static void run(Line& line) {
        ca_context* context = open(line);
        std::unique_lock lock(line.mutex);
        line.state = context != nullptr ? State::Ready : State::Failed;
        while (context != nullptr) {
            line.wake.wait(lock, [&line] { return line.wanted || line.stopping; });
            if (line.stopping) break;
            line.wanted = false;
            line.playing = true;
            line.playingSince = Clock::now();
            lock.unlock();
            line.canberra.play(context, 0, CA_PROP_MEDIA_FILENAME, line.bell.c_str(),
                               CA_PROP_MEDIA_ROLE, "event", CA_PROP_EVENT_DESCRIPTION,
                               "Λάθος πλήκτρο", nullptr);
            lock.lock();
            line.playing = false;
        }
        lock.unlock();
        if (context != nullptr) line.canberra.destroy(context);
    }

    static ca_context* open(Line& line) {
        line.bell = bellFile();
        if (line.bell.empty() || !line.canberra.load()) return nullptr;
        ca_context* context = nullptr;
        if (line.canberra.create(&context) != CA_SUCCESS) return nullptr;
        line.canberra.changeProps(context, CA_PROP_APPLICATION_NAME, "daktylo",
                                  CA_PROP_APPLICATION_ID, "internal.daktylo.Daktylo", nullptr);
        if (line.canberra.open(context) != CA_SUCCESS) {
            line.canberra.destroy(context);
            return nullptr;
        }
        return context;
    }

    std::shared_ptr<Line> m_line = std::make_shared<Line>();
    std::thread m_thread;
};

SoundServer& soundServer() {
    static SoundServer server;
    return server;
}

}  // namespace

void keepSoundFilesInMemory() {
    const std::string folder = soundClientFolder();
    // Where no cookie is there to read, the client library would make one
    // and write it: it gets one in memory to fill instead. A cookie already
    // there (a server of the user's own wrote it) is read as before.
    if (environment("PULSE_COOKIE").empty() && !exists(folder + "/cookie") &&
        !exists(homeFolder() + "/.pulse-cookie")) {
        const int cookie = memfd_create("sound-server-cookie", MFD_CLOEXEC);
        // By the process's number, not "self": a program started from this
        // one inherits the variable, and must not take a file of its own
        // under that number for the cookie.
        if (cookie >= 0)
            setenv("PULSE_COOKIE",
                   ("/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(cookie)).c_str(),
                   1);
    }
    // Without XDG_RUNTIME_DIR the client library would link a new folder in
    // /tmp from the user's folder to look for the user's server there, where
    // none can be unless such a link already is. A folder that cannot be
    // made turns it to the other places a server can be (the system's, one
    // named by the X server).
    if (environment("XDG_RUNTIME_DIR").empty() && environment("PULSE_RUNTIME_PATH").empty() &&
        environment("PULSE_SERVER").empty() && !holdsRuntimeLink(folder))
        setenv("PULSE_RUNTIME_PATH", "/dev/null/none", 1);
}

void prepareSound() { soundServer().connect(); }

void beep() {
    ++g_beeps;
    if (!soundServer().play()) QApplication::beep();
}

int beepCount() { return g_beeps; }

}  // namespace daktylo::toolkit
