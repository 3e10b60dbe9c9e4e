// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "TemporaryFolder.h"
#include "toolkit/Fonts.h"
#include "tutor/genDecls.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session's runtime folder Qt makes one under $TMPDIR and
    // leaves it there: the tests give it one of their own, removed at the end.
    std::optional<daktylo::testing::TemporaryFolder> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace("runtime");
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime->path().string()));
    }
    // The lessons come from the program's folder alone (build/bin, or the
    // test's own), never from a course the machine's user or system holds.
    daktylo::overrideSharedFoldersForTesting(std::vector<std::filesystem::path>{});
    QLocale::setDefault(QLocale(QLocale::Greek, QLocale::Greece));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    daktylo::toolkit::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
