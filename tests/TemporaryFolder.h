// SPDX-License-Identifier: GPL-3.0-or-later
//
// A folder of the test's own under the system's temporary folder ($TMPDIR),
// with a name no other test or run can have, removed with all it holds when
// the object goes, however the test ends. Standard C++ and POSIX only: the
// core tests use it too.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace daktylo::testing {

class TemporaryFolder {
public:
    // `what` shows in the folder's name, for whoever finds one left by a
    // test that crashed.
    explicit TemporaryFolder(std::string_view what = "test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("daktylo-" + std::string(what) + "-XXXXXX"))
                .string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        }
        m_path = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace daktylo::testing
