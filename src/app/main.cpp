// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "practice/PracticeWindow.h"
#include "toolkit/Toolkit.h"
#include "tutor/genDecls.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    daktylo::toolkit::installFontSubstitutions();
    // Until the main window exists, start straight on the Greek practice window.
    daktylo::setMainWindowRunner([] {
        daktylo::PracticeWindow window(daktylo::PracticeLayout::Greek, daktylo::tutor());
        daktylo::toolkit::showModal(&window);
    });
    daktylo::startUp();
    return 0;
}
