// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LessonProblem.h"

#include <QFile>
#include <QFileInfo>

#include "toolkit/Toolkit.h"

namespace daktylo {

QString lessonProblemText(const LoadOutcome& outcome) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(outcome.path));
    const QString name = QFileInfo(path).fileName();
    QString what;
    switch (outcome.problem) {
        case LoadProblem::None:
            return {};
        case LoadProblem::Missing:
            what = QStringLiteral("Δεν βρέθηκε το αρχείο μαθημάτων «%1».");
            break;
        case LoadProblem::NotAFile:
            what = QStringLiteral("Το αρχείο μαθημάτων «%1» δεν είναι κανονικό αρχείο.");
            break;
        case LoadProblem::NoPermission:
            what = QStringLiteral("Δεν επιτρέπεται η ανάγνωση του αρχείου μαθημάτων «%1».");
            break;
        case LoadProblem::Unreadable:
            what = QStringLiteral("Το αρχείο μαθημάτων «%1» δεν μπόρεσε να διαβαστεί.");
            break;
    }
    return what.arg(name) + QStringLiteral("\n\nΑναζητήθηκε εδώ:\n%1\n\n").arg(path) +
           QStringLiteral("Το πρόγραμμα συνεχίζει χωρίς ασκήσεις.");
}

void tellAboutLessonProblem(QWidget* parent) {
    const LoadOutcome& outcome = lastLoadOutcome();
    if (outcome.problem == LoadProblem::None) return;
    toolkit::showMessage(parent, lessonProblemText(outcome), QStringLiteral("Πληροφορία"));
}

}  // namespace daktylo
