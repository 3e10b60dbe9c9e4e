// SPDX-License-Identifier: GPL-3.0-or-later
//
// The next practice window, built while the main window waits for the
// learner, so that it opens at once.
//
// Each time the main window has been drawn (at start-up, and whenever a
// child window has closed), the practice window of the language of the
// moment is built, hidden, polished and with its native window: never shown,
// as fresh as one built at the click. It is built from its PracticeKeys
// alone, so it cannot come to depend on anything else of the tutor's state;
// the rest it is given when it is opened. The first time, and whenever the
// language's layout or the screen's scaling changes, the pictures and fonts
// of the window are prepared first, one step at a time, and the memory that
// this passing work freed goes back to the system.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

#include "practice/PracticeWindow.h"

class QWidget;

namespace daktylo {

class PracticeAhead final : public QObject {
    Q_OBJECT

public:
    // `keysNow` says which window the learner would get now.
    PracticeAhead(QWidget* mainWindow, std::function<PracticeKeys()> keysNow);
    ~PracticeAhead() override;

    // A practice window never shown before, for the keys of now: the one
    // built ahead when it is theirs, else one built now.
    std::unique_ptr<PracticeWindow> take();

    // Whether the window built ahead is the one take() would give now.
    bool isReady() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare();
    void build();

    QWidget* m_mainWindow;
    std::function<PracticeKeys()> m_keysNow;
    std::unique_ptr<PracticeWindow> m_ready;
    // What the pictures and fonts were last prepared for.
    std::optional<std::pair<PracticeLayout, qreal>> m_prepared;
};

}  // namespace daktylo
