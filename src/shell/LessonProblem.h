// SPDX-License-Identifier: GPL-3.0-or-later
//
// loadLanguage() shows nothing; the windows that run it tell the learner when
// the lesson file could not be read or gave no exercise to practise, so that
// an empty practice window is not a mystery.
#pragma once

#include <QString>

#include "tutor/genDecls.h"

class QWidget;

namespace daktylo {

// The learner's sentence for an outcome: which file, where it was looked
// for, and that the program goes on without exercises. Empty for None.
QString lessonProblemText(const LoadOutcome& outcome);

// The learner's sentence for a file that was read but gave nothing to
// practise: which file, where, and the command that lists what is wrong.
QString emptyCourseText(const LoadOutcome& outcome);

// One message "Πληροφορία" when the last loading had a problem or left
// nothing to practise.
void tellAboutLessonProblem(QWidget* parent);

}  // namespace daktylo
