// SPDX-License-Identifier: GPL-3.0-or-later
//
// The about box: fixed texts only; it touches no state of the tutor.
#pragma once

#include "toolkit/Dialogs.h"

class QLabel;
class QPushButton;

namespace daktylo {

class frmAbout final : public toolkit::FixedDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    void Command1_Click();
    void Label6_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label6 = nullptr;         // the authors' line, which beeps when clicked
    QPushButton* Command1 = nullptr;  // "ΟΚ"
    bool m_label6Pressed = false;
};

}  // namespace daktylo
