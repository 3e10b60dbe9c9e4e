// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/KeyboardFeedback.h"

#include <QLabel>
#include <QTimer>

#include <optional>
#include <utility>

#include "practice/Results.h"
#include "practice/Spoken.h"
#include "toolkit/KeyboardPicture.h"
#include "toolkit/Look.h"
#include "tutor/genDecls.h"

namespace daktylo {

namespace {

// Builds the string from a pointer and a length, so the view need not end in a null character.
QString fromView(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

KeyboardFeedback::KeyboardFeedback(toolkit::KeyboardPicture* keyboard, QWidget* window,
                                   QRect noticePlace, QWidget* reminder, std::u16string keyOrder)
    : QObject(window), m_keyboard(keyboard), m_reminder(reminder), m_keyOrder(std::move(keyOrder)) {
    // A white box with the window's navy text, whatever the desktop's
    // palette: it must stand out from the navy window under a dark theme too.
    m_notice = toolkit::placedLabel(window, "slipNotice", noticePlace, {}, true);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setContentsMargins(6, 0, 6, 0);
    m_notice->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_notice->setLineWidth(2);
    m_notice->setAutoFillBackground(true);
    QPalette colours = m_notice->palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, toolkit::kNavy);
    m_notice->setPalette(colours);
    QFont bold = toolkit::dialogFont();
    bold.setBold(true);
    m_notice->setFont(bold);
    // Mouse clicks on the notice pass through to whatever lies beneath it.
    m_notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden until showSlip names a slip.
    m_notice->hide();

    // A child of this object. It polls every 250 ms, but only while showSlip keeps it running.
    m_capsLockWatch = new QTimer(this);
    m_capsLockWatch->setInterval(250);
    connect(m_capsLockWatch, &QTimer::timeout, this, &KeyboardFeedback::watchCapsLock);
}

void KeyboardFeedback::practise(std::int16_t language) {
    m_language = language;
    // A fresh SlipNotice for the language, which drops any slip state carried over from before.
    m_slips = SlipNotice(isGreek(language));
}

void KeyboardFeedback::keyJudged(char16_t expected, char16_t typed, bool refused) {
    // Every judged key, refused or not, goes to the slip tracker along with the picture's Caps
    // Lock state. The notice is redrawn only when the tracker reports a change.
    if (refused) m_keyboard->markRefused(m_keyboard->keyCode());
    if (m_slips.typed(expected, typed, refused, m_keyboard->capsLock())) showSlip();
}

void KeyboardFeedback::exerciseStarted() {
    if (m_slips.exerciseStarted()) showSlip();
    m_keyboard->setMisses({});
    m_misses.clear();
}

void KeyboardFeedback::showMisses(std::span<const CharacterCount> misses) {
    QList<QPair<QString, int>> keys;
    // Character counts are grouped into keys for the language set by practise(). Key names arrive
    // as Latin-1 bytes.
    for (const KeyMisses& key : missesByKey(m_language, misses)) {
        keys.append({QString::fromLatin1(key.key.data(), static_cast<qsizetype>(key.key.size())),
                     key.count});
    }
    m_keyboard->setMisses(keys);
    m_misses = missesText(misses);
    describe();
}

void KeyboardFeedback::hintsShown(std::u16string_view ch, const HintList& fingers,
                                  const HintList& keys) {
    m_hints = hintsText(ch, fingers, keys, m_keyOrder);
    describe();
}

void KeyboardFeedback::beforeStart() {
    m_hints = beforeStartText();
    describe();
}

void KeyboardFeedback::showSlip() {
    const Slip slip = m_slips.shown();
    const QString text = fromView(slipText(slip));
    m_notice->setText(text);
    m_notice->setAccessibleName(text);
    m_notice->setVisible(slip != Slip::None);
    // The notice and the reminder line take turns: when a reminder exists, exactly one of the two
    // is visible.
    if (m_reminder) m_reminder->setVisible(slip == Slip::None);
    // Polling runs only while the Caps Lock slip is named. Any other slip, or none, stops it.
    if (slip == Slip::CapsLock) {
        m_capsLockWatch->start();
    } else {
        m_capsLockWatch->stop();
    }
    describe();
}

void KeyboardFeedback::watchCapsLock() {
    const std::optional<bool> on = toolkit::KeyboardPicture::capsLockNow();
    if (!on) {
        // With no way to read Caps Lock, polling stops until showSlip starts it again. From then
        // on the slip changes only through keyJudged.
        m_capsLockWatch->stop();  // nobody to ask: the next key tells
    } else if (m_slips.capsLockIs(*on)) {
        showSlip();
    }
}

void KeyboardFeedback::describe() {
    // The whole description is rebuilt from the slip, misses and hints each time, so a change to
    // any one of them rewrites all of it.
    m_keyboard->setAccessibleDescription(
        fromView(keyboardDescription(m_slips.shown(), m_misses, m_hints)));
}

}  // namespace daktylo
