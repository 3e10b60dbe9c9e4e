// SPDX-License-Identifier: GPL-3.0-or-later
//
// The message box the learner sees after every exercise: one plain "ΟΚ",
// no icon even where the desktop style puts icons on dialog buttons, wide
// enough for its title, centred over its window, in the designed colours
// and font whatever the desktop's.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>

#include <functional>
#include <optional>

#include "LookChecks.h"
#include "Waiting.h"
#include "toolkit/MessageBox.h"

using namespace daktylo;
using namespace daktylo::testing;

namespace {

// The hint GTK-like desktop styles give: standard dialog buttons carry icons
// (a green tick on OK).
class IconsOnDialogButtons final : public QProxyStyle {
public:
    IconsOnDialogButtons() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

struct Seen {
    QString title, text;
    QStringList buttons;
    bool buttonIcon = true;
    QMessageBox::Icon icon = QMessageBox::Information;
    QRect geometry;
    QColor dialogColour, textColour;
    QFont font;
};

// Shows the message over `parent` and records the box as it is shown,
// then presses its one button.
std::optional<Seen> showAndLook(QWidget* parent, const QString& text, const QString& title) {
    std::optional<Seen> seen;
    onNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        Seen s;
        s.title = box->windowTitle();
        s.text = box->text();
        for (QAbstractButton* b : box->buttons()) {
            s.buttons << b->text();
            s.buttonIcon = !b->icon().isNull();
        }
        s.icon = box->icon();
        s.geometry = box->geometry();
        s.dialogColour = box->grab().toImage().pixelColor(2, 2);
        s.textColour = box->palette().color(QPalette::WindowText);
        s.font = box->font();
        seen = s;
        box->buttons().constFirst()->click();
    });
    toolkit::showMessage(parent, text, title);
    return seen;
}

struct Text {
    const char* name;
    const char* text;
};

void PrintTo(const Text& t, std::ostream* os) { *os << t.name; }

class MessageBoxTest : public ::testing::TestWithParam<Text> {
protected:
    void SetUp() override {
        m_style = QApplication::style()->name();
        QApplication::setStyle(new IconsOnDialogButtons);
        m_desktop.impose();
    }
    void TearDown() override { QApplication::setStyle(m_style); }

private:
    QString m_style;
    ForeignDesktop m_desktop;
};

}  // namespace

TEST_P(MessageBoxTest, plainOkNoIconWideForItsTitleCentredOverItsWindow) {
    const QString text = QString::fromUtf8(GetParam().text);
    const QString title = QStringLiteral("Πληροφορία");
    QWidget window;
    window.setGeometry(220, 140, 640, 480);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const std::optional<Seen> seen = showAndLook(&window, text, title);
    ASSERT_TRUE(seen) << "no message box opened";
    EXPECT_EQ(seen->title, title);
    EXPECT_EQ(seen->text, text);
    EXPECT_EQ(seen->buttons, QStringList{QStringLiteral("ΟΚ")});
    EXPECT_FALSE(seen->buttonIcon);
    EXPECT_EQ(seen->icon, QMessageBox::NoIcon);

    // Window managers draw the title bold at about 10 pt beside their
    // buttons (about 120 px for menu, minimise, maximise and close).
    QFont titleFont = seen->font;
    titleFont.setPointSizeF(10);
    titleFont.setBold(true);
    EXPECT_GE(seen->geometry.width(), QFontMetrics(titleFont).horizontalAdvance(title) + 120);
    const QPoint offCentre = seen->geometry.center() - window.geometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 1) << offCentre.x() << ", " << offCentre.y();

    EXPECT_EQ(seen->dialogColour, QColor(0xef, 0xef, 0xef));
    EXPECT_GE(contrastRatio(seen->textColour, seen->dialogColour), 4.5);
    EXPECT_EQ(seen->font.family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(seen->font.pointSizeF(), 8.25);
    EXPECT_FALSE(seen->font.italic());
}

// The end of an exercise, and a text wider than the title needs.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessageBoxTest,
    ::testing::Values(Text{"short", "Τέλος άσκησης"},
                      Text{"long",
                           "Δεν βρέθηκε το αρχείο μαθημάτων «velkano.dat».\n\nΤο "
                           "πρόγραμμα συνεχίζει χωρίς ασκήσεις."}),
    [](const auto& info) { return std::string(info.param.name); });
