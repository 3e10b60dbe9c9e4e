// SPDX-License-Identifier: GPL-3.0-or-later
#include "authoring/LessonInstall.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "authoring/LessonListing.h"
#include "tutor/Letters.h"

namespace daktylo {

namespace {

// Language codes passed to lessonFileName and returned by languageOfLetters; printWhich reports
// Greek first, then English.
constexpr std::int16_t kGreek = 1;
constexpr std::int16_t kEnglish = 2;

// Any code for which isGreek is false is named as English, including codes other than the two
// above.
const char* languageName(std::int16_t language) {
    return isGreek(language) ? "ελληνικά" : "αγγλικά";
}

// Owns a file descriptor and closes it when it leaves scope, so every early return in replaceFile
// closes the temporary file or the folder; a negative value means nothing is held.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor over and keeps -1, so an explicit close whose result is checked is not
    // followed by a second close in the destructor.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// write may take fewer bytes than asked, so the view is advanced past what was written until
// nothing is left; a call interrupted by a signal is retried, and any other error returns false
// with errno still set.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Writes `bytes` to `target` as a whole or not at all: into a new file beside
// it, flushed, then renamed over it. Readable by every user, as the lessons of
// a lab must be. On failure, the reason; the target is as it was.
std::optional<std::string> replaceFile(const std::filesystem::path& target,
                                       std::string_view bytes) {
    // The temporary is hidden and sits in the target's own folder, because rename replaces a file
    // in one step only within one file system; mkostemp rewrites the six X's in place, hence
    // data(). Example: for /a/b/x.txt the pattern is /a/b/.x.txt.XXXXXX.
    std::string temporary =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) return std::strerror(errno);
    // errno is read before unlink, which could change it, and the half-written temporary is
    // removed so that a failure leaves only the untouched target.
    const auto failed = [&] {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        return reason;
    };
    // The order matters: the bytes are flushed before the close and the rename, so a crash after
    // the rename cannot leave a short or empty file under the target's name; the mode is set
    // explicitly because mkostemp creates the file readable only by its owner.
    if (!writeAll(file.get(), bytes) || ::fchmod(file.get(), 0644) != 0 ||
        ::fsync(file.get()) != 0 || ::close(file.release()) != 0) {
        return failed();
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) return failed();
    // The rename itself reaches the disk with the folder.
    Descriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened or synced is not reported, since the target has already been
    // replaced.
    if (folder.get() >= 0) ::fsync(folder.get());
    return std::nullopt;
}

}  // namespace

// An empty programFolder result is passed back as it is; otherwise the tutor beside this tool is
// tried first, then the one at DAKTYLO_TUTOR_FROM_TOOL, and canonical fails for a path that does
// not exist, so the first existing one wins.
std::filesystem::path tutorFolder() {
    const std::filesystem::path own = programFolder();
    if (own.empty()) return own;
    // The tutor looks in the folder of its real executable: /usr/bin/daktylo
    // is a link into /usr/lib/daktylo.
    for (const auto& tutor : {own / "daktylo", own / DAKTYLO_TUTOR_FROM_TOOL / "daktylo"}) {
        std::error_code error;
        const auto real = std::filesystem::canonical(tutor, error);
        if (!error) return real.parent_path();
    }
    return own;
}

void printWhich(const LessonEnvironment& environment, const std::filesystem::path& tutorFolder,
                std::ostream& out) {
    const auto folders = lessonFolders(environment, tutorFolder);
    for (const std::int16_t language : {kGreek, kEnglish}) {
        const char* name = lessonFileName(language);
        const LessonSearch search = findLessonFile(name, folders);
        out << languageName(language) << ": "
            << (search.file.empty() ? std::string("κανένα αρχείο") : search.file.string()) << '\n';
        // Only the first place equal to the chosen file is marked chosen; places after it that
        // hold a file are marked set aside, and every other place keeps the "does not exist"
        // label. When no file was found, no place matches.
        bool chosen = false;
        for (const auto& folder : folders) {
            const auto place = folder / name;
            const char* status = "δεν υπάρχει";
            if (!chosen && place == search.file) {
                status = "επιλέγεται";
                chosen = true;
            } else if (chosen && holdsLessonFile(place)) {
                status = "παραμερίζεται";
            }
            out << '\t' << status << '\t' << place.string() << '\n';
        }
    }
}

// No default case; a value outside the enum reaches the final return and counts as losing data,
// which refuses installation.
bool losesData(LessonIssue issue) {
    switch (issue) {
        case LessonIssue::EmptyText:
        case LessonIssue::ChapterZero:
            return false;
        case LessonIssue::BadChapterNumber:
        case LessonIssue::BadFlagNumber:
        case LessonIssue::FlagNotClosed:
        case LessonIssue::ChapterOutOfRange:
        case LessonIssue::LineTooLong:
        case LessonIssue::IgnoredAfterStop:
        case LessonIssue::LoneLineFeed:
        case LessonIssue::UndefinedByte:
        case LessonIssue::TextNotClosed:
        case LessonIssue::Replaced:
        case LessonIssue::AfterGap:
        case LessonIssue::BeyondLastChapter:
        case LessonIssue::UnsupportedCharacter:
        case LessonIssue::UncomposedMark:
            return true;
    }
    return true;
}

// Only chapters and exercises from 1 up are counted, so chapter 0 and exercise 0 never decide the
// language; digits and punctuation count as neither. Example: 40 Greek letters and 1 Latin letter
// give nothing, and the user must name the language.
std::optional<std::int16_t> languageOfLetters(const TutorState& state) {
    long greek = 0;
    long latin = 0;
    for (int chapter = 1; chapter <= kLastChapter; ++chapter) {
        for (int exercise = 1; exercise <= kLastExercise; ++exercise) {
            for (const char16_t c : state.lessonText[chapter][exercise]) {
                greek += isGreekLetter(c);
                latin += isLatinLetter(c);
            }
        }
    }
    if (greek > 0 && latin == 0) return kGreek;
    if (latin > 0 && greek == 0) return kEnglish;
    return std::nullopt;
}

InstallStatus installLessonFile(const InstallRequest& request, std::ostream& out,
                                std::ostream& err) {
    const std::string& path = request.file;
    // Refused marks a fault of the input file itself; nothing has been written when it is
    // returned.
    const auto refuse = [&](const std::string& why) {
        err << "daktylo-lessons: " << why << "· το " << path << " δεν εγκαταστάθηκε\n";
        return InstallStatus::Refused;
    };

    std::string bytes;
    if (const LoadProblem problem = readLessonFileBytes(path, bytes);
        problem != LoadProblem::None) {
        return refuse(problemText(problem));
    }
    // The record holds 651 strings: keep it off the stack.
    auto state = std::make_unique<TutorState>();
    LessonReport report;
    // The tutor's own reader produces the diagnostics, so the check applies to exactly the bytes
    // written below.
    loadLessonBytes(*state, bytes, &report);
    long losing = 0;
    for (const auto& d : report.diagnostics) {
        err << path << ':' << d.line << ": warning: " << warningText(d, report) << '\n';
        // Every warning is printed, but only those losesData counts block installation: a file
        // with an empty exercise is shown the warning and still installed.
        losing += losesData(d.issue);
    }
    if (losing > 0) {
        return refuse("το αρχείο έχει " + std::to_string(losing) +
                      (losing == 1 ? " προειδοποίηση" : " προειδοποιήσεις") +
                      " για γραμμές ή κείμενο που χάνονται ή δεν φτάνονται στην εξάσκηση "
                      "(παραπάνω)");
    }
    // Checked after the warnings, so a file that also loses lines is refused for that reason
    // first.
    if (!hasExerciseToPractise(*state)) {
        return refuse("το αρχείο δεν δίνει καμία άσκηση για εξάσκηση");
    }
    // An explicit --greek or --english wins even when the letters point the other way.
    const std::optional<std::int16_t> language =
        request.language ? request.language : languageOfLetters(*state);
    if (!language) {
        return refuse(
            "από τα γράμματα των ασκήσεων δεν φαίνεται αν είναι ελληνικά ή αγγλικά "
            "μαθήματα: δώστε --greek ή --english");
    }

    const std::filesystem::path target = request.folder / lessonFileName(*language);
    // Failed, unlike Refused, marks a problem at the destination after the file passed every
    // check.
    const auto fail = [&](const std::string& why) {
        err << "daktylo-lessons: " << why << "· το " << path << " δεν εγκαταστάθηκε\n";
        return InstallStatus::Failed;
    };
    std::error_code error;
    // An existing folder is not an error here.
    std::filesystem::create_directories(request.folder, error);
    if (error)
        return fail("ο φάκελος " + request.folder.string() + " δεν φτιάχτηκε: " + error.message());
    std::string old;
    bool keepOld = false;
    // The old file is read whole into memory before anything is written, so the backup gets its
    // content even though the target is replaced right after; if the read fails, nothing is
    // written.
    if (holdsLessonFile(target)) {
        if (const LoadProblem problem = readLessonFileBytes(target.string(), old);
            problem != LoadProblem::None) {
            return fail("στη θέση " + target.string() +
                        " υπάρχει κάτι που δεν αντιγράφεται ως "
                        "αντίγραφο ασφαλείας (" +
                        problemText(problem) + ")");
        }
        keepOld = true;
    }
    // Example: target x.txt gets x.txt.bak, and each install overwrites the backup of the one
    // before.
    const std::filesystem::path backup = target.string() + ".bak";
    if (keepOld) {
        // The backup is written first; if that fails the target is still the old file, so nothing
        // is lost.
        if (auto why = replaceFile(backup, old)) {
            return fail("το αντίγραφο ασφαλείας " + backup.string() + " δεν γράφτηκε: " + *why);
        }
    }
    // An empty optional from replaceFile means success; otherwise it holds the reason.
    if (auto why = replaceFile(target, bytes)) {
        return fail("το " + target.string() + " δεν γράφτηκε: " + *why);
    }

    out << "Εγκαταστάθηκε: " << target.string() << " (" << languageName(*language)
        << " μαθήματα)\n";
    if (keepOld) out << "Το προηγούμενο αρχείο κρατήθηκε ως " << backup.string() << '\n';
    // Where the tutor would not read it: a folder it does not look in under
    // these variables, or one after a place that holds a file of that name.
    const auto folders = lessonFolders(lessonEnvironment(), tutorFolder());
    const LessonSearch search = findLessonFile(lessonFileName(*language), folders);
    // The comparison is lexical, so a request folder spelled differently from the searched one,
    // for example with a trailing slash, is reported as not searched.
    if (std::find(folders.begin(), folders.end(), request.folder) == folders.end()) {
        out << "Προσοχή: με τις μεταβλητές περιβάλλοντος αυτής της εντολής ο δακτυλογράφος "
               "δεν ψάχνει στο "
            << request.folder.string() << " (δείτε daktylo-lessons --which)\n";
    } else if (search.file != target) {
        out << "Προσοχή: ο δακτυλογράφος διαβάζει το " << search.file.string()
            << ", που βρίσκεται πριν από αυτό στη σειρά αναζήτησης (δείτε daktylo-lessons "
               "--which)\n";
    }
    // The search-order warnings do not change the result: the file is installed either way.
    return InstallStatus::Installed;
}

}  // namespace daktylo
