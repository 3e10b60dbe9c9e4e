// SPDX-License-Identifier: GPL-3.0-or-later
//
// The tutor's one kind of message: a box with one "ΟΚ" button. Tests answer
// it through a handler instead of the screen.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace daktylo::toolkit {

// One plain "ΟΚ" button, no icon, the given title, in the designed colours and
// font, wide enough for the title bar to show the title whole, centred over
// `parent`; returns when it is closed.
void showMessage(QWidget* parent, const QString& text, const QString& title);

// When set, showMessage() calls this instead of opening a box (tests answer it).
using MessageHandler = std::function<void(const QString& text, const QString& title)>;
void setMessageHandler(MessageHandler handler);

}  // namespace daktylo::toolkit
