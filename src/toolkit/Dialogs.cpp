// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Dialogs.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

#include "toolkit/ArtworkIcon.h"
#include "toolkit/FocusedButton.h"
#include "toolkit/Look.h"
#include "toolkit/WindowPlacement.h"

namespace daktylo::toolkit {

// Qt::CustomizeWindowHint with only the title and close hints leaves out the minimise and maximise
// boxes; Qt::MSWindowsFixedSizeDialogHint has an effect only on Windows.
void makeFixedDialog(QWidget* window, int clientWidth, int clientHeight) {
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // A fixed size sets the minimum and the maximum alike, so the frame cannot be dragged larger
    // or smaller.
    window->setFixedSize(clientWidth, clientHeight);
}

void makeSizableWindow(QWidget* window, int clientWidth, int clientHeight) {
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->resize(clientWidth, clientHeight);
}

void showModal(QDialog* window) {
    window->setWindowModality(Qt::ApplicationModal);
    // exec() runs its own event loop, so the caller waits here until the dialog is hidden.
    window->exec();
}

FixedDialog::FixedDialog(const QString& objectName, const QString& title, const QString& icon,
                         QSize client, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    applyDesign(this);
    setWindowTitle(title);
    setWindowIcon(artworkIcon(icon));
    makeFixedDialog(this, client.width(), client.height());
}

void FixedDialog::finishControls(QPushButton* focused) {
    m_focused = focused;
    pressOnEnterWhileFocused(focused);
    finishDesign(this);
    keepOutOfTaskbar(this);
}

void FixedDialog::showEvent(QShowEvent* event) {
    // Spontaneous shows come from the window system, such as restoring a minimised window. They
    // take QDialog's usual path, so only shows that the program asks for re-centre the dialog and
    // move the focus.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    centreOnScreen(this);
    // QDialog's own placing, over the hidden main window, is skipped.
    QWidget::showEvent(event);
    showFocusFromOpening(this);
    // The focus moves after showFocusFromOpening, so the frame is drawn on the button at once.
    // m_focused stays null until finishControls has run.
    if (m_focused) m_focused->setFocus(Qt::OtherFocusReason);
}

void FixedDialog::keyPressEvent(QKeyEvent* event) {
    // Accepting the key keeps QDialog from rejecting, and so closing, the dialog.
    if (event->key() == Qt::Key_Escape && !m_escapeCloses) {
        event->accept();
        return;
    }
    // Every other key, and Escape once closeOnEscape() has been called, goes to QDialog, whose
    // Escape closes the dialog.
    QDialog::keyPressEvent(event);
}

}  // namespace daktylo::toolkit
