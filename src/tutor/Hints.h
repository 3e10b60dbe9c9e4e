// SPDX-License-Identifier: GPL-3.0-or-later
//
// Which finger and which key to show for the character expected next.
// The tables live in TutorState (loadLanguage installs those of the
// language); the decisions below only read them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tutor/genDecls.h"

namespace daktylo {

inline constexpr int kFingerCount = 10;
// The Greek keyboard picture has 29 key markers (";" lies on Q, apart from the
// accent key); the English one has the first 28.
inline constexpr int kMarkerCount = 29;
// The accent key of the Greek keyboard, pressed before an accented vowel.
inline constexpr int kAccentMarker = 27;
// The accent key types nothing by itself: it puts the tonos on the vowel typed
// next. Its place in the Greek keyOrder holds the combining acute accent, a
// character that no lesson text carries (code page 1253 has none), so only an
// accented vowel lights it.
inline constexpr char16_t kAccentKey = u'\u0301';

// The accented vowels, as the tutor's tables list them ("έ" stands twice).
inline constexpr std::u16string_view accentList = u"άέόίύώέή";

// At most two numbers: one finger or both thumbs; one key, or a key and the accent key.
struct HintList {
    std::array<int, 2> items{};
    int count = 0;

    const int* begin() const { return items.data(); }
    const int* end() const { return items.data() + count; }
    bool contains(int n) const {
        return (count > 0 && items[0] == n) || (count > 1 && items[1] == n);
    }
};

// "ά" → "α" and so on; any other character is returned unchanged.
char16_t foldAccent(char16_t c);

// Rows 0..9 of fingerKeys and keyOrder of a language (1 = Greek, else English).
void installHintTables(TutorState& state, std::int16_t language);

// `ch` is the character expected next, or empty at the end of an exercise.
HintList fingerHint(const TutorState& state, std::u16string_view ch);
HintList keyHint(const TutorState& state, std::u16string_view ch);

}  // namespace daktylo
