// SPDX-License-Identifier: GPL-3.0-or-later
#include "tutor/KeyboardLayout.h"

#include <cstddef>

#include "tutor/genDecls.h"

namespace daktylo {

namespace {

// A key by its X keyboard extension name, with the characters it types. Only membership in
// `characters` is tested, so their order inside the string does not matter.
struct KeyCharacters {
    std::string_view key;
    std::u16string_view characters;  // every character the key types, at any level
};

// The digits, the marks and the space are where the US layout has them on
// both keyboards; the Greek layout adds its own on the letter keys.
constexpr KeyCharacters kCommonKeys[] = {
    {"TLDE", u"`~"}, {"AE01", u"1!"}, {"AE02", u"2@"}, {"AE03", u"3#"}, {"AE04", u"4$"},
    {"AE05", u"5%"}, {"AE06", u"6^"}, {"AE07", u"7&"}, {"AE08", u"8*"}, {"AE09", u"9("},
    {"AE10", u"0)"}, {"AE11", u"-_"}, {"AE12", u"=+"}, {"SPCE", u" "},
};

// The accented vowels sit on their vowel's own key, so keyOfCharacter answers with that key for
// them. Unlike the US table there is no AC10 row; ";" and ":" are on AD01.
constexpr KeyCharacters kGreekKeys[] = {
    {"AD01", u";:\u00B7"}, {"AD02", u"ς"},       {"AD03", u"εΕέΈ"}, {"AD04", u"ρΡ"},
    {"AD05", u"τΤ"},       {"AD06", u"υΥύΎϋΫΰ"}, {"AD07", u"θΘ"},   {"AD08", u"ιΙίΊϊΪΐ"},
    {"AD09", u"οΟόΌ"},     {"AD10", u"πΠ"},      {"AD11", u"[{"},   {"AD12", u"]}"},
    {"BKSL", u"\\|"},      {"AC01", u"αΑάΆ"},    {"AC02", u"σΣ"},   {"AC03", u"δΔ"},
    {"AC04", u"φΦ"},       {"AC05", u"γΓ"},      {"AC06", u"ηΗήΉ"}, {"AC07", u"ξΞ"},
    {"AC08", u"κΚ"},       {"AC09", u"λΛ"},      {"AC11", u"'\""},  {"AB01", u"ζΖ"},
    {"AB02", u"χΧ"},       {"AB03", u"ψΨ"},      {"AB04", u"ωΩώΏ"}, {"AB05", u"βΒ"},
    {"AB06", u"νΝ"},       {"AB07", u"μΜ"},      {"AB08", u",<«"},  {"AB09", u".>»"},
    {"AB10", u"/?"},
};

// The US letter keys, with ";" and ":" on AC10 and q on AD01.
constexpr KeyCharacters kEnglishKeys[] = {
    {"AD01", u"qQ"}, {"AD02", u"wW"}, {"AD03", u"eE"},  {"AD04", u"rR"},  {"AD05", u"tT"},
    {"AD06", u"yY"}, {"AD07", u"uU"}, {"AD08", u"iI"},  {"AD09", u"oO"},  {"AD10", u"pP"},
    {"AD11", u"[{"}, {"AD12", u"]}"}, {"BKSL", u"\\|"}, {"AC01", u"aA"},  {"AC02", u"sS"},
    {"AC03", u"dD"}, {"AC04", u"fF"}, {"AC05", u"gG"},  {"AC06", u"hH"},  {"AC07", u"jJ"},
    {"AC08", u"kK"}, {"AC09", u"lL"}, {"AC10", u";:"},  {"AC11", u"'\""}, {"AB01", u"zZ"},
    {"AB02", u"xX"}, {"AB03", u"cC"}, {"AB04", u"vV"},  {"AB05", u"bB"},  {"AB06", u"nN"},
    {"AB07", u"mM"}, {"AB08", u",<"}, {"AB09", u".>"},  {"AB10", u"/?"},
};

// The name of the first key whose characters hold `ch`, or an empty view when no key does. N comes
// from the array, so each table is scanned whole.
template <std::size_t N>
std::string_view find(const KeyCharacters (&keys)[N], char16_t ch) {
    for (const KeyCharacters& key : keys) {
        if (key.characters.find(ch) != std::u16string_view::npos) return key.key;
    }
    return {};
}

}  // namespace

std::string_view keyOfCharacter(std::int16_t language, char16_t ch) {
    // The language's own table is searched first, then the shared digits, marks and space.
    // Example: Greek "ά" is found on AC01. "5" is in no Greek row and falls through to AE05. A
    // character in neither table gives an empty view.
    const std::string_view own = isGreek(language) ? find(kGreekKeys, ch) : find(kEnglishKeys, ch);
    return own.empty() ? find(kCommonKeys, ch) : own;
}

}  // namespace daktylo
