// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include <memory>

#include "shell/frmmain.h"
#include "toolkit/Application.h"
#include "toolkit/Fonts.h"
#include "tutor/genDecls.h"

int main(int argc, char** argv) {
    const std::unique_ptr<QApplication> app = daktylo::toolkit::startApplication(argc, argv);
    if (!app) return 1;
    // The main window hides itself while a child window runs, so closing that
    // child may close the last visible window: the program ends only with
    // the main window.
    QApplication::setQuitOnLastWindowClosed(false);
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("internal.daktylo.Daktylo"));
    daktylo::toolkit::installFontSubstitutions();
    daktylo::setMainWindowRunner([] {
        daktylo::frmmain window;
        window.showModally();
    });
    daktylo::startUp();
    return 0;
}
