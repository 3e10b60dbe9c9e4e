// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/Results.h"

#include <algorithm>
#include <climits>

#include "practice/NumberText.h"
#include "practice/Spoken.h"
#include "tutor/KeyboardLayout.h"
#include "tutor/genDecls.h"

namespace daktylo {

// Folds the misses of characters onto the key each is typed with: σ missed 3 times and Σ 2 times
// on the same key give one entry of 5. Keys found so far are searched one by one, so the cost
// grows with the square of the distinct keys.
std::vector<KeyMisses> missesByKey(std::int16_t language, std::span<const CharacterCount> misses) {
    std::vector<KeyMisses> keys;
    for (const CharacterCount& miss : misses) {
        const std::string_view key = keyOfCharacter(language, miss.character);
        // A character that no key of the layout types, or a count of zero or less, adds nothing
        // and makes no entry.
        if (key.empty() || miss.count <= 0) continue;
        const auto found = std::find_if(keys.begin(), keys.end(),
                                        [&](const KeyMisses& k) { return k.key == key; });
        if (found == keys.end()) {
            keys.push_back({key, miss.count});
        } else {
            // The sum saturates at INT_MAX instead of overflowing.
            found->count =
                miss.count > INT_MAX - found->count ? INT_MAX : found->count + miss.count;
        }
    }
    // The sort is stable, so keys of equal count keep the order their first characters came in,
    // which for runMisses input is the order mostMissed chose.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const KeyMisses& a, const KeyMisses& b) { return a.count > b.count; });
    return keys;
}

std::vector<CharacterCount> runMisses(const RunRecord& record, std::int16_t language) {
    std::vector<CharacterCount> misses;
    for (const CharacterTally& t : record.mostMissed(language, RunRecord::kTalliedCharacters)) {
        // Counts above INT_MAX are clamped as they narrow from long to int.
        misses.push_back({t.character, static_cast<int>(std::min<long>(t.tally.missed, INT_MAX))});
    }
    return misses;
}

std::vector<FinishedExercise> exercisesOf(const RunRecord& record, std::int16_t language) {
    std::vector<FinishedExercise> exercises;
    for (std::size_t i = 0; i < record.finishedCount(); ++i) {
        const FinishedExercise& e = record.finished(i);
        // Languages are compared by being Greek or not, as RunRecord files them, so every
        // non-Greek code counts as English.
        if (isGreek(e.language) == isGreek(language)) exercises.push_back(e);
    }
    return exercises;
}

std::u16string exerciseLabel(const FinishedExercise& exercise) {
    if (exercise.drill) return u"λάθη " + NumberText(exercise.exercise).text();
    return NumberText(exercise.chapter).text() + u"." + NumberText(exercise.exercise).text();
}

std::u16string resultsSummary(const RunRecord& record, std::int16_t language,
                              std::u16string_view dateTime) {
    std::u16string text = u"daktylo: αποτελέσματα\n";
    text += u"Ημερομηνία: " + std::u16string(dateTime) + u"\n";
    text += isGreek(language) ? u"Γλώσσα: Ελληνικά\n" : u"Γλώσσα: Αγγλικά\n";
    const std::vector<FinishedExercise> exercises = exercisesOf(record, language);
    // With nothing finished, the summary ends after the language line, with no table and no
    // misses.
    if (exercises.empty()) return text + u"Δεν έχει ολοκληρωθεί καμία άσκηση ακόμη.\n";
    text += u"\nΆσκηση\tΧρόνος (δευτ.)\tΑκρίβεια\tΠλήκτρα/λεπτό\n";
    for (const FinishedExercise& e : exercises) {
        text += exerciseLabel(e) + u"\t" + NumberText(e.seconds).text() + u"\t" +
                NumberText(e.accuracy).text() + u"%\t" + NumberText(e.keysPerMinute).text() + u"\n";
    }
    std::vector<CharacterCount> misses = runMisses(record, language);
    // Only the five most missed characters are listed.
    if (misses.size() > 5) misses.resize(5);
    text += u"\nΤα πιο συχνά λάθη: ";
    text += misses.empty() ? u"κανένα" : missesList(misses);
    return text + u"\n";
}

}  // namespace daktylo
