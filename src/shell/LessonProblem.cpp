// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/LessonProblem.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "toolkit/MessageBox.h"

namespace daktylo {

namespace {

QString pathOf(const LoadOutcome& outcome) {
    // The path is kept as bytes; decodeName turns them into a QString with the local file-name
    // encoding.
    return QFile::decodeName(QByteArray::fromStdString(outcome.path));
}

// The path as a shell takes it: quoted unless every character is plain.
QString shellWord(const QString& path) {
    // An empty path never counts as plain, so it comes out as '', which a shell reads as one empty
    // argument.
    bool plain = !path.isEmpty();
    for (const QChar c : path) {
        plain = plain && (c.isLetterOrNumber() || QStringLiteral("/._-+,:@%").contains(c));
    }
    if (plain) return path;
    QString quoted = path;
    // Each quote is closed, escaped and reopened: a'b becomes 'a'\''b'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

}  // namespace

QString lessonProblemText(const LoadOutcome& outcome) {
    const QString path = pathOf(outcome);
    const QString name = QFileInfo(path).fileName();
    QString what;
    switch (outcome.problem) {
        case LoadProblem::None:
            // Empty text tells tellAboutLessonProblem that loading had no problem.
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
    QString where;
    // Three cases follow. With no program folder and nowhere looked, the text says the search
    // never ran. A missing file that was found nowhere lists every place in order. Any other
    // problem names the one path that was tried.
    if (!outcome.folderKnown && outcome.looked.empty()) {
        where = QStringLiteral(
            "Ο φάκελος του προγράμματος δεν βρέθηκε (το σύστημα δεν έχει "
            "/proc), οπότε το αρχείο δεν αναζητήθηκε πουθενά.");
    } else if (outcome.problem == LoadProblem::Missing && !outcome.found) {
        // Every place, so that a teacher sees where a course may go.
        QStringList places;
        for (const auto& file : outcome.looked) {
            places << QFile::decodeName(QByteArray::fromStdString(file));
        }
        where = QStringLiteral("Αναζητήθηκε, με αυτή τη σειρά, εδώ:\n%1").arg(places.join('\n'));
        // Some places were searched, but not the program's folder, so the list is not the whole
        // story.
        if (!outcome.folderKnown) {
            where += QStringLiteral(
                "\n\nΟ φάκελος του προγράμματος δεν βρέθηκε (το σύστημα "
                "δεν έχει /proc), οπότε εκεί δεν αναζητήθηκε.");
        }
    } else {
        where = QStringLiteral("Αναζητήθηκε εδώ:\n%1").arg(path);
    }
    // %1 takes only the file name; the full path appears in the part that says where it was looked
    // for.
    return what.arg(name) + QStringLiteral("\n\n") + where + QStringLiteral("\n\n") +
           QStringLiteral("Το πρόγραμμα συνεχίζει χωρίς ασκήσεις.");
}

QString emptyCourseText(const LoadOutcome& outcome) {
    const QString path = pathOf(outcome);
    return QStringLiteral(
               "Το αρχείο μαθημάτων «%1» δεν περιέχει καμία άσκηση που να μπορεί "
               "να διαβαστεί.\n\nΔιαβάστηκε από εδώ:\n%2\n\n"
               "Η εντολή\ndaktylo-lessons %3\nδείχνει τι δεν πάει καλά σε αυτό.\n\n"
               "Το πρόγραμμα συνεχίζει χωρίς ασκήσεις.")
        .arg(QFileInfo(path).fileName(), path, shellWord(path));
}

void tellAboutLessonProblem(QWidget* parent) {
    const LoadOutcome& outcome = lastLoadOutcome();
    QString text = lessonProblemText(outcome);
    // A file that was read but gave nothing to practise, from an empty file
    // to one saved in a format nobody expected, would leave the learner in
    // front of "Άσκηση 1 από 0" without a word.
    if (text.isEmpty() && !hasExerciseToPractise(tutor())) text = emptyCourseText(outcome);
    if (text.isEmpty()) return;
    toolkit::showMessage(parent, text, QStringLiteral("Πληροφορία"));
}

}  // namespace daktylo
