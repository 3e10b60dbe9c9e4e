// SPDX-License-Identifier: GPL-3.0-or-later
//
// The settings dialog: the language of the lessons and the target rate.
// "ΟΚ" applies both and reloads the lessons; closing it otherwise applies
// nothing. Nothing is written anywhere: the values last for the run.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace daktylo {

class frmSetup final : public QDialog {
    Q_OBJECT

public:
    explicit frmSetup(QWidget* parent = nullptr);
    ~frmSetup() override;

    void cmdExit_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void Form_Load();

    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Stoxos = nullptr;
    QPushButton* cmdExit = nullptr;
};

}  // namespace daktylo
