// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/LessonPlaces.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "tutor/genDecls.h"

namespace daktylo {

namespace {

// Set only through the testing hooks. While either one is set, lessonFolders() builds its list
// from them instead of from the cached lookup.
std::optional<std::filesystem::path> g_folderOverride;
std::optional<std::vector<std::filesystem::path>> g_sharedOverride;

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// An absolute folder of a variable, with daktylo under it; empty otherwise.
std::filesystem::path lessonsUnder(std::string_view folder) {
    // Empty or relative folders give nothing. Trailing slashes are trimmed, but a lone "/" is
    // kept: "/usr/share//" gives "/usr/share/daktylo" and "/" gives "/daktylo".
    if (folder.empty() || folder.front() != '/') return {};
    while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
    std::string path(folder);
    if (path.size() > 1) path += '/';
    path += "daktylo";
    return path;
}

}  // namespace

std::filesystem::path programFolder() {
    if (g_folderOverride) return *g_folderOverride;
    // Looked up once: the executable of a running program stays where it is.
    static const std::filesystem::path folder = [] {
        std::error_code error;
        const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
        // Without /proc the link cannot be read, which gives an empty folder, so the program's own
        // folder is simply left out of the search.
        if (error || !executable.is_absolute()) return std::filesystem::path();
        return executable.parent_path();
    }();
    return folder;
}

void overrideProgramFolderForTesting(std::optional<std::filesystem::path> folder) {
    g_folderOverride = std::move(folder);
}

void overrideSharedFoldersForTesting(std::optional<std::vector<std::filesystem::path>> folders) {
    g_sharedOverride = std::move(folders);
}

LessonEnvironment lessonEnvironment() {
    return {variable("HOME"), variable("XDG_DATA_HOME"), variable("XDG_DATA_DIRS")};
}

std::filesystem::path userLessonFolder(const LessonEnvironment& environment) {
    // A relative $XDG_DATA_HOME counts as unset, as the base-directory rules say.
    if (auto folder = lessonsUnder(environment.dataHome); !folder.empty()) return folder;
    // A relative $HOME also gives nothing, because lessonsUnder rejects the joined path for not
    // starting with '/'.
    if (environment.home.empty()) return {};
    return lessonsUnder(environment.home + "/.local/share");
}

std::vector<std::filesystem::path> sharedLessonFolders(const LessonEnvironment& environment) {
    std::vector<std::filesystem::path> folders;
    if (auto user = userLessonFolder(environment); !user.empty()) folders.push_back(user);
    const std::string dirs = environment.dataDirs.empty()
                                 ? std::string("/usr/local/share:/usr/share")
                                 : environment.dataDirs;
    // The bound is <= so that the entry after the last colon is visited too. Empty entries such as
    // those in "/a::/b" or a trailing ":" are dropped by lessonsUnder, so "/a::/b" gives
    // /a/daktylo and /b/daktylo.
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (auto folder = lessonsUnder(std::string_view(dirs).substr(start, end - start));
            !folder.empty()) {
            folders.push_back(folder);
        }
        start = end + 1;
    }
    return folders;
}

std::vector<std::filesystem::path> lessonFolders(const LessonEnvironment& environment,
                                                 const std::filesystem::path& programFolder) {
    std::vector<std::filesystem::path> folders = sharedLessonFolders(environment);
    if (!programFolder.empty()) folders.push_back(programFolder);
    // A folder named twice is looked in once, at its first place.
    std::vector<std::filesystem::path> once;
    once.reserve(folders.size());
    for (auto& folder : folders) {
        // Paths are compared as text, not resolved, so "/a/daktylo" and "/a//daktylo" both stay in
        // the list.
        const auto same = [&](const auto& f) { return f.native() == folder.native(); };
        if (std::none_of(once.begin(), once.end(), same)) once.push_back(std::move(folder));
    }
    return once;
}

std::vector<std::filesystem::path> lessonFolders() {
    const std::filesystem::path program = programFolder();
    // With an override in place the list is neither cached nor deduplicated. An empty
    // program-folder override with no shared override gives an empty list.
    if (g_sharedOverride || g_folderOverride) {
        std::vector<std::filesystem::path> folders =
            g_sharedOverride.value_or(std::vector<std::filesystem::path>{});
        if (!program.empty()) folders.push_back(program);
        return folders;
    }
    // Looked up once, like the program's folder: nothing changes the
    // variables of the running tutor.
    static const std::vector<std::filesystem::path> folders =
        lessonFolders(lessonEnvironment(), program);
    return folders;
}

bool holdsLessonFile(const std::filesystem::path& file) {
    struct stat info {};
    // lstat: a link that leads nowhere is still something the teacher put there.
    if (::lstat(file.c_str(), &info) == 0) return true;
    // A missing entry or a non-folder on the way means nothing is there. Any other error, such as
    // EACCES on a folder on the way, counts as holding the file.
    return errno != ENOENT && errno != ENOTDIR;
}

LessonSearch findLessonFile(std::string_view name,
                            const std::vector<std::filesystem::path>& folders) {
    LessonSearch search;
    // `looked` collects every path tried up to and including the one found, so it lists all of
    // them when none holds the file.
    for (const auto& folder : folders) {
        search.looked.push_back(folder / name);
        if (holdsLessonFile(search.looked.back())) {
            search.file = search.looked.back();
            break;
        }
    }
    return search;
}

const char* lessonFileName(std::int16_t language) {
    return isGreek(language) ? "velkano.dat" : "velkanox.dat";
}

}  // namespace daktylo
