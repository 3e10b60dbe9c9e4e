// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;

namespace daktylo::toolkit {

// Enter presses the button while it has the focus, as the space bar does,
// without making it the dialog's default button: once the focus has moved
// on (to a text box, say), Enter no longer presses it. Qt's auto-default
// buttons would stay the default after losing the focus.
void pressOnEnterWhileFocused(QPushButton* button);

}  // namespace daktylo::toolkit
