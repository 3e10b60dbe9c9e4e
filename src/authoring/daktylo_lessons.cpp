// SPDX-License-Identifier: GPL-3.0-or-later
//
// daktylo-lessons FILE...: checks lesson files the way the tutor reads them.
#include <algorithm>
#include <iostream>
#include <string_view>

#include "authoring/LessonListing.h"

namespace {

constexpr std::string_view kHelp =
    R"(Χρήση: daktylo-lessons ΑΡΧΕΙΟ...

Διαβάζει αρχεία μαθημάτων όπως ακριβώς τα διαβάζει ο δακτυλογράφος και τυπώνει
τον πίνακα των ασκήσεων, μία γραμμή ανά άσκηση: ΚΕΦΑΛΑΙΟ.ΑΣΚΗΣΗ<TAB>ΚΕΙΜΕΝΟ (UTF-8),
και στο τέλος «chapters: N exercises: M». Οι προειδοποιήσεις πηγαίνουν στο
standard error ως ΑΡΧΕΙΟ:ΓΡΑΜΜΗ: warning: ΜΗΝΥΜΑ.

Μορφή αρχείου: κείμενο 8 bit στην κωδικοσελίδα 1253 (ελληνικά Windows), γραμμές
που τελειώνουν με CR LF. Κάθε άσκηση είναι μία γραμμή
    κεφάλαιο#1#κείμενο άσκησης#
με το κεφάλαιο 1 έως 20 και την ένδειξη 1 (άλλη τιμή: η γραμμή παραλείπεται).
Οι ασκήσεις ενός κεφαλαίου γράφονται η μία κάτω από την άλλη και αριθμούνται
με τη σειρά τους· μια κενή γραμμή ξεκινά το επόμενο κεφάλαιο. Γραμμή χωρίς «#»
(π.χ. ένας τίτλος) παραλείπεται. Η ανάγνωση σταματά μετά την πρώτη άσκηση του
κεφαλαίου 20 ή την 30ή άσκηση ενός κεφαλαίου.

Κατάσταση εξόδου: 0 χωρίς προειδοποίηση, 1 με προειδοποιήσεις, 2 όταν ένα
αρχείο δεν διαβάζεται.
)";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kHelp;
        return 2;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kHelp;
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const auto result = daktylo::listLessonFile(argv[i], std::cout, std::cerr);
        status = std::max(status, static_cast<int>(result));
    }
    return status;
}
