// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/Accents.h"

#include <algorithm>
#include <array>

namespace daktylo {

namespace {

// The three combining marks the table composes. All lie in 0x0300..0x036F, so isCombiningMark
// accepts each of them.
constexpr char16_t kAcute = 0x0301;
constexpr char16_t kDiaeresis = 0x0308;
constexpr char16_t kDiaeresisAcute = 0x0344;  // the Greek dialytika tonos as one mark

// One row of the table: `base` followed by `mark` becomes `composed`. A composed character can
// itself be the base of a later row (ϊ with the acute), which is how two marks fold one after the
// other.
struct Composition {
    char16_t base;
    char16_t mark;
    char16_t composed;
};

// Fourteen tonos rows, ten dialytika rows and twenty-four Latin rows fill all 48 places. No base
// and mark pair appears twice, so the order of the rows never changes a result.
constexpr std::array<Composition, 48> kCompositions = {{
    // Greek: the tonos on the seven vowels, small and capital.
    {u'α', kAcute, u'ά'},
    {u'ε', kAcute, u'έ'},
    {u'η', kAcute, u'ή'},
    {u'ι', kAcute, u'ί'},
    {u'ο', kAcute, u'ό'},
    {u'υ', kAcute, u'ύ'},
    {u'ω', kAcute, u'ώ'},
    {u'Α', kAcute, u'Ά'},
    {u'Ε', kAcute, u'Έ'},
    {u'Η', kAcute, u'Ή'},
    {u'Ι', kAcute, u'Ί'},
    {u'Ο', kAcute, u'Ό'},
    {u'Υ', kAcute, u'Ύ'},
    {u'Ω', kAcute, u'Ώ'},
    // The dialytika on ι and υ, and both marks, in either order.
    {u'ι', kDiaeresis, u'ϊ'},
    {u'υ', kDiaeresis, u'ϋ'},
    {u'Ι', kDiaeresis, u'Ϊ'},
    {u'Υ', kDiaeresis, u'Ϋ'},
    {u'ϊ', kAcute, u'ΐ'},
    {u'ϋ', kAcute, u'ΰ'},
    {u'ί', kDiaeresis, u'ΐ'},
    {u'ύ', kDiaeresis, u'ΰ'},
    {u'ι', kDiaeresisAcute, u'ΐ'},
    {u'υ', kDiaeresisAcute, u'ΰ'},
    // Latin: the acute and the diaeresis on the vowels and y.
    {u'a', kAcute, u'á'},
    {u'e', kAcute, u'é'},
    {u'i', kAcute, u'í'},
    {u'o', kAcute, u'ó'},
    {u'u', kAcute, u'ú'},
    {u'y', kAcute, u'ý'},
    {u'A', kAcute, u'Á'},
    {u'E', kAcute, u'É'},
    {u'I', kAcute, u'Í'},
    {u'O', kAcute, u'Ó'},
    {u'U', kAcute, u'Ú'},
    {u'Y', kAcute, u'Ý'},
    {u'a', kDiaeresis, u'ä'},
    {u'e', kDiaeresis, u'ë'},
    {u'i', kDiaeresis, u'ï'},
    {u'o', kDiaeresis, u'ö'},
    {u'u', kDiaeresis, u'ü'},
    {u'y', kDiaeresis, u'ÿ'},
    {u'A', kDiaeresis, u'Ä'},
    {u'E', kDiaeresis, u'Ë'},
    {u'I', kDiaeresis, u'Ï'},
    {u'O', kDiaeresis, u'Ö'},
    {u'U', kDiaeresis, u'Ü'},
    {u'Y', kDiaeresis, u'Ÿ'},
}};

}  // namespace

// Lets a caller skip composeAccents for text that holds no mark at all. Empty text gives false.
bool hasCombiningMark(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), isCombiningMark);
}

// A linear scan of the rows. 0 can mean "none" because no row composes to U+0000.
char16_t composedCharacter(char16_t base, char16_t mark) {
    for (const Composition& c : kCompositions) {
        if (c.base == base && c.mark == mark) return c.composed;
    }
    return 0;
}

// Works in place with a read index i and a write index out. out never passes i, so each write
// lands on a unit already read. The leading run without a mark needs no moving and is skipped
// first. Example: ι, U+0308, U+0301, x. ι stays at 0, U+0308 turns it into ϊ, U+0301 turns ϊ into
// ΐ, and x goes to 1, so the result is 2.
std::size_t composeAccents(char16_t* text, std::size_t size) {
    std::size_t i = 0;
    while (i < size && !isCombiningMark(text[i])) ++i;
    std::size_t out = i;
    for (; i < size; ++i) {
        const char16_t c = text[i];
        // A mark at the very start has nothing before it and is kept. Comparing with text[out -
        // 1], the last character written, lets a character just composed take a second mark.
        if (out > 0 && isCombiningMark(c)) {
            if (const char16_t composed = composedCharacter(text[out - 1], c)) {
                text[out - 1] = composed;
                continue;
            }
        }
        // A mark kept here becomes text[out - 1]. A following mark then finds no row, since no row
        // has a mark as its base, and is kept too.
        text[out++] = c;
    }
    return out;
}

}  // namespace daktylo
