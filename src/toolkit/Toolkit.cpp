// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/Toolkit.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShowEvent>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformfontdatabase.h>

#include <xcb/xcb.h>

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "toolkit/Look.h"

namespace daktylo::toolkit {

namespace {

MessageHandler g_messageHandler;
int g_beeps = 0;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    // An atom stays the same for the connection's life, and asking for one
    // waits on the server: every practice window asks for the same ones.
    static QHash<QByteArray, xcb_atom_t> known;
    static xcb_connection_t* knownFor = nullptr;
    if (knownFor != connection) {
        known.clear();
        knownFor = connection;
    }
    const QByteArray key(name);
    if (const auto found = known.constFind(key); found != known.constEnd()) return *found;
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    free(reply);
    known.insert(key, atom);
    return atom;
}

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The outer top-left corner of the window's frame in the X server's pixels;
// nothing when a window manager frames it without telling the frame's size.
std::optional<QPoint> nativeFramePosition(xcb_connection_t* connection, xcb_window_t window) {
    // All three questions go out together, one wait on the server: the
    // window's place is asked for against the first screen's root, which is
    // the window's own root on every desktop of one X screen.
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    if (extents == XCB_ATOM_NONE) return std::nullopt;
    const xcb_window_t firstRoot = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto treeCookie = xcb_query_tree(connection, window);
    const auto propertyCookie =
        xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    auto originCookie = xcb_translate_coordinates(connection, window, firstRoot, 0, 0);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, treeCookie, nullptr);
    xcb_get_property_reply_t* property = xcb_get_property_reply(connection, propertyCookie, nullptr);
    xcb_translate_coordinates_reply_t* origin =
        xcb_translate_coordinates_reply(connection, originCookie, nullptr);
    std::optional<QPoint> frame;
    if (tree && tree->root != firstRoot) {
        // Another X screen: asked again against the window's own root.
        free(origin);
        originCookie = xcb_translate_coordinates(connection, window, tree->root, 0, 0);
        origin = xcb_translate_coordinates_reply(connection, originCookie, nullptr);
    }
    if (tree && origin) {
        const QPoint client(origin->dst_x, origin->dst_y);
        if (tree->parent == tree->root) {
            frame = client;
        } else if (property && property->format == 32 &&
                   xcb_get_property_value_length(property) >= 16) {
            // left, right, top, bottom
            const auto* sides = static_cast<const std::uint32_t*>(xcb_get_property_value(property));
            frame = client - QPoint(static_cast<int>(sides[0]), static_cast<int>(sides[2]));
        }
    }
    free(origin);
    free(property);
    free(tree);
    return frame;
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

// QFontDatabase::hasFamily() asks fontconfig about the name and lists
// every family first; the styles of a family come from Qt's own list.
bool hasFontFamily(const QString& family) { return !QFontDatabase::styles(family).isEmpty(); }

}  // namespace

void installFontSubstitutions() {
    // Liberation Sans has Arial's metrics, so texts keep the widths the
    // layouts were made for; DejaVu Sans stands behind it.
    const QStringList sans = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    for (const QString& designed : {QStringLiteral("Arial"), QStringLiteral("MS Sans Serif")}) {
        QFont::insertSubstitutions(designed, sans);
        // The substitute also answers to the designed name (Qt's platform
        // font API). Qt finds it then at once, where a name that no font has
        // first sends it through fontconfig's sorting of every installed
        // font, once for each script: a twentieth of the start-up's work.
        // The substitutions above still serve if Qt rebuilds its font list
        // (a font added while running).
        if (hasFontFamily(designed)) continue;
        for (const QString& substitute : sans) {
            if (hasFontFamily(substitute)) {
                QPlatformFontDatabase::registerAliasToFontFamily(substitute, designed);
                break;
            }
        }
    }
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

void returnFreedMemory() {
#if defined(__GLIBC__)
    // The C library keeps what was freed for later allocations; pages left
    // free inside the heap by the start-up's passing work (decompressed
    // pictures, parsed fonts) go back to the system.
    malloc_trim(0);
#endif
}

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

void drawTextsAhead(QWidget* window) {
    const qreal ratio = window->devicePixelRatioF();
    QSet<QString> drawn;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // The same text in the same font has the same glyphs (the two
        // copies of the main window's title).
        const QString key = label->font().key() + QLatin1Char('\n') + label->text();
        if (label->text().isEmpty() || drawn.contains(key)) continue;
        drawn.insert(key);
        // Drawn as the window draws it, through the label's own painting,
        // so that the same glyphs at the same sizes end up in Qt's cache.
        QImage scratch(label->size() * ratio, QImage::Format_RGB32);
        scratch.setDevicePixelRatio(ratio);
        scratch.fill(Qt::black);
        label->render(&scratch, QPoint(), QRegion(), QWidget::RenderFlags());
    }
}

void drawTextAhead(const QFont& font, const QString& text, qreal ratio) {
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(text) + 2, metrics.height() + 2);
    // The format of a window's backing store, so that the glyphs cached are
    // those that the window draws.
    QImage scratch(size * ratio, QImage::Format_RGB32);
    scratch.setDevicePixelRatio(ratio);
    scratch.fill(Qt::black);
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignLeft | Qt::AlignVCenter, text);
}

WindowPlace placeOf(QWidget* window) {
    WindowPlace place{window->pos(), std::nullopt};
    if (xcb_connection_t* connection = x11Connection(); connection && window->isVisible()) {
        place.nativeFrame =
            nativeFramePosition(connection, static_cast<xcb_window_t>(window->winId()));
    }
    return place;
}

void putBack(QWidget* window, const WindowPlace& place) {
    QWindow* handle = window->windowHandle();
    if (!handle) {
        window->move(place.frame);
        return;
    }
    // A place by the frame: moving a window that exists already would place
    // its client area there instead, a title bar's height too high.
    handle->setFramePosition(place.frame);
    // The widget learns the place Qt now holds for the client area, so that
    // showing it does not place it once more by its client area.
    window->setGeometry(QRect(handle->geometry().topLeft(), window->size()));
    xcb_connection_t* connection = x11Connection();
    if (!place.nativeFrame || !connection) return;
    // Qt's pixels, rounded at 125 % or 150 %, can miss the old place by one
    // of the screen's pixels; the hidden window goes exactly there, and the
    // window manager puts the frame where the window stands when shown.
    const std::uint32_t xy[] = {static_cast<std::uint32_t>(place.nativeFrame->x()),
                                static_cast<std::uint32_t>(place.nativeFrame->y())};
    xcb_configure_window(connection, static_cast<xcb_window_t>(window->winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
    xcb_flush(connection);
}

void keepOutOfTaskbar(QWidget* window) {
    xcb_connection_t* connection = x11Connection();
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
