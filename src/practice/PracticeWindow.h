// SPDX-License-Identifier: GPL-3.0-or-later
//
// The practice window: frmKeyb (Greek) and frmKeybX (English) are one class
// with two layouts. Its handlers call the engine one to one; the engine
// drives the controls back through PracticeView.
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "practice/PracticeEngine.h"
#include "practice/PracticeView.h"
#include "tutor/Hints.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace daktylo {

namespace toolkit {
class KeyboardPicture;
class Overlay;
class SvgPicture;
class TailTextBox;
}  // namespace toolkit

enum class PracticeLayout { Greek, English };

class PracticeWindow final : public QDialog, public PracticeView {
    Q_OBJECT

public:
    PracticeWindow(PracticeLayout layout, TutorState& state, QWidget* parent = nullptr);
    ~PracticeWindow() override;

    // The steps that render the pictures of a window of `layout` at `ratio`
    // device pixels per pixel and load its fonts and glyphs, each a few
    // milliseconds at most: run while nothing else is asked of the program,
    // one at a time, they leave opening the window none of that to wait for.
    static std::vector<std::function<void()>> preparation(PracticeLayout layout, qreal ratio);

    PracticeLayout layout() const { return m_layout; }
    const PracticeEngine& engine() const { return *m_engine; }

    // PracticeView
    void setText(Field field, std::u16string_view text) override;
    void showFinger(std::u16string_view ch) override;
    void showKey(std::u16string_view ch) override;
    void focusKeyboard() override;
    void beep() override;
    void showMessage(std::u16string_view text, std::u16string_view title) override;
    void runClock() override;
    void stopClock() override;
    void closeWindow() override;

    // The handlers, named after their control and event.
    void cmdStart_Click();
    void cmdEnd_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Picture1_KeyPress(char16_t KeyAscii);
    void Timer1_Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void setTabOrder();
    void Form_Load();
    void describeHints(std::u16string_view ch, const HintList& keys);
    bool Picture1_KeyDown(const QKeyEvent& event);

    PracticeLayout m_layout;
    TutorState& m_state;
    std::unique_ptr<PracticeEngine> m_engine;

    QLineEdit* keimeno = nullptr;
    toolkit::TailTextBox* typing = nullptr;
    QLineEdit* Kef_from = nullptr;
    QLineEdit* Kef_to = nullptr;
    QLineEdit* Ask_from = nullptr;
    QLineEdit* Ask_to = nullptr;
    QLineEdit* TimeTxt = nullptr;
    QLineEdit* PrecisionTxt = nullptr;
    QLineEdit* ButtonTxt = nullptr;
    QLineEdit* TargetTxt = nullptr;
    QLineEdit* HideTxt = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* minima = nullptr;
    toolkit::SvgPicture* Image3 = nullptr;
    toolkit::SvgPicture* flag_gr = nullptr;
    toolkit::SvgPicture* flag_en = nullptr;
    toolkit::KeyboardPicture* Picture1 = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdEnd = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    std::array<toolkit::Overlay*, 10> image1{};
    std::vector<toolkit::Overlay*> pliktra;  // 29 in the Greek window, 28 in the English
    QTimer* Timer1 = nullptr;

    // The boxes that hand the focus straight on to the keyboard picture.
    std::array<QWidget*, 9> m_focusReturners{};
    std::array<QWidget*, 10> m_fields{};  // indexed by Field; all but typing are QLineEdits
    HintList m_fingers;  // the arrows shown, for the spoken description
};

}  // namespace daktylo
