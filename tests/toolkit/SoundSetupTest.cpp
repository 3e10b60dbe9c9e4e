// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/SoundSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using daktylo::toolkit::decideSoundClientSetup;
using daktylo::toolkit::SessionFiles;
using daktylo::toolkit::SoundClientSetup;
using daktylo::toolkit::SoundSession;

namespace {

// A session's files in memory.
class Files : public SessionFiles {
public:
    // The only file text the fake holds, keyed by full path; read() answers from it, and names()
    // and exists() derive folders from its keys, so a folder exists exactly when some file path
    // begins with it and "/".
    std::map<std::string, std::string> contents;
    // Paths that exists() reports although they hold no text, such as a ~/.pulse folder, whose
    // presence alone changes where the runtime link is looked for in kServers.
    std::set<std::string> others;        // folders and whatever else is there
    // Consulted only by linksToPrivateFolder(); a path here need not appear in contents or others,
    // and the cases list runtime links only here.
    std::set<std::string> privateLinks;  // links to a runtime folder of the user's

    // A path not in contents gives nullopt, so a missing file and an unreadable one look the same;
    // a present file with empty text gives an empty string, which the cases use for a client.conf
    // that says nothing.
    std::optional<std::string> read(const std::string& path) const override {
        const auto found = contents.find(path);
        if (found == contents.end()) return std::nullopt;
        return found->second;
    }
    // Only direct children are listed: for "/etc/pulse/client.conf.d" a key ".../10-cookie.conf"
    // gives "10-cookie.conf", while a key with another "/" after the prefix is skipped. A folder
    // with no file under it gives an empty list.
    std::vector<std::string> names(const std::string& folder) const override {
        std::vector<std::string> found;
        for (const auto& [path, text] : contents)
            if (path.starts_with(folder + "/") &&
                path.find('/', folder.size() + 1) == std::string::npos)
                found.push_back(path.substr(folder.size() + 1));
        // Not in the order of the names, as a folder may list them.
        std::reverse(found.begin(), found.end());
        return found;
    }
    // A path exists if it is a file, is listed in others, or is a folder above some file key; a
    // case can therefore make ~/.config/pulse exist just by giving a file under it.
    bool exists(const std::string& path) const override {
        return contents.contains(path) || others.contains(path) ||
               std::any_of(contents.begin(), contents.end(), [&path](const auto& file) {
                   return file.first.starts_with(path + "/");
               });
    }
    bool linksToPrivateFolder(const std::string& path) const override {
        return privateLinks.contains(path);
    }
};

using Variables = std::map<std::string, std::string>;

// Cookie text of 256 bytes; the cases treat a file holding it as a whole cookie, while the
// five-byte "short" file leads to a cookie made in memory.
const std::string kCookie(256, 'c');
// The system server socket, which leads the expected server list in every row whose setup names
// servers.
const std::string kSystem = "/var/run/pulse/native";
const std::string kUserConf = "/home/ada/.config/pulse/client.conf";
// A client.conf line naming a cookie file; no row ever gives that file, so the rows show the line
// counts by being read, whether or not the cookie exists.
const std::string kCookieLine = "cookie-file = /srv/sound/cookie\n";
// The machine of every session unless a case takes its machine-id away.
const std::string kMachineId = "/etc/machine-id";

// One row of a table: the session's environment variables and files, the expected setup, and the
// links, other paths and account home that most rows leave at their defaults.
struct Case {
    const char* what;
    Variables environment;
    std::map<std::string, std::string> files;
    SoundClientSetup expected;
    std::set<std::string> privateLinks = {};
    std::set<std::string> others = {};
    // The account's home, used when HOME is missing; a relative HOME does not fall back to it, as
    // the "relative HOME" row expects no cookie to be found.
    std::string accountHome = "/home/ada";
};

// A desktop session: its runtime folder, a home.
Variables desktop(Variables more = {}) {
    // emplace keeps any key the caller already passed, so a row can add variables while these two
    // only fill in what is missing.
    more.emplace("HOME", "/home/ada");
    more.emplace("XDG_RUNTIME_DIR", "/run/user/1000");
    return more;
}

// A bare login: a home, no runtime folder.
Variables bare(Variables more = {}) {
    // Leaves XDG_RUNTIME_DIR unset, the condition every kServers row is about.
    more.emplace("HOME", "/home/ada");
    return more;
}

// Nothing to change: no cookie made in memory and an empty server list, which the check compares
// as the empty string.
const SoundClientSetup kAsItIs{false, ""};
// A cookie made in memory, but still no servers named.
const SoundClientSetup kCookieInMemory{true, ""};

// Which cookie the session has, by where the library would look.
const Case kCookies[] = {
    {"nothing anywhere: the library would make ~/.config/pulse/cookie",
     desktop(),
     {},
     kCookieInMemory},
    {"the user's cookie", desktop(), {{"/home/ada/.config/pulse/cookie", kCookie}}, kAsItIs},
    {"a cookie file cut short, which the library would fill anew",
     desktop(),
     {{"/home/ada/.config/pulse/cookie", "short"}},
     kCookieInMemory},
    {"the cookie under XDG_CONFIG_HOME",
     desktop({{"XDG_CONFIG_HOME", "/home/ada/conf"}}),
     {{"/home/ada/conf/pulse/cookie", kCookie}},
     kAsItIs},
    {"with XDG_CONFIG_HOME elsewhere, ~/.config/pulse/cookie is not looked at",
     desktop({{"XDG_CONFIG_HOME", "/home/ada/conf"}}),
     {{"/home/ada/.config/pulse/cookie", kCookie}},
     kCookieInMemory},
    {"the old ~/.pulse-cookie", desktop(), {{"/home/ada/.pulse-cookie", kCookie}}, kAsItIs},
    {"PULSE_COOKIE, even naming no file yet",
     desktop({{"PULSE_COOKIE", "/srv/sound/cookie"}}),
     {},
     kAsItIs},
    {"an empty PULSE_COOKIE, which the library ignores",
     desktop({{"PULSE_COOKIE", ""}}),
     {},
     kCookieInMemory},
    {"no HOME: the account's home",
     {{"XDG_RUNTIME_DIR", "/run/user/1000"}},
     {{"/home/ada/.config/pulse/cookie", kCookie}},
     kAsItIs},
    {"a relative HOME is no home",
     {{"HOME", "ada"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
     {{"/home/ada/.config/pulse/cookie", kCookie}},
     kCookieInMemory},
};

// Which client.conf the library reads, and how.
const Case kClientConf[] = {
    {"cookie-file in ~/.config/pulse/client.conf", desktop(), {{kUserConf, kCookieLine}}, kAsItIs},
    {"~/.pulse/client.conf is read instead of ~/.config/pulse/client.conf",
     desktop(),
     {{"/home/ada/.pulse/client.conf", "autospawn = no\n"}, {kUserConf, kCookieLine}},
     kCookieInMemory},
    {"the file PULSE_CLIENTCONFIG names",
     desktop({{"PULSE_CLIENTCONFIG", "/srv/c.conf"}}),
     {{"/srv/c.conf", "cookie-file=/srv/sound/cookie"}},
     kAsItIs},
    {"PULSE_CLIENTCONFIG naming no file leaves no client.conf at all",
     desktop({{"PULSE_CLIENTCONFIG", "/srv/none.conf"}}),
     {{kUserConf, kCookieLine}},
     kCookieInMemory},
    {"PULSE_CONFIG_PATH in place of the home",
     desktop({{"PULSE_CONFIG_PATH", "/srv/pulse"}}),
     {{"/srv/pulse/client.conf", kCookieLine}, {"/home/ada/.pulse/client.conf", ""}},
     kAsItIs},
    {"the system's client.conf when the user has none",
     desktop(),
     {{"/etc/pulse/client.conf", kCookieLine}},
     kAsItIs},
    {"the .d folder of the file read, in the order of the names: the last word counts",
     desktop(),
     {{"/etc/pulse/client.conf", ""},
      {"/etc/pulse/client.conf.d/10-cookie.conf", kCookieLine},
      {"/etc/pulse/client.conf.d/20-none.conf", "cookie-file =\n"}},
     kCookieInMemory},
    {"the .d folder: a name later in order names the cookie",
     desktop(),
     {{"/etc/pulse/client.conf", "cookie-file =\n"},
      {"/etc/pulse/client.conf.d/20-cookie.conf", kCookieLine},
      {"/etc/pulse/client.conf.d/10-none.conf", "cookie-file =\n"}},
     kAsItIs},
    {"a file of the .d folder not ending in .conf is not read",
     desktop(),
     {{kUserConf, ""}, {kUserConf + ".d/cookie.txt", kCookieLine}},
     kCookieInMemory},
    {"lines put aside with ; and #",
     desktop(),
     {{kUserConf, "; cookie-file = /srv/sound/cookie\n  # cookie-file = /srv/sound/cookie\n"}},
     kCookieInMemory},
    {"a comment after the = is no value",
     desktop(),
     {{kUserConf, "cookie-file = ; to come\n"}},
     kCookieInMemory},
    {"a line the library does not know ends its reading of the file",
     desktop(),
     {{kUserConf, "colour = blue\n" + kCookieLine}},
     kCookieInMemory},
    {"so does a value it cannot read",
     desktop(),
     {{kUserConf, "autospawn = perhaps\n" + kCookieLine}},
     kCookieInMemory},
    {"and a line without =",
     desktop(),
     {{kUserConf, "cookie-file\n" + kCookieLine}},
     kCookieInMemory},
    {"what came before such a line counts",
     desktop(),
     {{kUserConf, kCookieLine + "colour = blue\n"}},
     kAsItIs},
    {"section headers mean nothing", desktop(), {{kUserConf, "[client]\n" + kCookieLine}}, kAsItIs},
    {"but for the one of properties, which client.conf may not have",
     desktop(),
     {{kUserConf, "[Properties]\n" + kCookieLine}},
     kCookieInMemory},
    {"and a header without its end",
     desktop(),
     {{kUserConf, "[client\n" + kCookieLine}},
     kCookieInMemory},
    {"a file included, beside the one that includes it",
     desktop(),
     {{kUserConf, ".include sound.conf\n"}, {"/home/ada/.config/pulse/sound.conf", kCookieLine}},
     kAsItIs},
    {"a file included that stops its reading stops the including file's",
     desktop(),
     {{kUserConf, ".include sound.conf\n" + kCookieLine},
      {"/home/ada/.config/pulse/sound.conf", "colour = blue\n"}},
     kCookieInMemory},
    {"a file that includes itself",
     desktop(),
     {{kUserConf, ".include client.conf\n"}},
     kCookieInMemory},
};

// Where the library looks for a server without XDG_RUNTIME_DIR.
const Case kServers[] = {
    {"no runtime folder: the search without the user's folder, which it would link",
     bare(),
     {{kMachineId, "m1\n"}},
     {true, kSystem}},
    {"the user's runtime link, which the library takes as it is",
     bare(),
     {{kMachineId, "m1\n"}},
     kCookieInMemory,
     {"/home/ada/.config/pulse/m1-runtime"}},
    {"a runtime link of another machine",
     bare(),
     {{kMachineId, "m1\n"}},
     {true, kSystem},
     {"/home/ada/.config/pulse/m2-runtime"}},
    {"the runtime link in ~/.pulse where that folder is",
     bare(),
     {{kMachineId, "m1\n"}},
     kCookieInMemory,
     {"/home/ada/.pulse/m1-runtime"},
     {"/home/ada/.pulse"}},
    {"where ~/.pulse is, a link in ~/.config/pulse is not looked at",
     bare(),
     {{kMachineId, "m1\n"}},
     {true, kSystem},
     {"/home/ada/.config/pulse/m1-runtime"},
     {"/home/ada/.pulse"}},
    {"no machine-id: the host's name",
     bare(),
     {},
     kCookieInMemory,
     {"/home/ada/.config/pulse/studio-runtime"}},
    {"an empty machine-id: the host's name",
     bare(),
     {{kMachineId, "\n"}},
     kCookieInMemory,
     {"/home/ada/.config/pulse/studio-runtime"}},
    {"PULSE_SERVER, which the library alone tries",
     bare({{"PULSE_SERVER", "tcp:sound:4713"}}),
     {},
     kCookieInMemory},
    {"default-server in client.conf",
     bare(),
     {{kUserConf, "default-server = tcp:sound\n"}},
     kCookieInMemory},
    {"an empty default-server names none",
     bare(),
     {{kUserConf, "default-server =\n"}},
     {true, kSystem}},
    {"PULSE_RUNTIME_PATH", bare({{"PULSE_RUNTIME_PATH", "/srv/run"}}), {}, kCookieInMemory},
    {"the local machine over TCP and the display's host, as client.conf asks",
     bare({{"DISPLAY", "studio:0"}}),
     {{kUserConf, "auto-connect-localhost = yes\nauto-connect-display = 1\n"}},
     {true, kSystem + " tcp4:127.0.0.1 tcp6:[::1] studio"}},
    {"a local display has no host to try",
     bare({{"DISPLAY", ":0"}}),
     {{kUserConf, "auto-connect-display = on\n"}},
     {true, kSystem}},
    {"a server and a cookie in client.conf: all as it is",
     bare(),
     {{kUserConf, "default-server = tcp:127.0.0.1:4713\n" + kCookieLine}},
     kAsItIs},
};

// Runs one row: fills the fake from it, builds a session from the row's environment and account
// home, decides the setup and compares both of its fields; SCOPED_TRACE puts the row's description
// on any failure.
void check(const Case& row) {
    SCOPED_TRACE(row.what);
    Files files;
    files.contents = row.files;
    files.privateLinks = row.privateLinks;
    files.others = row.others;
    // "studio" is the host name the machine-id rows expect in "studio-runtime" when
    // /etc/machine-id is missing or holds only a newline.
    const SoundSession session{row.environment, row.accountHome, "studio"};
    const SoundClientSetup setup = decideSoundClientSetup(session, files);
    EXPECT_EQ(setup.cookieInMemory, row.expected.cookieInMemory);
    EXPECT_EQ(setup.servers, row.expected.servers);
}

}  // namespace

// Each row is checked with EXPECT, so a failing row does not hide the rows after it.
TEST(SoundSetup, CookieMadeInMemoryOnlyWhereNoneExists) {
    for (const Case& row : kCookies) check(row);
}

// The rows trace which client.conf is chosen, its .d folder taken in name order with the last
// setting winning, comment and header rules, and that an unknown key, an unreadable value or a
// line without = stops the file while earlier settings stand.
TEST(SoundSetup, ClientConfReadAsTheClientLibraryReadsIt) {
    for (const Case& row : kClientConf) check(row);
}

// A non-empty server list appears only in rows without a runtime folder, and stays empty wherever
// PULSE_SERVER, a default-server, PULSE_RUNTIME_PATH or a matching private runtime link is
// present, as the rows expect.
TEST(SoundSetup, ServersNamedOnlyWhereTheSearchWouldLinkARuntimeFolder) {
    for (const Case& row : kServers) check(row);
}
