// SPDX-License-Identifier: GPL-3.0-or-later
//
// daktylo-lessons FILE...: checks lesson files the way the tutor reads them;
// --which tells where the tutor finds them, --install puts one there.
#include <algorithm>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

#include "authoring/LessonInstall.h"
#include "authoring/LessonListing.h"

namespace {

// The same text goes to standard output when help is asked for (exit 0) and to standard error from
// usage() after any bad command line (exit 2), so it serves both as help and as the error message.
constexpr std::string_view kHelp =
    R"(Χρήση: daktylo-lessons ΑΡΧΕΙΟ...
       daktylo-lessons --which
       daktylo-lessons --install ΑΡΧΕΙΟ [--greek | --english] [--system]
       daktylo-lessons --help

Διαβάζει αρχεία μαθημάτων όπως ακριβώς τα διαβάζει ο δακτυλογράφος και τυπώνει
για κάθε αρχείο:
  encoding: ΚΩΔΙΚΟΠΟΙΗΣΗ line ends: ΤΕΛΗ   πώς διαβάστηκε (cp1253, ISO-8859-7,
                                           UTF-8, UTF-8 BOM, UTF-16LE BOM ή
                                           UTF-16BE BOM· CR LF, CR, LF ή none)
  ΚΕΦΑΛΑΙΟ.ΑΣΚΗΣΗ<TAB>ΚΕΙΜΕΝΟ             μία γραμμή ανά άσκηση, σε UTF-8
  chapters: N exercises: M                 το κεφάλαιο και ο αριθμός άσκησης
                                           της τελευταίας δεκτής γραμμής
                                           (1 και 1 όταν δεν υπάρχει καμία)
Με περισσότερα αρχεία, ο πίνακας κάθε αρχείου αρχίζει με «==> ΑΡΧΕΙΟ <==».
Για να μένει κάθε άσκηση σε μία γραμμή, στο κείμενο γράφονται η ανάποδη
κάθετος ως \\, το LF ως \n, το TAB ως \t, κάθε άλλος χαρακτήρας ελέγχου ως
\xNN και τα U+0080 έως U+009F, U+2028 και U+2029 ως \uNNNN. Οι
προειδοποιήσεις πηγαίνουν στο standard error, με τη σειρά των γραμμών, ως
ΑΡΧΕΙΟ:ΓΡΑΜΜΗ: warning: ΜΗΝΥΜΑ.

Κωδικοποίηση: ένα αρχείο που αρχίζει με το BOM του UTF-16 (FF FE ή FE FF,
όπως το «Unicode» του Σημειωματάριου των Windows) διαβάζεται ως UTF-16. Ένα
αρχείο που ολόκληρο είναι έγκυρο UTF-8 και έχει έστω ένα byte πάνω από 127
διαβάζεται ως UTF-8, και ένα BOM στην αρχή του δεν είναι χαρακτήρας. Στα δύο
αυτά, χαρακτήρας έξω από το U+0000 έως U+FFFF (π.χ. emoji) διαβάζεται ως
U+FFFD, και ένα φωνήεν με χωριστό σημάδι τόνου ή διαλυτικών (U+0301, U+0308,
όπως σε κείμενο από PDF ή από Mac) γίνεται ο ένας χαρακτήρας που γράφει το
πληκτρολόγιο (ά, ϊ, ΐ, é, ü…). Κάθε άλλο αρχείο είναι κείμενο 8 bit: ISO-8859-7
όταν δεν έχει κανένα byte από 0x80 έως 0x9F και έχει περισσότερα byte 0xB6 (το
«Ά» του ISO-8859-7) από byte 0xA2 (το «Ά» της 1253), αλλιώς κωδικοσελίδα 1253
(ελληνικά Windows).
Τέλη γραμμών: σε αρχείο χωρίς κανένα CR κάθε LF τελειώνει μια γραμμή. Σε
αρχείο με CR μια γραμμή τελειώνει με CR ή CR LF, και ένα LF χωρίς CR είναι
χαρακτήρας της γραμμής. Η τελευταία γραμμή δεν χρειάζεται τέλος. Μια γραμμή
με περισσότερους από 32766 χαρακτήρες παραλείπεται.

Κάθε άσκηση είναι μία γραμμή
    κεφάλαιο#ένδειξη#κείμενο άσκησης#
Ένα πεδίο μετρά μόνο όταν το κλείνει «#»· ό,τι ακολουθεί το τρίτο «#»
αγνοείται, και το κείμενο δεν μπορεί να έχει «#». Κεφάλαιο και ένδειξη είναι
ακέραιοι από -32768 έως 32767, με κενά γύρω και πρόσημο αν θέλετε (ένα
κλάσμα με τελεία στρογγυλεύεται στον πλησιέστερο ακέραιο, στον άρτιο όταν
πέφτει ακριβώς στη μέση). Η γραμμή γίνεται δεκτή όταν η ένδειξη είναι 1 και
το κεφάλαιο από 0 έως 20· αλλιώς παραλείπεται, όπως και μια γραμμή χωρίς «#»
(π.χ. ένας τίτλος).
Αρίθμηση: οι δεκτές γραμμές αριθμούνται 1, 2, 3… με τη σειρά τους, και μια
κενή γραμμή (χωρίς κανέναν χαρακτήρα, ούτε κενό) ξαναρχίζει την αρίθμηση
από το 1. Το κεφάλαιο μιας άσκησης είναι το πρώτο πεδίο της γραμμής της, όχι
η θέση της στο αρχείο· δύο κεφάλαια χωρίς κενή γραμμή ανάμεσα συνεχίζουν την
ίδια αρίθμηση, και μια μεταγενέστερη γραμμή με ίδιο κεφάλαιο και αριθμό
αντικαθιστά την προηγούμενη.
Η ανάγνωση σταματά, και οι επόμενες γραμμές αγνοούνται, μόλις γίνει δεκτή
μια άσκηση του κεφαλαίου 20 ή μια άσκηση με αριθμό 30.
Η εξάσκηση δείχνει τα κεφάλαια από 1 ως το κεφάλαιο της τελευταίας δεκτής
γραμμής (N), και σε κάθε κεφάλαιο τις ασκήσεις ως την πρώτη κενή· το
κεφάλαιο 0 δεν εμφανίζεται ποτέ.

Κατάσταση εξόδου: 0 χωρίς προειδοποίηση, 1 με προειδοποιήσεις, 2 όταν ένα
αρχείο δεν διαβάζεται ή δεν δόθηκε κανένα αρχείο.

--which
  Τυπώνει, για κάθε γλώσσα, το αρχείο που θα διάβαζε ο δακτυλογράφος και όλες
  τις θέσεις με τη σειρά που τις εξετάζει:
    ελληνικά: ΑΡΧΕΙΟ                (ή «κανένα αρχείο»)
    <TAB>ΚΑΤΑΣΤΑΣΗ<TAB>ΘΕΣΗ         μία γραμμή για κάθε θέση
    αγγλικά: ΑΡΧΕΙΟ
    ...
  ΚΑΤΑΣΤΑΣΗ: «επιλέγεται» το αρχείο που διαβάζεται, «δεν υπάρχει» μια θέση
  χωρίς αρχείο, «παραμερίζεται» ένα αρχείο μετά το επιλεγμένο. Η σειρά:
  $XDG_DATA_HOME/daktylo (αλλιώς ~/.local/share/daktylo), ο φάκελος daktylo
  κάθε φακέλου του $XDG_DATA_DIRS (αλλιώς /usr/local/share/daktylo και
  /usr/share/daktylo), και τέλος ο φάκελος του προγράμματος. Διαβάζεται το
  πρώτο που υπάρχει, και όταν δεν ανοίγει ο δακτυλογράφος το λέει αντί να
  πάει στο επόμενο. Κατάσταση εξόδου 0.

--install ΑΡΧΕΙΟ [--greek | --english] [--system]
  Ελέγχει το ΑΡΧΕΙΟ όπως ακριβώς το διαβάζει ο δακτυλογράφος και το αντιγράφει
  αυτούσιο στον φάκελο του χρήστη ($XDG_DATA_HOME/daktylo, αλλιώς
  ~/.local/share/daktylo), ή με --system στο /usr/local/share/daktylo για όλους
  τους χρήστες (π.χ. στην εικόνα ενός εργαστηρίου), με το όνομα της γλώσσας
  του: velkano.dat με --greek, velkanox.dat με --english, ή χωρίς αυτά από τα
  γράμματα των ασκήσεων όταν είναι μόνο ελληνικά ή μόνο λατινικά. Ο φάκελος
  φτιάχνεται όταν λείπει· ένα αρχείο που υπάρχει ήδη εκεί κρατιέται ως
  velkano.dat.bak ή velkanox.dat.bak. Το νέο γράφεται δίπλα και μετονομάζεται,
  ώστε ο δακτυλογράφος να βρίσκει πάντα ολόκληρο αρχείο.
  Δεν αντιγράφει τίποτα, με κατάσταση εξόδου 1, όταν το ΑΡΧΕΙΟ δεν διαβάζεται,
  δεν δίνει καμία άσκηση, δεν φαίνεται η γλώσσα του, ή έχει προειδοποίηση που
  χάνει δεδομένα: όλες εκτός από «η άσκηση … είναι κενή» και «… ανήκει στο
  κεφάλαιο 0». Κατάσταση εξόδου 0 όταν εγκαταστάθηκε, 2 όταν η εντολή δόθηκε
  λάθος ή η αντιγραφή απέτυχε.
)";

// Every command-line error ends here. Main returns this value directly, so a bad command always
// exits with 2, as the help text promises.
int usage() {
    std::cerr << kHelp;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // With no arguments at all there is nothing to list. The help goes to standard error with
    // status 2, rather than an empty run exiting 0.
    if (argc < 2) return usage();
    bool which = false;
    bool install = false;
    bool system = false;
    // Empty when no language flag was given. 1 stands for --greek and 2 for --english, as set
    // below, and the value passes unchanged into the install request.
    std::optional<std::int16_t> language;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Help wins as soon as it is reached. Arguments after it are never examined, but an
        // unknown option before it has already returned usage().
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        }
        if (arg == "--which") {
            which = true;
        } else if (arg == "--install") {
            install = true;
        } else if (arg == "--system") {
            system = true;
        } else if (arg == "--greek" || arg == "--english") {
            const std::int16_t chosen = arg == "--greek" ? 1 : 2;
            // The same language flag given twice is accepted. Both --greek and --english, in
            // either order, is a usage error.
            if (language && *language != chosen) return usage();
            language = chosen;
        } else if (arg == "--") {
            // Every argument after "--" is a file name, even one that starts with "--", so a
            // lesson file named like an option can still be listed or installed.
            files.insert(files.end(), argv + i + 1, argv + argc);
            break;
        } else if (arg.starts_with("--")) {
            std::cerr << "daktylo-lessons: άγνωστη επιλογή " << arg << "\n\n";
            return usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    if (which) {
        // --which accepts nothing else. Combining it with --install, --system, a language flag or
        // any file is an error rather than being silently ignored.
        if (install || system || language || !files.empty()) return usage();
        daktylo::printWhich(daktylo::lessonEnvironment(), daktylo::tutorFolder(), std::cout);
        return 0;
    }
    if (install) {
        // Exactly one file can be installed. Zero or several is a usage error, checked before any
        // folder is looked up.
        if (files.size() != 1) return usage();
        // The request starts out aimed at the system folder. Without --system it is redirected
        // just below, so the system folder is used only when asked for.
        daktylo::InstallRequest request{files.front(), language, daktylo::kSystemLessonFolder};
        if (!system) {
            request.folder = daktylo::userLessonFolder(daktylo::lessonEnvironment());
            // An empty path from userLessonFolder means neither variable gave a usable folder. The
            // run stops with status 2 and never calls installLessonFile.
            if (request.folder.empty()) {
                std::cerr << "daktylo-lessons: δεν βρέθηκε ο φάκελος του χρήστη: ούτε το "
                             "$XDG_DATA_HOME ούτε το $HOME δίνουν απόλυτη διαδρομή· το "
                          << files.front() << " δεν εγκαταστάθηκε\n";
                return 2;
            }
        }
        // The install result is cast to the exit status unchanged.
        return static_cast<int>(daktylo::installLessonFile(request, std::cout, std::cerr));
    }
    // In plain listing mode, --system and the language flags belong only to --install, so either
    // one here is an error. At least one file is required.
    if (system || language || files.empty()) return usage();
    // Headings, and the blank lines between files, appear only when two or more files are listed.
    // A single file's table has no framing.
    const bool headings = files.size() > 1;
    int status = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (headings && i > 0) std::cout << '\n';
        const auto result = daktylo::listLessonFile(files[i], std::cout, std::cerr, headings);
        // The final status is the largest result of any file: results 0, 1, 0 give 1, and one
        // unreadable file gives 2. Files after a failure are still listed.
        status = std::max(status, static_cast<int>(result));
    }
    return status;
}
