// SPDX-License-Identifier: GPL-3.0-or-later
//
// loadLanguage() shows nothing; the windows that run it tell the learner when
// the lesson file could not be read, so that an empty practice window is not
// a mystery.
#pragma once

#include <QString>

#include "tutor/genDecls.h"

class QWidget;

namespace daktylo {

// The learner's sentence for an outcome: which file, where it was looked
// for, and that the program goes on without exercises. Empty for None.
QString lessonProblemText(const LoadOutcome& outcome);

// One message "Πληροφορία" when the last loading had a problem.
void tellAboutLessonProblem(QWidget* parent);

}  // namespace daktylo
