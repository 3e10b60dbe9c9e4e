// SPDX-License-Identifier: GPL-3.0-or-later
//
// What one key press of the keyboard picture types. The accent key and the
// vowel after it are composed here, from the key presses themselves and in
// the order they arrive, with the system's compose tables (the same files the
// keyboard layout composes with, the learner's ~/.XCompose included).
//
// Qt's input methods cannot be trusted with this: the compose module sends
// the composed "έ" straight away while the keys typed before it still wait in
// the window-system queue, and ibus and fcitx5 answer over D-Bus; when the
// program falls behind the typist, characters overtake each other or get
// lost. Plain key events, in contrast, reach the picture in the order typed.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <array>
#include <memory>
#include <string>

struct xkb_compose_state;

namespace daktylo::toolkit {

class KeyComposer final {
public:
    KeyComposer();
    ~KeyComposer();
    KeyComposer(const KeyComposer&) = delete;
    KeyComposer& operator=(const KeyComposer&) = delete;

    // The characters typed by a key press with this X keysym and this text:
    // the key's own text, nothing while an accent waits for its vowel, or the
    // composed character once the vowel has come. A key without a keysym (0)
    // gives its text. Keys that type no character give nothing: Delete, too,
    // whose text is U+007F. The view lives until the next call.
    QStringView press(quint32 keysym, QStringView text);

    // Forgets an accent that waits for its vowel.
    void reset();

private:
    struct StateDeleter {
        void operator()(xkb_compose_state* state) const;
    };

    std::unique_ptr<xkb_compose_state, StateDeleter> m_state;
    bool m_triedTable = false;
    std::array<QChar, 32> m_composed{};
};

// The locale whose compose table is read: the one of LC_ALL, LC_CTYPE or LANG
// (the first that is set), in UTF-8. The compose tables of the legacy
// character sets (ISO-8859-7 for "el_GR") cannot be read, and composing never
// depends on the character set anyway.
std::string composeLocale(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace daktylo::toolkit
