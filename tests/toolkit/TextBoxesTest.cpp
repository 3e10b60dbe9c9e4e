// SPDX-License-Identifier: GPL-3.0-or-later
//
// The text boxes that draw themselves faster than Qt's line edit must look
// exactly like it, to the pixel: a line edit whose frame comes from a
// picture, and the echo's box that lays out only the end of its line. Each
// is drawn beside a plain QLineEdit, at 100 %, 150 % and 200 %, on the
// practice window's navy, at a place that falls between device pixels at
// 150 %.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <memory>

#include "toolkit/Fonts.h"
#include "toolkit/SamePixels.h"
#include "toolkit/TailTextBox.h"
#include "toolkit/TextBoxFrame.h"

using namespace daktylo;
using namespace daktylo::testing;

namespace {

const QColor kNavy(0x06, 0x1A, 0x6A);
const QColor kDarkRed(0x80, 0x00, 0x00);
constexpr qreal kRatios[] = {1.0, 1.5, 2.0};

// A navy area, as the practice window's, with one box in it.
class Stage : public QWidget {
public:
    Stage() {
        resize(660, 60);
        QPalette navy = palette();
        navy.setColor(QPalette::Window, kNavy);
        setPalette(navy);
        setAutoFillBackground(true);
    }
    static constexpr QRect kBox{13, 21, 618, 25};
};

void styleAsEcho(QWidget* box) {
    box->setGeometry(Stage::kBox);
    box->setFont(toolkit::legacyFont(QStringLiteral("Arial"), 12, true));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, kDarkRed);
    box->setPalette(palette);
}

// A plain read-only line edit, as the practice window's boxes were.
QLineEdit* plainBox(QWidget* stage) {
    auto* box = new QLineEdit(stage);
    styleAsEcho(box);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setTextMargins(0, 0, 0, 0);
    return box;
}

// Greek letters, accented ones, capitals and the blank: every height of glyph.
QString line(int length) {
    static const QString kLetters =
        QStringLiteral("ασδφγηξκλ άέήίόύώςζχψωβνμ,ερτυθιοπ;ΆΈΉΊΌΎΏ ΑΒΨΩ.");
    QString text(length, QLatin1Char(' '));
    for (int i = 0; i < length; ++i) text[i] = kLetters[(i * 7 + i / 37) % kLetters.size()];
    return text;
}

}  // namespace

TEST(TextBoxes, frameFromPicture_drawsTheStylesOwnFrame) {
    for (const bool focused : {false, true}) {
        Stage plain, fast;
        QLineEdit* reference = plainBox(&plain);
        QLineEdit* box = plainBox(&fast);
        toolkit::frameFromPicture(box, kNavy);
        for (QLineEdit* b : {reference, box}) {
            b->setText(QStringLiteral("57%"));
            b->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        }
        plain.show();
        fast.show();
        if (focused) {
            reference->setFocus();
            box->setFocus();
        }
        EXPECT_TRUE(box->testAttribute(Qt::WA_OpaquePaintEvent)) << "it covers its box";
        for (const qreal ratio : kRatios) {
            SCOPED_TRACE(ratio);
            SCOPED_TRACE(focused ? "focused" : "not focused");
            EXPECT_EQ(differences(shot(&plain, ratio), shot(&fast, ratio)), "");
        }
    }
}

TEST(TextBoxes, tailTextBox_showsWhatALineEditShowsAtEveryLength) {
    Stage plain, fast;
    QLineEdit* reference = plainBox(&plain);
    auto* box = new toolkit::TailTextBox(kNavy, &fast);
    styleAsEcho(box);
    const QString all = line(32766);
    // Typed one character at a time, as the echo grows; compared while it
    // fits, as it starts to scroll, and far into a long line.
    const int checks[] = {0, 1, 2, 17, 58, 59, 60, 61, 62, 63, 64, 65, 90, 300, 2000};
    int typed = 0;
    for (const int length : checks) {
        SCOPED_TRACE(length);
        for (; typed < length; ++typed) box->setText(QStringView(all).left(typed + 1));
        reference->setText(all.left(length));
        reference->setCursorPosition(length);
        EXPECT_EQ(box->text(), reference->text());
        for (const qreal ratio : kRatios) {
            SCOPED_TRACE(ratio);
            EXPECT_EQ(differences(shot(&plain, ratio), shot(&fast, ratio)), "");
        }
    }
    // Texts that do not continue the one shown: cleared, another line, a
    // longer one with one character changed far inside, a whole long line
    // at once. (A line edit scrolls such a text from where it was, a pixel
    // apart from a fresh one: it is shown empty first.)
    QString changedInside = all.left(600);
    changedInside[250] = changedInside[250] == QChar(u'α') ? QChar(u'β') : QChar(u'α');
    for (const QString& text : {QString(), QStringLiteral("Άρης ψάχνει ζώα"), line(80).mid(3),
                                all.left(500), changedInside, all}) {
        SCOPED_TRACE(text.size());
        reference->clear();
        shot(&plain, 1.0);
        box->setText(text);
        reference->setText(text);
        reference->setCursorPosition(static_cast<int>(text.size()));
        EXPECT_EQ(box->text(), text);
        EXPECT_EQ(differences(shot(&plain, 1.0), shot(&fast, 1.0)), "");
    }
}

TEST(TextBoxes, tailTextBox_isReadAsAReadOnlyTextBox) {
    Stage stage;
    auto* box = new toolkit::TailTextBox(kNavy, &stage);
    box->setAccessibleName(QStringLiteral("Πληκτρολογημένο κείμενο"));
    box->setText(QStringLiteral("ασδφ"));
    box->setText(QStringLiteral("ασδφ φ"));
    QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->role(), QAccessible::EditableText);
    EXPECT_TRUE(seen->state().readOnly);
    EXPECT_EQ(seen->text(QAccessible::Name), "Πληκτρολογημένο κείμενο");
    EXPECT_EQ(seen->text(QAccessible::Value), "ασδφ φ");
    QAccessibleTextInterface* text = seen->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 6);
    EXPECT_EQ(text->text(2, 5), "δφ ");
    EXPECT_EQ(text->cursorPosition(), 6);
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus) << "it takes the focus, to hand it on";
}
