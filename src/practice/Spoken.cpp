// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/Spoken.h"

#include <array>

#include "practice/NumberText.h"
#include "tutor/Letters.h"

namespace daktylo {

namespace {

// In the order of Field.
constexpr std::array<std::u16string_view, 10> kFieldNames = {
    u"Κείμενο άσκησης",
    u"Πληκτρολογημένο κείμενο",
    u"Χρόνος σε δευτερόλεπτα",
    u"Ακρίβεια",
    u"Πλήκτρα ανά λεπτό",
    u"Τρέχον κεφάλαιο",
    u"Πλήθος κεφαλαίων",
    u"Τρέχουσα άσκηση",
    u"Πλήθος ασκήσεων του κεφαλαίου",
    u"Στόχος πλήκτρων ανά λεπτό",
};

// Indexed by Hints' finger number, from 0, the left little finger, through the thumbs at 4 and 5,
// to 9, the right little finger.
constexpr std::array<std::u16string_view, kFingerCount> kFingerNames = {
    u"Μικρό δάχτυλο αριστερού χεριού", u"Παράμεσος αριστερού χεριού",  u"Μέσος αριστερού χεριού",
    u"Δείκτης αριστερού χεριού",       u"Αντίχειρας αριστερού χεριού", u"Αντίχειρας δεξιού χεριού",
    u"Δείκτης δεξιού χεριού",          u"Μέσος δεξιού χεριού",         u"Παράμεσος δεξιού χεριού",
    u"Μικρό δάχτυλο δεξιού χεριού",
};

// What the keyboard picture shows besides the hints.
constexpr std::u16string_view kRefusedKeys =
    u"Ένα λάθος πλήκτρο σημειώνεται για λίγο πάνω στο πληκτρολόγιο με σκούρο πλαίσιο και "
    u"σταυρό· αν το πληκτρολόγιο γράφει σε άλλη γλώσσα ή το Caps Lock είναι ενεργό, το λέει "
    u"ένα μήνυμα κάτω από το πληκτρολόγιο. ";

// The keys that practice moves by, named wherever the keyboard picture says
// what it takes besides the exercise.
constexpr std::u16string_view kNavigationKeys =
    u"Page Down και Page Up: επόμενη και προηγούμενη άσκηση. Ctrl+Page Down και "
    u"Ctrl+Page Up: επόμενο και προηγούμενο κεφάλαιο. F5: η άσκηση από την αρχή.";

}  // namespace

std::u16string_view fieldName(Field field) {
    const auto at = static_cast<std::size_t>(field);
    // A Field value past the table yields an empty name, so nothing is read beyond kFieldNames.
    return at < kFieldNames.size() ? kFieldNames[at] : std::u16string_view();
}

std::u16string_view fingerName(int finger) {
    if (finger < 0 || finger >= kFingerCount) return {};
    return kFingerNames[static_cast<std::size_t>(finger)];
}

// Most keys are named by the capital of their character: 'α' gives "πλήκτρο Α". Space takes its
// spoken name, and the accent key is named by the ';' it carries.
std::u16string keyName(char16_t key) {
    switch (key) {
        case u' ':
            return spokenCharacterName(key);
        case kAccentKey:
            return u"πλήκτρο τόνου («;»)";
        case u'ς':
            // Its capital is that of σ, which would send the learner to the σ key.
            return u"πλήκτρο τελικού ς";
        default:
            return u"πλήκτρο " + std::u16string(1, capitalLetter(key));
    }
}

std::u16string markerName(char16_t key) {
    std::u16string name = keyName(key);
    // Capitalises only the first character: "πλήκτρο Α" becomes "Πλήκτρο Α", and "διάστημα"
    // becomes "Διάστημα".
    name[0] = capitalLetter(name[0]);
    return name;
}

std::u16string hintsText(std::u16string_view ch, const HintList& fingers, const HintList& keys,
                         std::u16string_view keyOrder) {
    // With nothing left to type, only the keys that move on are spoken.
    if (ch.empty()) return u"Δεν υπάρχει επόμενος χαρακτήρας. " + std::u16string(kNavigationKeys);
    std::u16string text = u"Επόμενο: ";
    // A space is spoken by its name, because a quoted blank would say nothing aloud; any other
    // character is quoted, e.g. «ά».
    text += ch == u" " ? spokenCharacterName(u' ') : u"«" + std::u16string(ch) + u"»";
    text += u".";
    // The first finger is introduced by "Δάχτυλο:" and any later one is joined with "ή", e.g. both
    // thumbs for the space.
    for (int i = 0; i < fingers.count; ++i) {
        text += i == 0 ? u" Δάχτυλο: " : u" ή ";
        text += fingerName(fingers.items[static_cast<std::size_t>(i)]);
    }
    if (fingers.count > 0) text += u".";
    // Each marker is an index into keyOrder; an index past its end is named as the character '\0'.
    const auto nameOf = [keyOrder](int marker) {
        const auto at = static_cast<std::size_t>(marker);
        return keyName(at < keyOrder.size() ? keyOrder[at] : u'\0');
    };
    // Two markers: the accent key (the second) is pressed first.
    if (keys.count == 2) {
        text += u" Πατήστε πρώτα " + nameOf(keys.items[1]) + u" και μετά " + nameOf(keys.items[0]) +
                u".";
    } else if (keys.count == 1) {
        // Any marker count other than one or two adds no sentence about keys.
        text += u" Πατήστε " + nameOf(keys.items[0]) + u".";
    }
    return text;
}

std::u16string beforeStartText() {
    return u"Πατήστε «Έναρξη» για να ξεκινήσει η άσκηση. " + std::u16string(kRefusedKeys) +
           std::u16string(kNavigationKeys);
}

std::u16string missesList(std::span<const CharacterCount> misses) {
    std::u16string text;
    for (const CharacterCount& miss : misses) {
        // Counts of zero or less are skipped before the separator is added, so they leave no stray
        // comma.
        if (miss.count <= 0) continue;
        if (!text.empty()) text += u", ";
        text += spokenCharacterName(miss.character) + u" ";
        text += NumberText(miss.count).view();
    }
    return text;
}

std::u16string missesText(std::span<const CharacterCount> misses) {
    const std::u16string list = missesList(misses);
    // An empty list, whether from no misses or only zero counts, reads as "Χωρίς λάθη".
    return list.empty() ? u"Χωρίς λάθη" : u"Λάθη: " + list;
}

std::u16string keyboardDescription(Slip slip, std::u16string_view misses,
                                   std::u16string_view hints) {
    std::u16string text;
    // Each part ends in ". " only when it is present, so a missing slip or missing misses leave no
    // empty sentence before the hints.
    if (const std::u16string_view named = slipText(slip); !named.empty()) {
        text += named;
        text += u". ";
    }
    if (!misses.empty()) {
        text += misses;
        text += u". ";
    }
    text += hints;
    return text;
}

}  // namespace daktylo
