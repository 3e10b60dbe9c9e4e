// SPDX-License-Identifier: GPL-3.0-or-later
//
// "Αποτελέσματα": what the learner did in this run, in the current language:
// keys per minute and accuracy of every finished exercise as a plot and as a
// table, the run's misses on the keyboard and the five keys missed most. A
// teacher copies it as plain text; the learner can practise the misses in a
// drill of the course's own words. Everything comes from the run's record in
// memory; nothing is written anywhere.
#pragma once

#include <string>
#include <vector>

#include "practice/RunRecord.h"
#include "toolkit/Dialogs.h"
#include "tutor/genDecls.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace daktylo {

namespace toolkit {
class KeyboardPicture;
class LinePlot;
}  // namespace toolkit

class ResultsWindow final : public toolkit::FixedDialog {
    Q_OBJECT

public:
    ResultsWindow(const RunRecord& record, const TutorState& state, QWidget* parent = nullptr);
    ~ResultsWindow() override;

    // The drill the learner chose to practise, once the window has closed;
    // empty when none was.
    const std::vector<std::u16string>& chosenDrill() const { return m_chosen; }

    void cmdCopy_Click();
    void cmdDrill_Click();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls(const TutorState& state);
    void fill(const TutorState& state);

    const RunRecord& m_record;
    std::int16_t m_language;
    std::vector<std::u16string> m_drill;
    std::vector<std::u16string> m_chosen;

    toolkit::LinePlot* m_plot = nullptr;
    QLabel* m_nothingYet = nullptr;
    QTableWidget* m_table = nullptr;
    toolkit::KeyboardPicture* m_keyboard = nullptr;
    QLabel* m_mostMissed = nullptr;
    QLabel* m_copied = nullptr;
    QPushButton* cmdDrill = nullptr;
    QPushButton* cmdCopy = nullptr;
    QPushButton* cmdOk = nullptr;
};

}  // namespace daktylo
