// SPDX-License-Identifier: GPL-3.0-or-later
//
// What the look tests of every window share: a desktop that imposes its own
// dark palette and font on the program (as the GTK and qt6ct platform themes
// do, at start-up or later), and checks of what the learner then sees —
// readable text, the designed backgrounds, the design fonts, texts whole.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

#include "QtPrinters.h"
#include "toolkit/TailTextBox.h"

namespace daktylo::testing {

// A desktop whose platform theme hands the program a dark palette (as
// Adwaita:dark or qt6ct's "darker" scheme) and a large serif font of its
// own. Restores the program's palette and font when it goes.
class ForeignDesktop {
public:
    ForeignDesktop() : m_palette(QApplication::palette()), m_font(QApplication::font()) {}
    ~ForeignDesktop() {
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }
    ForeignDesktop(const ForeignDesktop&) = delete;
    ForeignDesktop& operator=(const ForeignDesktop&) = delete;

    void impose() {
        QPalette dark;
        const QColor window(0x35, 0x35, 0x35), text(0xee, 0xee, 0xec), base(0x2d, 0x2d, 0x2d);
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            dark.setColor(group, QPalette::Window, window);
            dark.setColor(group, QPalette::WindowText, text);
            dark.setColor(group, QPalette::Base, base);
            dark.setColor(group, QPalette::AlternateBase, window);
            dark.setColor(group, QPalette::Text, Qt::white);
            dark.setColor(group, QPalette::Button, window);
            dark.setColor(group, QPalette::ButtonText, text);
            dark.setColor(group, QPalette::Light, QColor(0x50, 0x50, 0x50));
            dark.setColor(group, QPalette::Midlight, QColor(0x45, 0x45, 0x45));
            dark.setColor(group, QPalette::Mid, QColor(0x25, 0x25, 0x25));
            dark.setColor(group, QPalette::Dark, QColor(0x1b, 0x1b, 0x1b));
            dark.setColor(group, QPalette::Shadow, Qt::black);
            dark.setColor(group, QPalette::Highlight, QColor(0x15, 0x53, 0x9e));
            dark.setColor(group, QPalette::HighlightedText, Qt::white);
            dark.setColor(group, QPalette::ToolTipBase, Qt::black);
            dark.setColor(group, QPalette::ToolTipText, text);
        }
        QApplication::setPalette(dark);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPointSizeF(14);
        font.setItalic(true);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        QApplication::setFont(font);
    }

private:
    QPalette m_palette;
    QFont m_font;
};

// When the desktop imposes its look: before the window exists (a theme
// read at start-up) or while it is shown (a theme applied after start-up).
enum class Imposed { BeforeOpening, WhileOpen };
inline void PrintTo(Imposed imposed, std::ostream* os) {
    *os << (imposed == Imposed::BeforeOpening ? "imposed before opening" : "imposed while open");
}

// WCAG's contrast ratio of two colours, 1 to 21.
inline double contrastRatio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text boxes of a window: line edits, and the boxes of our own that
// show a line growing at its end.
inline bool isTextBox(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const toolkit::TailTextBox*>(w);
}
inline QList<QWidget*> textBoxes(QWidget* window) {
    QList<QWidget*> boxes;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (isTextBox(w)) boxes.push_back(w);
    }
    return boxes;
}

inline QString nameOf(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
}

// The colour most pixels of `area` (in `control`) show in `picture` of
// `window`: the background, where a text covers less than half of it.
inline QColor commonColour(const QImage& picture, const QWidget* window, const QWidget* control,
                           const QRect& area) {
    const qreal ratio = picture.devicePixelRatio();
    const QRect pixels(control->mapTo(window, area.topLeft()) * ratio, area.size() * ratio);
    std::map<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) ++counts[picture.pixel(x, y)];
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](auto& a, auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor::fromRgb(most->first);
}

// Every text box, label and button shown in `window` draws its text on a
// background it can be read on (WCAG AA, 4.5:1): the text colour of its
// palette against the colour the window really shows around the text.
// `picture` is window->grab(); `decorative` names controls that only
// ornament a text shown by another.
inline void expectReadable(QWidget* window, const QImage& picture,
                           const QStringList& decorative = {}) {
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window) continue;
        if (decorative.contains(w->objectName())) continue;
        QPalette::ColorRole role;
        QRect area = w->rect().adjusted(3, 3, -3, -3);  // inside any frame
        if (isTextBox(w)) {
            role = QPalette::Text;
        } else if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            role = QPalette::WindowText;
            // Only where the text is: labels may reach under their neighbours.
            const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
            area = QFontMetrics(label->font())
                       .boundingRect(label->contentsRect(), flags, label->text())
                       .intersected(label->rect());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                   button && !qobject_cast<QToolButton*>(w)) {  // tool buttons show icons
            role = qobject_cast<QPushButton*>(button) ? QPalette::ButtonText : QPalette::WindowText;
        } else {
            continue;
        }
        const QColor background = commonColour(picture, window, w, area);
        const QColor text = w->palette().color(QPalette::Active, role);
        EXPECT_GE(contrastRatio(text, background), 4.5)
            << nameOf(w).toStdString() << ": text " << text.name().toStdString() << " on "
            << background.name().toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

// The font a control is designed with.
struct DesignFont {
    const char* family;
    double points;
    bool bold;
};

// Every control of `window` (and of its menus) shows its design font:
// `special` by object name, the dialog font "MS Sans Serif" 8.25 pt for the
// rest.
inline void expectDesignFonts(QWidget* window, const std::map<QString, DesignFont>& special) {
    const DesignFont dialog{"MS Sans Serif", 8.25, false};
    int checked = 0;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool menu = qobject_cast<QMenu*>(w) != nullptr;
        if (w->window() != window && !menu) continue;
        const auto found = special.find(w->objectName());
        const DesignFont& want = found != special.end() ? found->second : dialog;
        const QFont font = w->font();
        const std::string name = nameOf(w).toStdString();
        EXPECT_EQ(font.family(), QString::fromLatin1(want.family)) << name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), want.points) << name;
        EXPECT_EQ(font.bold(), want.bold) << name;
        EXPECT_FALSE(font.italic()) << name;
        EXPECT_EQ(font.letterSpacing(), 0) << name;
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

// Every label, button and frame caption of `window` shows its text whole in
// the box the layout gives it, in the font it really draws with.
inline void expectTextsWhole(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const QFontMetrics metrics(w->font());
        const std::string name = nameOf(w).toStdString();
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << name << ": " << label->text().toStdString();
            } else {
                EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
                    << name << ": " << label->text().toStdString();
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(w);
                   button && !qobject_cast<QToolButton*>(w)) {
            // Room for the button's frame, or for the option's circle.
            const int frame = qobject_cast<QPushButton*>(button) ? 8 : 24;
            EXPECT_LE(metrics.horizontalAdvance(button->text()) + frame, button->width()) << name;
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            EXPECT_LE(metrics.horizontalAdvance(frame->title()) + 16, frame->width()) << name;
        }
    }
}

}  // namespace daktylo::testing
