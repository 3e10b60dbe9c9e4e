// SPDX-License-Identifier: GPL-3.0-or-later
//
// The settings dialog: the language of the lessons and the target rate.
// "ΟΚ" applies both and reloads the lessons; closing it otherwise applies
// nothing. Nothing is written anywhere: the values last for the run.
#pragma once

#include "toolkit/Dialogs.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace daktylo {

class frmSetup final : public toolkit::FixedDialog {
    Q_OBJECT

public:
    explicit frmSetup(QWidget* parent = nullptr);
    ~frmSetup() override;

    void cmdExit_Click();

private:
    void buildControls();
    void Form_Load();

    // The controls keep the names the design gives them.
    QGroupBox* Frame1 = nullptr;      // "Επιλογή Γλώσσας"
    QRadioButton* Option1 = nullptr;  // Greek
    QRadioButton* Option2 = nullptr;  // English
    QLabel* Label1 = nullptr;
    QLineEdit* Stoxos = nullptr;     // the target, keys per minute
    QPushButton* cmdExit = nullptr;  // "ΟΚ": applies and closes
};

}  // namespace daktylo
