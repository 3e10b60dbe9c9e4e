// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Sound.h"

#include "toolkit/SoundSetup.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pwd.h>
#include <sndfile.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace daktylo::toolkit {

namespace {

int g_beeps = 0;

using Clock = std::chrono::steady_clock;

// A bell asked of the server and not answered within this time: the server
// does not answer, and the keys after it ring the X bell.
constexpr auto kHanging = std::chrono::milliseconds(250);
// A bell the server answers later than this is not played: its key is past.
constexpr auto kLate = std::chrono::seconds(1);
// A server that went away is tried again after this, then after twice as
// long each time, up to the longest wait: a server back after a restart is
// found within that wait, one that stays away costs a refused connection
// now and then on the sound's thread, and nothing on a key.
constexpr auto kFirstWait = std::chrono::milliseconds(250);
constexpr auto kLongestWait = std::chrono::seconds(1);
// Bells that may sound at once; more keys in that time make no more.
constexpr std::size_t kMostBells = 4;
// The longest bell taken from a sound theme.
constexpr sf_count_t kLongestBellFrames = 10 * 48000;
// How long the end of the program waits for the sound's thread to let go.
constexpr auto kLettingGo = std::chrono::milliseconds(500);

// libpulse, and libsndfile to read the bell, are loaded with the
// connection, on the sound's thread: linked to the program, they and the
// libraries they bring would be loaded at every start, before the first
// window, for a sound that may never play. (libpulse brings libsndfile.)
#define DAKTYLO_PULSE_FUNCTIONS(F)      \
    F(pa_mainloop_new)                  \
    F(pa_mainloop_free)                 \
    F(pa_mainloop_get_api)              \
    F(pa_mainloop_prepare)              \
    F(pa_mainloop_poll)                 \
    F(pa_mainloop_dispatch)             \
    F(pa_mainloop_wakeup)               \
    F(pa_proplist_new)                  \
    F(pa_proplist_free)                 \
    F(pa_proplist_sets)                 \
    F(pa_context_new_with_proplist)     \
    F(pa_context_unref)                 \
    F(pa_context_connect)               \
    F(pa_context_disconnect)            \
    F(pa_context_get_state)             \
    F(pa_context_set_state_callback)    \
    F(pa_context_load_cookie_from_file) \
    F(pa_stream_new_with_proplist)      \
    F(pa_stream_unref)                  \
    F(pa_stream_set_state_callback)     \
    F(pa_stream_connect_playback)       \
    F(pa_stream_write)                  \
    F(pa_stream_drain)                  \
    F(pa_stream_disconnect)             \
    F(pa_stream_get_state)              \
    F(pa_operation_unref)
#define DAKTYLO_SNDFILE_FUNCTIONS(F) F(sf_open) F(sf_readf_short) F(sf_close)
#define DAKTYLO_DECLARE(name) decltype(&::name) name = nullptr;
#define DAKTYLO_FIND(name) find(name, #name)&&

struct Libraries {
    DAKTYLO_PULSE_FUNCTIONS(DAKTYLO_DECLARE)
    DAKTYLO_SNDFILE_FUNCTIONS(DAKTYLO_DECLARE)

    bool load() {
        void* library = nullptr;
        const auto find = [&library](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr || !(DAKTYLO_PULSE_FUNCTIONS(DAKTYLO_FIND) true)) return false;
        library = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr && (DAKTYLO_SNDFILE_FUNCTIONS(DAKTYLO_FIND) true);
    }
};

#undef DAKTYLO_FIND
#undef DAKTYLO_DECLARE

// The bell of the freedesktop sound theme, where the theme is installed.
std::string bellFile() {
    for (const char* name : {"bell.oga", "bell.ogg", "bell.wav"}) {
        const QString path = QStandardPaths::locate(
            QStandardPaths::GenericDataLocation,
            QStringLiteral("sounds/freedesktop/stereo/") + QLatin1String(name));
        if (!path.isEmpty()) return QFile::encodeName(path).toStdString();
    }
    return {};
}

// The bell as samples, read once: each bell is then only sent.
struct Bell {
    pa_sample_spec spec{};
    std::vector<std::int16_t> samples;

    bool read(const Libraries& libraries, const std::string& path) {
        SF_INFO info{};
        SNDFILE* file = libraries.sf_open(path.c_str(), SFM_READ, &info);
        if (file == nullptr) return false;
        if (info.channels >= 1 && info.channels <= static_cast<int>(PA_CHANNELS_MAX) &&
            info.samplerate > 0 && info.frames > 0 && info.frames <= kLongestBellFrames) {
            samples.resize(static_cast<std::size_t>(info.frames * info.channels));
            const sf_count_t frames = libraries.sf_readf_short(file, samples.data(), info.frames);
            samples.resize(
                static_cast<std::size_t>(std::max<sf_count_t>(frames, 0) * info.channels));
            spec = {PA_SAMPLE_S16NE, static_cast<std::uint32_t>(info.samplerate),
                    static_cast<std::uint8_t>(info.channels)};
        }
        libraries.sf_close(file);
        return !samples.empty();
    }
};

// The session's files as the client library finds them.
class DiskFiles : public SessionFiles {
public:
    std::optional<std::string> read(const std::string& path) const override {
        // Not blocking on a pipe or a device in a file's place: only a
        // file's text is read.
        const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (file < 0) return std::nullopt;
        struct stat info {};
        std::optional<std::string> text;
        if (fstat(file, &info) == 0 && S_ISREG(info.st_mode)) {
            constexpr std::size_t kMost = 64 * 1024;
            std::string contents(kMost, '\0');
            const ssize_t length = ::read(file, contents.data(), contents.size());
            if (length >= 0) {
                contents.resize(static_cast<std::size_t>(length));
                text = std::move(contents);
            }
        }
        close(file);
        return text;
    }

    std::vector<std::string> names(const std::string& folder) const override {
        std::vector<std::string> found;
        DIR* entries = opendir(folder.c_str());
        if (entries == nullptr) return found;
        while (const dirent* entry = readdir(entries)) found.emplace_back(entry->d_name);
        closedir(entries);
        return found;
    }

    bool exists(const std::string& path) const override { return access(path.c_str(), F_OK) == 0; }

    bool linksToPrivateFolder(const std::string& path) const override {
        std::array<char, 4096> target{};
        const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
        if (length <= 0 || target[0] != '/') return false;
        struct stat info {};
        return lstat(target.data(), &info) == 0 && S_ISDIR(info.st_mode) &&
               info.st_uid == getuid() && (info.st_mode & 0777) == 0700;
    }
};

// What the client library reads of the session, read on the sound's thread
// (nothing in the program changes the environment).
SoundSession thisSession() {
    SoundSession session;
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DISPLAY", "PULSE_SERVER", "PULSE_COOKIE",
          "PULSE_CLIENTCONFIG", "PULSE_CONFIG_PATH", "PULSE_RUNTIME_PATH"})
        if (const char* value = std::getenv(name)) session.environment.emplace(name, value);
    if (!session.environment.contains("HOME")) {
        passwd entry{};
        passwd* found = nullptr;
        std::array<char, 4096> buffer{};
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr)
            session.accountHome = found->pw_dir;
    }
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0) session.hostName = host.data();
    return session;
}

// How the sound's thread stands, as the window's thread sees it.
enum class State { Unprepared, Starting, Connecting, Ready, Away, Failed };

// What the window's thread and the sound's thread share. The window's
// thread holds the lock only to read and set these, never while anything
// waits on the server, so that no key waits on the sound.
struct Line {
    std::mutex mutex;
    std::condition_variable ended;
    State state = State::Unprepared;
    // A bell wanted and not yet asked of the server.
    bool wanted = false;
    bool stopping = false;
    bool finished = false;
    // Since when a bell asked of the server waits for its answer.
    std::optional<Clock::time_point> askedSince;
    // The sound thread's loop, to wake it; there while the loop is.
    pa_mainloop* loop = nullptr;
    decltype(&::pa_mainloop_wakeup) wakeup = nullptr;

    void wake() {
        if (loop != nullptr) wakeup(loop);
    }
};

// The sound's thread: the connection to the server and every bell, driven
// by libpulse's own loop on this thread. Nothing here blocks on the server:
// a server that hangs leaves a bell unanswered, one that goes away ends the
// connection, and either way the window's thread rings the X bell.
class SoundThread {
public:
    explicit SoundThread(Line& line) : m_line(line) {}

    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;

    ~SoundThread() {
        if (m_context != nullptr) {
            m_pulse.pa_context_disconnect(m_context);
            m_pulse.pa_context_unref(m_context);
        }
        if (m_loop != nullptr) {
            {
                const std::lock_guard lock(m_line.mutex);
                m_line.loop = nullptr;
            }
            m_pulse.pa_mainloop_free(m_loop);
        }
        if (m_cookie >= 0) close(m_cookie);
    }

    void run() {
        if (!start()) return;
        for (;;) {
            bool ringNow = false;
            {
                const std::lock_guard lock(m_line.mutex);
                if (m_line.stopping) return;
                if (m_line.wanted && m_line.state == State::Ready && m_asking == nullptr) {
                    m_line.wanted = false;
                    ringNow = m_sounding.size() < kMostBells;
                }
            }
            if (m_ended) dropConnection();
            if (m_context == nullptr && Clock::now() >= m_nextTry) connect();
            if (m_ended) continue;
            if (ringNow) ring();

            int timeout = -1;
            if (m_context == nullptr) {
                const auto wait =
                    std::chrono::ceil<std::chrono::microseconds>(m_nextTry - Clock::now());
                timeout = static_cast<int>(std::max<std::int64_t>(wait.count(), 0));
            }
            if (m_pulse.pa_mainloop_prepare(m_loop, timeout) < 0 ||
                m_pulse.pa_mainloop_poll(m_loop) < 0 || m_pulse.pa_mainloop_dispatch(m_loop) < 0)
                return;
        }
    }

private:
    bool start() {
        if (!m_pulse.load()) return false;
        const std::string path = bellFile();
        if (path.empty() || !m_bell.read(m_pulse, path)) return false;
        m_path = path;
        m_loop = m_pulse.pa_mainloop_new();
        if (m_loop == nullptr) return false;
        const std::lock_guard lock(m_line.mutex);
        m_line.wakeup = m_pulse.pa_mainloop_wakeup;
        m_line.loop = m_loop;
        m_line.state = State::Away;
        return true;
    }

    void setState(State state) {
        const std::lock_guard lock(m_line.mutex);
        m_line.state = state;
        if (state != State::Ready) {
            m_line.askedSince.reset();
            m_line.wanted = false;
        }
    }

    // A cookie the client library fills and reads in memory, as it would a
    // file it makes in the home.
    std::string cookieInMemory() {
        if (m_cookie < 0) m_cookie = memfd_create("sound-server-cookie", MFD_CLOEXEC);
        return m_cookie < 0 ? std::string() : "/proc/self/fd/" + std::to_string(m_cookie);
    }

    // One try, with what the session provides as it is now: a cookie or a
    // server may have come since the last.
    void connect() {
        const SoundClientSetup setup = decideSoundClientSetup(thisSession(), DiskFiles());
        pa_proplist* properties = m_pulse.pa_proplist_new();
        m_pulse.pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "daktylo");
        m_pulse.pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "internal.daktylo.Daktylo");
        m_context = m_pulse.pa_context_new_with_proplist(m_pulse.pa_mainloop_get_api(m_loop),
                                                         nullptr, properties);
        m_pulse.pa_proplist_free(properties);
        if (m_context == nullptr) {
            m_ended = true;
            return;
        }
        if (setup.cookieInMemory) {
            const std::string cookie = cookieInMemory();
            if (!cookie.empty())
                m_pulse.pa_context_load_cookie_from_file(m_context, cookie.c_str());
        }
        m_pulse.pa_context_set_state_callback(m_context, &SoundThread::contextChanged, this);
        setState(State::Connecting);
        // The session's servers are looked for as libpulse looks for them,
        // which may start the user's server where the session asks for
        // that, as any program's start would; a server looked for again is
        // not started by the tutor, nor is one of the servers it chose.
        const bool ours = !setup.servers.empty();
        const bool again = m_tried;
        m_tried = true;
        if (m_pulse.pa_context_connect(m_context, ours ? setup.servers.c_str() : nullptr,
                                       ours || again ? PA_CONTEXT_NOAUTOSPAWN : PA_CONTEXT_NOFLAGS,
                                       nullptr) < 0)
            m_ended = true;
    }

    // The connection ended (the server went away, or could not play): the
    // server is tried again after a while.
    void dropConnection() {
        m_ended = false;
        if (m_context != nullptr) {
            m_pulse.pa_context_set_state_callback(m_context, nullptr, nullptr);
            m_pulse.pa_context_disconnect(m_context);
            m_pulse.pa_context_unref(m_context);
            m_context = nullptr;
        }
        setState(State::Away);
        m_nextTry = Clock::now() + m_wait;
        m_wait = std::min<Clock::duration>(m_wait * 2, kLongestWait);
    }

    static void contextChanged(pa_context* context, void* data) {
        auto* self = static_cast<SoundThread*>(data);
        switch (self->m_pulse.pa_context_get_state(context)) {
            case PA_CONTEXT_READY:
                self->setState(State::Ready);
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                self->m_ended = true;
                self->setState(State::Away);
                break;
            default:
                break;
        }
    }

    // One bell: a stream of its own, which ends when it has been played.
    void ring() {
        pa_proplist* properties = m_pulse.pa_proplist_new();
        m_pulse.pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
        m_pulse.pa_proplist_sets(properties, PA_PROP_EVENT_ID, "bell");
        m_pulse.pa_proplist_sets(properties, PA_PROP_EVENT_DESCRIPTION, "Λάθος πλήκτρο");
        m_pulse.pa_proplist_sets(properties, PA_PROP_MEDIA_FILENAME, m_path.c_str());
        pa_stream* stream = m_pulse.pa_stream_new_with_proplist(m_context, "Λάθος πλήκτρο",
                                                                &m_bell.spec, nullptr, properties);
        m_pulse.pa_proplist_free(properties);
        if (stream == nullptr) {
            m_ended = true;
            return;
        }
        m_pulse.pa_stream_set_state_callback(stream, &SoundThread::streamChanged, this);
        if (m_pulse.pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr,
                                               nullptr) < 0) {
            m_pulse.pa_stream_set_state_callback(stream, nullptr, nullptr);
            m_pulse.pa_stream_unref(stream);
            m_ended = true;
            return;
        }
        m_asking = stream;
        const std::lock_guard lock(m_line.mutex);
        m_line.askedSince = Clock::now();
    }

    static void streamChanged(pa_stream* stream, void* data) {
        auto* self = static_cast<SoundThread*>(data);
        switch (self->m_pulse.pa_stream_get_state(stream)) {
            case PA_STREAM_READY:
                self->answered(stream);
                break;
            case PA_STREAM_FAILED:
                // A server that cannot play the bell is taken as gone.
                self->m_ended = true;
                [[fallthrough]];
            case PA_STREAM_TERMINATED:
                if (stream == self->m_asking) {
                    self->m_asking = nullptr;
                    const std::lock_guard lock(self->m_line.mutex);
                    self->m_line.askedSince.reset();
                }
                self->m_sounding.erase(stream);
                self->m_pulse.pa_stream_set_state_callback(stream, nullptr, nullptr);
                self->m_pulse.pa_stream_unref(stream);
                break;
            default:
                break;
        }
    }

    // The server took the bell's stream: the bell is sent whole, and the
    // stream ends once it has been played.
    void answered(pa_stream* stream) {
        if (stream != m_asking) return;
        m_asking = nullptr;
        // A server that plays is tried again soon after it goes away; one
        // that lets in but cannot play is not tried again at every bell.
        m_wait = kFirstWait;
        bool late = false;
        {
            const std::lock_guard lock(m_line.mutex);
            late = m_line.askedSince && Clock::now() - *m_line.askedSince > kLate;
            m_line.askedSince.reset();
            if (late) m_line.wanted = false;
        }
        if (!late && m_pulse.pa_stream_write(stream, m_bell.samples.data(),
                                             m_bell.samples.size() * sizeof(std::int16_t), nullptr,
                                             0, PA_SEEK_RELATIVE) == 0) {
            if (pa_operation* draining =
                    m_pulse.pa_stream_drain(stream, &SoundThread::played, this)) {
                m_pulse.pa_operation_unref(draining);
                m_sounding.insert(stream);
                return;
            }
        }
        m_pulse.pa_stream_disconnect(stream);
    }

    static void played(pa_stream* stream, int, void* data) {
        static_cast<SoundThread*>(data)->m_pulse.pa_stream_disconnect(stream);
    }

    Line& m_line;
    Libraries m_pulse;
    Bell m_bell;
    std::string m_path;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    // The connection ended or could not be made; dropped by the loop.
    bool m_ended = false;
    // The stream of the bell asked of the server, until the server answers.
    pa_stream* m_asking = nullptr;
    std::set<pa_stream*> m_sounding;
    Clock::time_point m_nextTry;
    Clock::duration m_wait = kFirstWait;
    bool m_tried = false;
    int m_cookie = -1;
};

class SoundServer {
public:
    ~SoundServer() {
        if (!m_thread.joinable()) return;
        std::unique_lock lock(m_line->mutex);
        m_line->stopping = true;
        m_line->wake();
        // A thread held up outside the loop (a server's name being looked
        // up, one started for the session) is left to the end of the
        // process; what it uses is shared with it, so it finds it intact.
        const bool ended =
            m_line->ended.wait_for(lock, kLettingGo, [this] { return m_line->finished; });
        lock.unlock();
        if (ended) {
            m_thread.join();
        } else {
            m_thread.detach();
        }
    }

    void connect() {
        {
            const std::lock_guard lock(m_line->mutex);
            if (m_line->state != State::Unprepared) return;
            m_line->state = State::Starting;
        }
        try {
            m_thread = std::thread([line = m_line] {
                {
                    SoundThread sound(*line);
                    sound.run();
                }
                const std::lock_guard lock(line->mutex);
                line->state = State::Failed;
                line->finished = true;
                line->ended.notify_all();
            });
        } catch (const std::system_error&) {
            // No thread to spare: the X bell serves.
            const std::lock_guard lock(m_line->mutex);
            m_line->state = State::Failed;
        }
    }

    // False where the bell cannot be asked for: no server, not yet, or a
    // server that has not answered the bell before this one for a moment.
    bool play() {
        Line& line = *m_line;
        const std::lock_guard lock(line.mutex);
        if (line.state != State::Ready) return false;
        if (line.askedSince && Clock::now() - *line.askedSince > kHanging) return false;
        // Keys refused while a bell is asked for make one bell more, not a
        // queue that rings on after the keys have stopped.
        line.wanted = true;
        line.wake();
        return true;
    }

private:
    std::shared_ptr<Line> m_line = std::make_shared<Line>();
    std::thread m_thread;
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
