// SPDX-License-Identifier: GPL-3.0-or-later
//
// The window styles of the design and how child windows run: modally, while
// the main window waits hidden.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

class QPushButton;

namespace daktylo::toolkit {

// A fixed frame with only a close box, the client area of exactly this size.
void makeFixedDialog(QWidget* window, int clientWidth, int clientHeight);
// A frame with minimise, maximise and close boxes, opening at this size.
void makeSizableWindow(QWidget* window, int clientWidth, int clientHeight);

// Shows the window modally; returns when it is closed or hidden.
void showModal(QDialog* window);

// The settings and the about box: a fixed dialog in the designed look,
// out of the taskbar, centred on the screen (not on the hidden main
// window) at every opening, with the focus, and its frame, on one button
// from the start. Enter presses that button only while it has the focus,
// and Escape does nothing (there is no cancel button) unless the dialog
// says that it closes it.
class FixedDialog : public QDialog {
    Q_OBJECT

public:
    // Call the constructor before making the controls; `icon` names a
    // picture of the artwork.
    FixedDialog(const QString& objectName, const QString& title, const QString& icon, QSize client,
                QWidget* parent);

protected:
    // Call once the controls are made: `focused` takes the focus at every opening.
    void finishControls(QPushButton* focused);
    void closeOnEscape() { m_escapeCloses = true; }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_focused = nullptr;
    bool m_escapeCloses = false;
};

}  // namespace daktylo::toolkit
