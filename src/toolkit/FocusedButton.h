// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;
class QWidget;

namespace daktylo::toolkit {

// Enter presses the button while it has the focus, as the space bar does,
// without making it the dialog's default button: once the focus has moved
// on (to a text box, say), Enter no longer presses it. Qt's auto-default
// buttons would stay the default after losing the focus.
void pressOnEnterWhileFocused(QPushButton* button);

// Qt's styles draw the focus frame only after the focus has first moved by
// Tab. A window that the learner works from the keyboard shows from its
// opening what Space and Enter will press.
void showFocusFromOpening(QWidget* window);

}  // namespace daktylo::toolkit
