// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QRect>
#include <QTimer>

#include <optional>
#include <string_view>

#include "toolkit/KeyComposer.h"
#include "toolkit/SvgPicture.h"

namespace daktylo::toolkit {

// The keyboard picture that takes the focus and every typed character.
// One signal per character, in the order typed: a plain key gives its text,
// and the accent key followed by a vowel gives the accented vowel (see
// KeyComposer). Keys that type nothing (the accent key alone, Shift, Delete…)
// give nothing. Enter, Backspace and Escape are characters like any other
// here, so they never reach the window's own handling.
//
// The picture knows where each of its keys lies (the artwork names them as
// the X keyboard extension does, "AC01"…), and marks a key struck in vain
// on the key itself, whatever the layout: a thick dark frame with a cross,
// for a moment or until the next key.
class KeyboardPicture final : public SvgPicture {
    Q_OBJECT

public:
    KeyboardPicture(const QString& resource, QWidget* parent);

    // Of the key press being handled (or the last one): the X key code of
    // the physical key, and whether Caps Lock was on.
    quint32 keyCode() const { return m_keyCode; }
    bool capsLock() const { return m_capsLock; }

    // Marks the key with this X key code as refused; a key that the picture
    // does not show (a function key, the keypad) marks nothing.
    void markRefused(quint32 keyCode);
    // The key marked as refused, by its name; empty when none is.
    QString refusedKey() const { return m_refused; }

    // The misses to show, by key name: each key shaded by how many, with
    // the number on it; an empty list shows none.
    void setMisses(const QList<QPair<QString, int>>& countsByKey);
    const QList<QPair<QString, int>>& misses() const { return m_misses; }

    // Where a key lies, by its name, in the picture's coordinates; an empty
    // rectangle for a key the picture does not show.
    QRect keyPlace(std::string_view name) const;
    // Reads where the keys lie in the picture, once per picture.
    static void learnKeyPlaces(const QString& resource);

    // Whether Caps Lock is on now, asked of the X server; nothing where
    // there is none to ask (Wayland: the next key tells).
    static std::optional<bool> capsLockNow();

signals:
    void typed(char16_t character);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintUnderOverlays(QPainter& painter, const QRegion& region) const override;

private:
    void clearRefused();
    QRect refusedArea() const;
    void paintMisses(QPainter& painter) const;

    KeyComposer m_composer;
    const QHash<QString, QRect>* m_places = nullptr;
    quint32 m_keyCode = 0;
    bool m_capsLock = false;
    QString m_refused;
    QTimer m_refusedTimer;
    QList<QPair<QString, int>> m_misses;
};

// The name of the key with this X key code (the evdev code + 8, on X11 and
// Wayland alike), "AC01" and the like; empty for a key outside the main
// block of a PC keyboard.
std::string_view keyNameOfCode(quint32 keyCode);

}  // namespace daktylo::toolkit
