// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Sound.h"

#include <QApplication>

namespace daktylo::toolkit {

namespace {

int g_beeps = 0;

}  // namespace

void beep() {
    ++g_beeps;
    QApplication::beep();
}

int beepCount() { return g_beeps; }

}  // namespace daktylo::toolkit
