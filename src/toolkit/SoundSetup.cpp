// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/SoundSetup.h"

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

// The places and rules below are those of libpulse 16 as Debian builds it
// (the same in 17): where it looks for client.conf and how it reads it,
// where it looks for a cookie and where it would make one, and how it finds
// the user's runtime folder without XDG_RUNTIME_DIR. It reads no settings
// from the X server's root window there.

namespace daktylo::toolkit {

namespace {

// A cookie file shorter than this the library fills with a new cookie.
constexpr std::size_t kCookieLength = 256;
// Where Debian's library looks for the system-wide server.
constexpr std::string_view kSystemServer = "/var/run/pulse/native";
// How deep ".include" lines are followed (the library has no limit).
constexpr int kIncludeDepth = 8;

const std::string* variable(const SoundSession& session, const std::string& name) {
    const auto found = session.environment.find(name);
    return found == session.environment.end() ? nullptr : &found->second;
}

bool isSetAndNotEmpty(const SoundSession& session, const std::string& name) {
    const std::string* value = variable(session, name);
    return value != nullptr && !value->empty();
}

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

std::string_view strip(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::string> homeOf(const SoundSession& session) {
    const std::string* home = variable(session, "HOME");
    std::string found = home != nullptr ? *home : session.accountHome;
    if (!isAbsolute(found)) return std::nullopt;
    return found;
}

// The user's folder of the library's files: $XDG_CONFIG_HOME/pulse, else
// ~/.config/pulse.
std::optional<std::string> configFolder(const SoundSession& session,
                                        const std::optional<std::string>& home) {
    if (isSetAndNotEmpty(session, "XDG_CONFIG_HOME"))
        return *variable(session, "XDG_CONFIG_HOME") + "/pulse";
    if (!home) return std::nullopt;
    return *home + "/.config/pulse";
}

// What client.conf sets, of what matters here.
struct ClientConf {
    std::string defaultServer;
    std::string cookieFile;
    bool autoConnectLocalhost = false;
    bool autoConnectDisplay = false;
};

std::optional<bool> boolean(std::string_view value) {
    const std::string text(value);
    for (const char* yes : {"1", "y", "t", "yes", "true", "on"})
        if (strcasecmp(text.c_str(), yes) == 0) return true;
    for (const char* no : {"0", "n", "f", "no", "false", "off"})
        if (strcasecmp(text.c_str(), no) == 0) return false;
    return std::nullopt;
}

bool isNumber(std::string_view value) {
    const std::string text(value);
    char* end = nullptr;
    errno = 0;
    std::strtoul(text.c_str(), &end, 0);
    return !text.empty() && *end == '\0' && errno == 0;
}

// One setting; false for one the library does not know or cannot read.
bool assign(ClientConf& conf, std::string_view key, std::string_view value) {
    if (key == "default-server") {
        conf.defaultServer = value;
    } else if (key == "cookie-file") {
        conf.cookieFile = value;
    } else if (key == "auto-connect-localhost" || key == "auto-connect-display") {
        const std::optional<bool> on = boolean(value);
        if (!on) return false;
        (key == "auto-connect-localhost" ? conf.autoConnectLocalhost : conf.autoConnectDisplay) =
            *on;
    } else if (key == "autospawn" || key == "disable-shm" || key == "enable-shm" ||
               key == "enable-memfd") {
        return boolean(value).has_value();
    } else if (key == "shm-size-bytes") {
        return isNumber(value);
    } else {
        return key == "daemon-binary" || key == "extra-arguments" || key == "default-sink" ||
               key == "default-source" || key == "default-dbus-server";
    }
    return true;
}

// Reads one file as the library does: a line it cannot take stops the
// reading of that file (and of a file that includes it), what came before
// it counts. A file that is not there is no fault.
bool readConf(const std::string& path, const SessionFiles& files, ClientConf& conf, int depth) {
    const std::optional<std::string> text = files.read(path);
    if (!text) return true;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));

        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        line = line.substr(0, line.find_first_of("#;"));
        if (line.empty()) continue;
        if (line.starts_with(".include ")) {
            std::string included(strip(line.substr(9)));
            if (!isAbsolute(included) && path.find('/') != std::string::npos)
                included = path.substr(0, path.rfind('/')) + "/" + included;
            if (depth >= kIncludeDepth || !readConf(included, files, conf, depth + 1)) return false;
            continue;
        }
        if (line.front() == '[') {
            // Sections mean nothing to client.conf, but for the one of
            // properties, which it may not have.
            if (line.back() != ']' || line == "[Properties]") return false;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos ||
            !assign(conf, strip(line.substr(0, equals)), strip(line.substr(equals + 1))))
            return false;
    }
    return true;
}

// The one client.conf the library reads: the file PULSE_CLIENTCONFIG names
// (and no other, even where it cannot be read), else the user's, else the
// system's; then the files of its ".d" folder, in the order of their names.
ClientConf readClientConf(const SoundSession& session, const SessionFiles& files,
                          const std::optional<std::string>& home) {
    std::vector<std::string> candidates;
    if (const std::string* named = variable(session, "PULSE_CLIENTCONFIG")) {
        candidates = {*named};
    } else {
        if (const std::string* folder = variable(session, "PULSE_CONFIG_PATH")) {
            candidates.push_back(*folder + "/client.conf");
        } else if (home) {
            candidates.push_back(*home + "/.pulse/client.conf");
            candidates.push_back(*home + "/.config/pulse/client.conf");
        }
        candidates.emplace_back("/etc/pulse/client.conf");
    }
    ClientConf conf;
    const auto chosen =
        std::find_if(candidates.begin(), candidates.end(),
                     [&files](const std::string& path) { return files.read(path).has_value(); });
    if (chosen == candidates.end()) return conf;
    readConf(*chosen, files, conf, 0);
    std::vector<std::string> parts = files.names(*chosen + ".d");
    std::sort(parts.begin(), parts.end());
    for (const std::string& part : parts)
        if (part.ends_with(".conf")) readConf(*chosen + ".d/" + part, files, conf, 0);
    return conf;
}

bool holdsCookie(const SessionFiles& files, const std::string& path) {
    const std::optional<std::string> cookie = files.read(path);
    return cookie && cookie->size() >= kCookieLength;
}

// The machine's name for the library: the first line of the first
// machine-id file there is, else the host's name.
std::string machineId(const SoundSession& session, const SessionFiles& files) {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        const std::optional<std::string> text = files.read(path);
        if (!text) continue;
        const std::string id(
            strip(std::string_view(*text).substr(0, std::min(text->find('\n'), std::size_t{32}))));
        if (!id.empty()) return id;
        break;
    }
    return session.hostName;
}

// Without XDG_RUNTIME_DIR the library looks for the user's server through
// the link <its folder>/<machine>-runtime, and makes the folder, the link
// and a folder in /tmp where the link is missing or does not lead to a
// folder of the user's.
bool runtimeLinkUsable(const SoundSession& session, const SessionFiles& files,
                       const std::optional<std::string>& home,
                       const std::optional<std::string>& config) {
    std::optional<std::string> folder = config;
    if (home && files.exists(*home + "/.pulse")) folder = *home + "/.pulse";
    const std::string machine = machineId(session, files);
    return folder && !machine.empty() &&
           files.linksToPrivateFolder(*folder + "/" + machine + "-runtime");
}

// The rest of the library's own search, without the user's runtime folder.
std::string serversBesideRuntimeFolder(const SoundSession& session, const ClientConf& conf) {
    std::string servers(kSystemServer);
    if (conf.autoConnectLocalhost) servers += " tcp4:127.0.0.1 tcp6:[::1]";
    const std::string* display = variable(session, "DISPLAY");
    if (conf.autoConnectDisplay && display != nullptr) {
        const std::string host = display->substr(0, display->find(':'));
        if (!host.empty()) servers += " " + host;
    }
    return servers;
}

}  // namespace

SoundClientSetup decideSoundClientSetup(const SoundSession& session, const SessionFiles& files) {
    const std::optional<std::string> home = homeOf(session);
    const std::optional<std::string> config = configFolder(session, home);
    const ClientConf conf = readClientConf(session, files, home);

    SoundClientSetup setup;
    // The library's own order: PULSE_COOKIE, client.conf, then the user's
    // cookie files; it makes the first of these where none holds a cookie.
    const bool sessionCookie = isSetAndNotEmpty(session, "PULSE_COOKIE") ||
                               !conf.cookieFile.empty() ||
                               (config && holdsCookie(files, *config + "/cookie")) ||
                               (home && holdsCookie(files, *home + "/.pulse-cookie"));
    setup.cookieInMemory = !sessionCookie;

    // A server named anywhere is the only one tried; a runtime folder named
    // is the one looked in.
    const bool serverNamed =
        variable(session, "PULSE_SERVER") != nullptr || !conf.defaultServer.empty();
    const bool runtimeNamed = variable(session, "PULSE_RUNTIME_PATH") != nullptr ||
                              variable(session, "XDG_RUNTIME_DIR") != nullptr;
    if (!serverNamed && !runtimeNamed && !runtimeLinkUsable(session, files, home, config))
        setup.servers = serversBesideRuntimeFolder(session, conf);
    return setup;
}

}  // namespace daktylo::toolkit
