// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/LessonListing.h"

#include <memory>

#include "tutor/LessonReader.h"

namespace daktylo {

// Each code unit becomes one, two or three UTF-8 bytes by its value. Example: U+03B1 is below
// 0x800, so it gives 0xC0|0x0E = 0xCE and 0x80|0x31 = 0xB1.
std::string toUtf8(std::u16string_view text) {
    std::string out;
    // Two bytes per unit cover Greek text; three-byte characters just let the string grow.
    out.reserve(text.size() * 2);
    for (const char16_t c : text) {
        // Lesson text is one code unit per character (the reader turns what
        // lies outside the BMP into U+FFFD), so there are no surrogates.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Example: U+20AC gives 0xE2, 0x82, 0xAC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Printable characters gather in `plain` and are converted in runs; each escape flushes the run
// first, so the output keeps the order of the text.
std::string listedText(std::u16string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::u16string plain;
    std::string out;
    const auto flush = [&] {
        out += toUtf8(plain);
        plain.clear();
    };
    for (const char16_t c : text) {
        // The backslash itself is escaped so that an escape in the output cannot be mistaken for
        // the same characters in the text.
        const char* named = c == u'\\' ? "\\\\" : c == u'\n' ? "\\n" : c == u'\t' ? "\\t" : nullptr;
        if (named != nullptr) {
            flush();
            out += named;
        } else if (c < 0x20 || c == 0x7F) {
            flush();
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029) {
            // Terminals break the line at these too.
            flush();
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
        } else {
            plain.push_back(c);
        }
    }
    // Converts the run left after the loop; an empty text gives an empty string.
    flush();
    return out;
}

// Each kind of line end is named once if it occurs at all, always in the order CR LF, CR, LF, and
// "none" when the file has none. Example: 3 CR LF and 1 LF give "line ends: CR LF, LF".
std::string formatText(const LessonReport& report) {
    std::string text = "encoding: ";
    switch (report.format.encoding) {
        case LessonEncoding::Cp1253:
            text += "cp1253";
            break;
        case LessonEncoding::Iso8859_7:
            text += "ISO-8859-7";
            break;
        case LessonEncoding::Utf8:
            text += report.format.byteOrderMark ? "UTF-8 BOM" : "UTF-8";
            break;
        case LessonEncoding::Utf16Le:
            text += "UTF-16LE BOM";
            break;
        case LessonEncoding::Utf16Be:
            text += "UTF-16BE BOM";
            break;
    }
    text += " line ends: ";
    std::string ends;
    const auto add = [&](long count, const char* name) {
        if (count == 0) return;
        if (!ends.empty()) ends += ", ";
        ends += name;
    };
    add(report.lineEnds.crLf, "CR LF");
    add(report.lineEnds.cr, "CR");
    add(report.lineEnds.lf, "LF");
    return text + (ends.empty() ? std::string("none") : ends);
}

namespace {

// Formats a cell as chapter.exercise, the same form the listing uses, e.g. 3.12.
std::string cell(const LessonDiagnostic& d) {
    return std::to_string(d.chapter) + "." + std::to_string(d.exercise);
}

}  // namespace

// d.other means different things by issue: a character count, a line number, an LF count or a
// chapter number. For LoneLineFeed, a file read as one line is described as a whole; otherwise
// d.other lone LFs join d.other + 1 text lines, e.g. 2 give 3.
std::string warningText(const LessonDiagnostic& d, const LessonReport& report) {
    switch (d.issue) {
        case LessonIssue::BadChapterNumber:
            return "το πρώτο πεδίο (κεφάλαιο) δεν είναι αριθμός από -32768 έως 32767· "
                   "η γραμμή παραλείπεται";
        case LessonIssue::BadFlagNumber:
            return "το δεύτερο πεδίο (ένδειξη) δεν είναι αριθμός από -32768 έως 32767· "
                   "η γραμμή παραλείπεται";
        case LessonIssue::FlagNotClosed:
            return "το δεύτερο πεδίο (ένδειξη) δεν κλείνει με «#»· η γραμμή παραλείπεται";
        case LessonIssue::ChapterOutOfRange:
            return "κεφάλαιο " + std::to_string(d.chapter) +
                   " εκτός των ορίων 0 έως 20· η γραμμή παραλείπεται";
        case LessonIssue::LineTooLong:
            return "γραμμή " + std::to_string(d.other) +
                   " χαρακτήρων (το πολύ 32766)· η γραμμή παραλείπεται";
        case LessonIssue::IgnoredAfterStop:
            return "η ανάγνωση σταμάτησε μετά τη γραμμή " + std::to_string(d.other) +
                   " (κεφάλαιο 20 ή 30η άσκηση ενός μπλοκ)· η γραμμή αγνοείται";
        case LessonIssue::LoneLineFeed:
            return "η γραμμή έχει " + std::to_string(d.other) +
                   " LF χωρίς CR· αφού το αρχείο έχει και CR, μόνο το CR ή το CR LF "
                   "τελειώνει γραμμή, και " +
                   (report.lines == 1
                        ? std::string("όλο το αρχείο διαβάζεται ως μία γραμμή")
                        : std::to_string(d.other + 1) + " γραμμές του κειμένου διαβάζονται ως μία");
        case LessonIssue::UndefinedByte:
            return report.format.encoding == LessonEncoding::Iso8859_7
                       ? "byte που δεν ορίζεται στο ISO-8859-7· διαβάζεται ως U+FFFD"
                       : "byte που δεν ορίζεται στην κωδικοσελίδα 1253· διαβάζεται ως U+FFFD";
        case LessonIssue::UnsupportedCharacter:
            return isUtf16(report.format.encoding)
                       ? "χαρακτήρας έξω από το βασικό επίπεδο του Unicode (π.χ. emoji) ή "
                         "μισός χαρακτήρας UTF-16, που δεν πληκτρολογείται· διαβάζεται ως U+FFFD"
                       : "χαρακτήρας έξω από το βασικό επίπεδο του Unicode (π.χ. emoji), που "
                         "δεν πληκτρολογείται· διαβάζεται ως U+FFFD";
        case LessonIssue::UncomposedMark:
            return "η άσκηση " + cell(d) +
                   " έχει σημάδι τονισμού (συνδυαστικό χαρακτήρα) που δεν ενώνεται με το "
                   "γράμμα πριν από αυτό σε έναν χαρακτήρα του πληκτρολογίου· η άσκηση δεν "
                   "μπορεί να ολοκληρωθεί";
        case LessonIssue::TextNotClosed:
            return "το κείμενο της άσκησης " + cell(d) +
                   " δεν κλείνει με «#»· αποθηκεύεται κενή άσκηση";
        case LessonIssue::EmptyText:
            return "η άσκηση " + cell(d) + " είναι κενή";
        case LessonIssue::ChapterZero:
            return "η άσκηση " + cell(d) + " ανήκει στο κεφάλαιο 0, που δεν εμφανίζεται ποτέ";
        case LessonIssue::Replaced:
            return "η άσκηση " + cell(d) + " αντικαθιστά το κείμενο της γραμμής " +
                   std::to_string(d.other);
        case LessonIssue::AfterGap:
            return "η άσκηση " + cell(d) +
                   " δεν φτάνεται στην εξάσκηση: προηγούμενη άσκηση του κεφαλαίου είναι κενή";
        case LessonIssue::BeyondLastChapter:
            return "η άσκηση " + cell(d) +
                   " δεν φτάνεται στην εξάσκηση: τα κεφάλαια φτάνουν ως το " +
                   std::to_string(d.other) + " (το κεφάλαιο της τελευταίας γραμμής)";
    }
    // Reached only for a value outside the enum, which gives an empty warning.
    return {};
}

// Unreadable and None both fall through to the generic message after the switch.
std::string problemText(LoadProblem problem) {
    switch (problem) {
        case LoadProblem::Missing:
            return "το αρχείο δεν υπάρχει";
        case LoadProblem::NotAFile:
            return "δεν είναι κανονικό αρχείο";
        case LoadProblem::NoPermission:
            return "δεν επιτρέπεται η ανάγνωση";
        case LoadProblem::Unreadable:
        case LoadProblem::None:
            break;
    }
    return "το αρχείο δεν διαβάζεται";
}

// Loads with the tutor's own loader, then writes the format line, every non-empty cell in chapter
// then exercise order, and the totals to out; warnings follow on err.
ListingStatus listLessonFile(const std::string& path, std::ostream& out, std::ostream& err,
                             bool heading) {
    if (heading) out << "==> " << path << " <==\n";
    // The record holds 651 strings: keep it off the stack.
    auto state = std::make_unique<TutorState>();
    LessonReport report;
    const LoadOutcome outcome = loadLessons(*state, path, &report);
    if (outcome.problem != LoadProblem::None) {
        err << path << ": error: " << problemText(outcome.problem) << '\n';
        // Only the optional heading has reached out when the file cannot be read.
        return ListingStatus::Unreadable;
    }
    out << formatText(report) << '\n';
    // Starts at 0, unlike languageOfLetters, so cells in chapter 0 or exercise 0 are listed too.
    for (int chapter = 0; chapter <= kLastChapter; ++chapter) {
        for (int exercise = 0; exercise <= kLastExercise; ++exercise) {
            const auto& text = state->lessonText[chapter][exercise];
            if (text.empty()) continue;
            out << chapter << '.' << exercise << '\t' << listedText(text) << '\n';
        }
    }
    // A terminal shows the warnings of a file after its table, not after the last one.
    out << "chapters: " << state->maxKef << " exercises: " << state->maxAsk << std::endl;
    for (const auto& d : report.diagnostics) {
        err << path << ':' << d.line << ": warning: " << warningText(d, report) << '\n';
    }
    // Any diagnostic, even one that would not block installation, gives Warnings.
    return report.diagnostics.empty() ? ListingStatus::Clean : ListingStatus::Warnings;
}

}  // namespace daktylo
