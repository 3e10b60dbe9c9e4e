// SPDX-License-Identifier: GPL-3.0-or-later
//
// The about box: fixed texts only; it touches no state of the tutor.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace daktylo {

class frmAbout final : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget* parent = nullptr);
    ~frmAbout() override;

    void Command1_Click();
    void Label6_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* Label6 = nullptr;
    QPushButton* Command1 = nullptr;
    bool m_label6Pressed = false;
};

}  // namespace daktylo
