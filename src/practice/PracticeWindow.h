// SPDX-License-Identifier: GPL-3.0-or-later
//
// The practice window: frmKeyb (Greek) and frmKeybX (English) are one class
// with two layouts. Its handlers call the engine one to one; the engine
// drives the controls back through PracticeView.
//
// A window is built from its keys alone (PracticeKeys), so that it can be
// built before the learner asks for it; it is given the tutor's state, on
// which its engine works, when it is opened (practise).
#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "practice/PracticeEngine.h"
#include "practice/PracticeView.h"
#include "practice/RunRecord.h"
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

// All that a practice window depends on until it is opened: the layout of
// its language and the keys its markers stand for (the screen readers'
// names of the markers).
struct PracticeKeys {
    PracticeLayout layout = PracticeLayout::Greek;
    std::u16string keyOrder;

    static PracticeKeys of(const TutorState& state);
    bool operator==(const PracticeKeys&) const = default;
};

class KeyboardFeedback;

class PracticeWindow final : public QDialog, public PracticeView {
    Q_OBJECT

public:
    explicit PracticeWindow(const PracticeKeys& keys, QWidget* parent = nullptr);
    ~PracticeWindow() override;

    // Practice on `state` from now on (the tutor's record, or a copy holding
    // a drill), noting what the learner does into `record` (none: nothing is
    // noted); call once, before the window is shown.
    void practise(TutorState& state, RunRecord* record = nullptr, bool drill = false);

    // The steps that render the pictures of a window of `layout` at `ratio`
    // device pixels per pixel and load its fonts and glyphs, each a few
    // milliseconds at most: run while nothing else is asked of the program,
    // one at a time, they leave opening the window none of that to wait for.
    static std::vector<std::function<void()>> preparation(PracticeLayout layout, qreal ratio);

    const PracticeKeys& keys() const { return m_keys; }
    PracticeLayout layout() const { return m_keys.layout; }
    // Only once practise() has been called.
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
    void exerciseStarted() override;
    void showMisses(std::span<const CharacterCount> misses) override;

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
    bool Picture1_KeyDown(const QKeyEvent& event);

    PracticeKeys m_keys;
    TutorState* m_state = nullptr;
    std::unique_ptr<PracticeEngine> m_engine;

    // The controls keep the names the design gives them.
    QLineEdit* keimeno = nullptr;            // the exercise's text
    toolkit::TailTextBox* typing = nullptr;  // the echo of the keys accepted
    QLineEdit* Kef_from = nullptr;           // chapter … (current)
    QLineEdit* Kef_to = nullptr;             // … of (chapter count)
    QLineEdit* Ask_from = nullptr;           // exercise … (current)
    QLineEdit* Ask_to = nullptr;             // … of (exercises in the chapter)
    QLineEdit* TimeTxt = nullptr;            // seconds
    QLineEdit* PrecisionTxt = nullptr;       // accuracy
    QLineEdit* ButtonTxt = nullptr;          // keys per minute
    QLineEdit* TargetTxt = nullptr;          // target keys per minute
    QLineEdit* HideTxt = nullptr;            // never shown
    QGroupBox* Frame1 = nullptr;             // "Μετρήσεις", the four figures
    QLabel* minima = nullptr;                // the reminder to switch the keyboard
    toolkit::SvgPicture* Image3 = nullptr;   // the two hands
    toolkit::SvgPicture* flag_gr = nullptr;
    toolkit::SvgPicture* flag_en = nullptr;
    toolkit::KeyboardPicture* Picture1 = nullptr;  // the keyboard, where the exercise is typed
    QPushButton* cmdStart = nullptr;               // "Έναρξη", the exercise afresh
    QPushButton* cmdEnd = nullptr;                 // "Τέλος", closes the window
    QPushButton* Command1 = nullptr;               // ">", the next exercise
    QPushButton* Command2 = nullptr;               // "<", the previous exercise
    QPushButton* Command3 = nullptr;               // ">>", the next chapter
    QPushButton* Command4 = nullptr;               // "<<", the previous chapter
    std::array<toolkit::Overlay*, 10> image1{};    // the finger arrows, finger 0 to 9
    std::vector<toolkit::Overlay*> pliktra;        // the key markers: 29 in Greek, 28 in English
    QTimer* Timer1 = nullptr;                      // the one-second clock

    // The mark of a refused key, the slip named, the misses shaded, and
    // all of it in words.
    KeyboardFeedback* m_feedback = nullptr;

    // The boxes that hand the focus straight on to the keyboard picture.
    std::array<QWidget*, 9> m_focusReturners{};
    std::array<QWidget*, 10> m_fields{};  // indexed by Field; all but typing are QLineEdits
    HintList m_fingers;                   // the arrows shown, for the spoken description
};

}  // namespace daktylo
