// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Toolkit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

#include <xcb/xcb.h>

#include "toolkit/Look.h"

namespace daktylo::toolkit {

namespace {

MessageHandler g_messageHandler;
int g_beeps = 0;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
}

// Window managers draw the title in a bold font of about 10 pt beside up to
// four buttons (menu, minimise, maximise, close); a box narrower than that
// shows its title as "…".
int titleBarRoom(const QString& title) {
    QFont font = dialogFont();
    font.setPointSizeF(10);
    font.setBold(true);
    constexpr int kButtons = 4 * 24;
    constexpr int kPadding = 40;
    return QFontMetrics(font).horizontalAdvance(title) + kButtons + kPadding;
}

// A message box centred over its window. QDialog centres the frame it
// expects from the parent's, but places the box's client area there, a title
// bar too high under a window manager; centring the client area over the
// parent's centres the frames too, both having the same decorations.
class MessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // sizes the box, then QDialog places it
        QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        if (event->spontaneous() || !over || !over->isVisible()) return;
        QRect place(QPoint(), size());
        place.moveCenter(over->geometry().center());
        setGeometry(place);
    }
};

}  // namespace

void installFontSubstitutions() {
    // Liberation Sans has Arial's metrics, so texts keep the widths the
    // layouts were made for; DejaVu Sans stands behind it.
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QApplication::setFont(legacyFont(QStringLiteral("MS Sans Serif"), 8.25));
}

QFont legacyFont(const QString& family, double points, bool bold) {
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

void setMessageHandler(MessageHandler handler) { g_messageHandler = std::move(handler); }

void showMessage(QWidget* parent, const QString& text, const QString& title) {
    if (g_messageHandler) {
        g_messageHandler(text, title);
        return;
    }
    MessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("messageBox"));
    applyDesign(&box);
    QAbstractButton* ok = box.button(QMessageBox::Ok);
    // Greek capitals, as on every other OK button of the tutor, and no tick
    // or other icon that a desktop style puts on standard buttons.
    ok->setText(QStringLiteral("ΟΚ"));
    ok->setIcon(QIcon());
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) buttons->setCenterButtons(true);
    // The box sizes itself to its text; a short text would leave too little
    // room for the title.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleBarRoom(title), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    box.exec();
}

void beep() {
    ++g_beeps;
    QApplication::beep();
}

int beepCount() { return g_beeps; }

void showModal(QDialog* window) {
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void keepOutOfTaskbar(QWidget* window) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    // The property must be on the window before it is mapped; Qt merges its
    // own states into it when showing.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1,
                        &skipTaskbar);
    xcb_flush(connection);
}

void makeFixedDialog(QWidget* window, int clientWidth, int clientHeight) {
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(clientWidth, clientHeight);
}

void makeSizableWindow(QWidget* window, int clientWidth, int clientHeight) {
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->resize(clientWidth, clientHeight);
}

}  // namespace daktylo::toolkit
