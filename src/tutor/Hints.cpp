// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/Hints.h"

#include <utility>

namespace daktylo {

namespace {

// Rows overlap on purpose (space for both thumbs; ".", "λ", "ο" in two rows):
// the decision below lets the highest row win. "τ" and "t" belong to the left
// index finger alone, as on every touch-typing chart; on the US keyboard ";"
// is the home key of the right little finger, and "q" belongs to the left
// little finger with "a" and "z" below it.
constexpr std::array<std::u16string_view, kFingerCount> kGreekFingers = {
    u"αζ;ά", u"χσς.λοό", u"εδψέ", u"ωβφγρτώ", u" ", u" ", u"νμηξυθήύ", u",κιί", u".λοό", u"π[]",
};
constexpr std::array<std::u16string_view, kFingerCount> kEnglishFingers = {
    u"azqά", u"xsw.lo", u"edc", u"vbfgrt", u" ", u" ", u"nmhjyu", u",ki", u".lo", u"p[];",
};
// One character per key marker, marker 0 first. On the Greek layout ";" is
// typed on Q, which has a marker of its own after the accent key.
constexpr std::u16string_view kGreekKeys = u" ασδφγηξκλζχψωβνμ,ςερτυθιοπ\u0301;";
constexpr std::u16string_view kEnglishKeys = u" asdfghjklzxcvbnm,wertyuiopq";

static_assert(kGreekKeys.size() == kMarkerCount);
static_assert(kEnglishKeys.size() == kMarkerCount - 1);
static_assert(kGreekKeys[kAccentMarker] == kAccentKey);

// clang-format off
constexpr std::array<std::pair<char16_t, char16_t>, 7> kAccentFolding = {{
    {u'ά', u'α'}, {u'έ', u'ε'}, {u'ή', u'η'}, {u'ί', u'ι'}, {u'ό', u'ο'}, {u'ώ', u'ω'}, {u'ύ', u'υ'},
}};
// clang-format on

}  // namespace

char16_t foldAccent(char16_t c) {
    for (const auto& [accented, plain] : kAccentFolding) {
        if (c == accented) return plain;
    }
    return c;
}

void installHintTables(TutorState& state, std::int16_t language) {
    const auto& fingers = isGreek(language) ? kGreekFingers : kEnglishFingers;
    for (int row = 0; row < kFingerCount; ++row) state.fingerKeys[row] = fingers[row];
    state.keyOrder = isGreek(language) ? kGreekKeys : kEnglishKeys;
}

HintList fingerHint(const TutorState& state, std::u16string_view ch) {
    HintList result;
    if (ch.size() != 1) return result;
    int found = -1;
    for (int row = 0; row < kFingerCount; ++row) {
        if (state.fingerKeys[row].find(ch[0]) != std::u16string::npos) found = row;
    }
    if (found == 4 || found == 5) {
        result.items = {4, 5};
        result.count = 2;
    } else if (found >= 0) {
        result.items[0] = found;
        result.count = 1;
    }
    return result;
}

HintList keyHint(const TutorState& state, std::u16string_view ch) {
    HintList result;
    if (ch.size() != 1) return result;
    char16_t c = ch[0];
    const bool accented = accentList.find(c) != std::u16string_view::npos;
    if (accented) c = foldAccent(c);
    const std::size_t position = state.keyOrder.find(c);
    // Past the 28 markers there is nothing to light, whatever the table holds.
    if (position == std::u16string::npos || position >= kMarkerCount) return result;
    result.items[0] = static_cast<int>(position);
    result.count = 1;
    if (accented) {
        result.items[1] = kAccentMarker;
        result.count = 2;
    }
    return result;
}

}  // namespace daktylo
