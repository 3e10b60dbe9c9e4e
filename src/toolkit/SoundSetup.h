// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the sound server's client library (libpulse) is given when the tutor
// connects, decided from what the session provides: its environment, its
// client.conf and the files in the user's folders. Whatever the session
// names (a server, a cookie, a runtime folder) the library uses as it would
// for any program, and nothing is added. Only where the library would write
// in the home is it given something instead: a cookie made in memory where
// no cookie exists anywhere, the servers to try where it would link a
// runtime folder from the home. Both are handed to the one connection, never
// through the process's environment.
//
// Plain C++ without Qt: the sound thread asks it before each connection
// (a cookie or a server may come or go while the tutor runs), and its test
// asks it of sessions made up in memory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace daktylo::toolkit {

// The files the client library would look at, to read only.
class SessionFiles {
public:
    virtual ~SessionFiles() = default;
    // The contents of a file, or nothing where it cannot be read.
    virtual std::optional<std::string> read(const std::string& path) const = 0;
    // The names of a folder's entries, in any order; none where it cannot be read.
    virtual std::vector<std::string> names(const std::string& folder) const = 0;
    // Whether anything, of any kind, is at this path.
    virtual bool exists(const std::string& path) const = 0;
    // Whether path is a symbolic link to an absolute path that is a folder
    // of this user's, open to it alone: a runtime folder's link the client
    // library takes as it is, where it would replace any other.
    virtual bool linksToPrivateFolder(const std::string& path) const = 0;
};

struct SoundSession {
    // The variables set in the environment, empty ones included.
    std::map<std::string, std::string> environment;
    // The home of the user's account, for when HOME is not set.
    std::string accountHome;
    // The machine's name, for a machine without a machine-id file.
    std::string hostName;
};

struct SoundClientSetup {
    // The client library gets a cookie made in memory: no cookie exists
    // anywhere, and it would make one in the home.
    bool cookieInMemory = false;
    // The servers to try, in the client library's notation, in place of its
    // own search, which would link a runtime folder from the home; empty for
    // its own search.
    std::string servers;

    bool operator==(const SoundClientSetup&) const = default;
};

SoundClientSetup decideSoundClientSetup(const SoundSession& session, const SessionFiles& files);

}  // namespace daktylo::toolkit
