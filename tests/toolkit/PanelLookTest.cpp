// SPDX-License-Identifier: GPL-3.0-or-later
//
// The panel draws itself as the style sheet it replaces drew it, to the
// pixel: its fill, its rounded border and the tab of its title, at 100 %,
// 125 %, 150 % and 200 %, for titles and fonts of every width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include <string>

#include "toolkit/Fonts.h"
#include "toolkit/Look.h"
#include "toolkit/Panel.h"
#include "toolkit/SamePixels.h"

using namespace daktylo;
using namespace daktylo::testing;

namespace {

const QColor kNavy(0x06, 0x1A, 0x6A);

// The practice window's look, as it was given to a plain group box.
const QString kStyleSheet = QStringLiteral(
    "QGroupBox#measures { background-color: #293367; border: 1px solid #5b6aa8;"
    " border-radius: 3px; margin-top: 7px; }"
    "QGroupBox#measures::title { color: white; subcontrol-origin: margin; left: 8px;"
    " padding: 0 3px; background-color: #293367; }");

// A navy stage with one group box on it, placed off the device pixel grid at 125 %.
class Stage : public QWidget {
public:
    Stage(QGroupBox* box, const QString& title, const QFont& font) {
        toolkit::applyDesign(this);
        resize(300, 220);
        QPalette navy = palette();
        navy.setColor(QPalette::Window, kNavy);
        setPalette(navy);
        setAutoFillBackground(true);
        box->setParent(this);
        box->setObjectName(QStringLiteral("measures"));
        box->setTitle(title);
        box->setFont(font);
        box->setGeometry(11, 10, 270, 195);
    }
};

}  // namespace

TEST(PanelLook, drawsWhatTheStyleSheetDrew) {
    const QString titles[] = {QStringLiteral("Μετρήσεις"), QStringLiteral("Α"),
                              QStringLiteral("il"), QStringLiteral("Πλήκτρα / Λεπτό")};
    const QFont fonts[] = {toolkit::dialogFont(),
                           toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 12, true)};
    for (const QString& title : titles) {
        for (const QFont& font : fonts) {
            auto* reference = new QGroupBox;
            Stage styled(reference, title, font);
            reference->setStyleSheet(kStyleSheet);
            Stage drawn(new toolkit::Panel(
                            {}, {QColor(0x29, 0x33, 0x67), QColor(0x5b, 0x6a, 0xa8), Qt::white}),
                        title, font);
            styled.show();
            drawn.show();
            for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
                SCOPED_TRACE(title.toStdString() + " " + font.key().toStdString() + " at " +
                             std::to_string(ratio));
                EXPECT_EQ(differences(shot(&styled, ratio), shot(&drawn, ratio)), "");
            }
        }
    }
}
