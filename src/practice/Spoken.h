// SPDX-License-Identifier: GPL-3.0-or-later
//
// The words that tell a learner what the practice window's pictures show:
// the character expected next, the finger and the keys that type it, the
// misses of an exercise, a slip named. Plain C++ and the one source of these
// words, so that the keyboard picture's description (KeyboardFeedback) and
// what a screen reader is asked to speak are the very same.
//
// Every text is a whole sentence or list, ready to be said; the keyboard's
// description puts them together in one order (keyboardDescription).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "practice/PracticeView.h"
#include "practice/Slip.h"
#include "tutor/Hints.h"

namespace daktylo {

// The name of a display field, as a screen reader reads it: "Κείμενο
// άσκησης", "Ακρίβεια", "Πλήθος ασκήσεων του κεφαλαίου" …
std::u16string_view fieldName(Field field);

// Finger 0 to 9, as Hints numbers them: "Μικρό δάχτυλο αριστερού χεριού" …
// "Μικρό δάχτυλο δεξιού χεριού"; empty for any other number.
std::u16string_view fingerName(int finger);

// The key of a key marker, by the character of keyOrder that the marker
// stands for, as a sentence names it: "διάστημα", "πλήκτρο τόνου («;»)",
// "πλήκτρο τελικού ς", "πλήκτρο Α".
std::u16string keyName(char16_t key);
// The same as a name of its own, with a capital: "Διάστημα", "Πλήκτρο Α".
std::u16string markerName(char16_t key);

// What the hints show for `ch`, the character expected next (empty when
// none is), given the fingers of fingerHint and the markers of keyHint, whose
// characters `keyOrder` holds:
//   "Επόμενο: «ά». Δάχτυλο: Μικρό δάχτυλο αριστερού χεριού. Πατήστε πρώτα
//    πλήκτρο τόνου («;») και μετά πλήκτρο Α."
//   "Επόμενο: διάστημα. Δάχτυλο: Αντίχειρας αριστερού χεριού ή Αντίχειρας
//    δεξιού χεριού. Πατήστε διάστημα."
//   "Δεν υπάρχει επόμενος χαρακτήρας. " and the keys that go on from there.
std::u16string hintsText(std::u16string_view ch, const HintList& fingers, const HintList& keys,
                         std::u16string_view keyOrder);

// Before an exercise has started: how to start it, what a wrong key
// shows, and the keys that move through the practice.
std::u16string beforeStartText();

// "Λάθη: σ 2, ξ 1, διάστημα 3", or "Χωρίς λάθη": the misses most first, as
// they come, those of no count left out.
std::u16string missesText(std::span<const CharacterCount> misses);
// The list alone, "σ 2, ξ 1"; empty without misses.
std::u16string missesList(std::span<const CharacterCount> misses);

// The keyboard picture's whole description, in this order: the slip named
// (none: nothing), the misses of the exercise just finished (empty:
// nothing), then what the hints show.
std::u16string keyboardDescription(Slip slip, std::u16string_view misses,
                                   std::u16string_view hints);

}  // namespace daktylo
