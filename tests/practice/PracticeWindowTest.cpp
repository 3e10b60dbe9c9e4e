// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <map>

#include <memory>
#include <vector>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "FocusFrame.h"
#include "QtPrinters.h"
#include "Waiting.h"
#include "practice/PracticeWindow.h"
#include "toolkit/KeyboardPicture.h"
#include "toolkit/MessageBox.h"
#include "toolkit/Overlay.h"
#include "toolkit/Sound.h"
#include "toolkit/SvgPicture.h"
#include "tutor/Hints.h"
#include "tutor/genDecls.h"

using namespace daktylo;
using daktylo::testing::drawsItsFocus;
using daktylo::testing::onNextModal;
using daktylo::testing::waitUntil;
using daktylo::toolkit::Overlay;

namespace {

// Opens a practice window on a small lesson table, plainly shown (not
// modally) so that the test can drive it; message boxes are answered at once.
class PracticeWindowTest : public ::testing::Test {
protected:
    // Every test starts from a default Greek tutor state, with chapter 1 replaced by a small
    // table. Exercise 1 "αά ;" has four characters (α, ά, a space and ";"), exercise 2 is "σ", and
    // exercise 3 is empty, so the chapter has two exercises. With maxKef 1 there is no second
    // chapter.
    void SetUp() override {
        TutorState& s = tutor();
        s = TutorState{};
        s.language = 1;
        loadLanguage();  // hint tables of the language, and the shipped lessons
        s.lessonText[1][1] = u"αά ;";
        s.lessonText[1][2] = u"σ";
        s.lessonText[1][3].clear();
        s.maxKef = 1;
        // Each message is recorded as "title: text", the form the tests compare against.
        toolkit::setMessageHandler([this](const QString& text, const QString& title) {
            messages.push_back(title + QStringLiteral(": ") + text);
        });
    }
    void TearDown() override {
        // The window is destroyed while the recording handler is still installed, and only then is
        // the toolkit's own message box restored.
        window.reset();
        toolkit::setMessageHandler({});
    }

    void open(PracticeLayout layout) { open(PracticeKeys{layout, tutor().keyOrder}); }
    // Builds the window for the given keys and lets it take the tutor state before showing it. The
    // wait for exposure makes later clicks and grabs act on a mapped window.
    void open(const PracticeKeys& keys) {
        window = std::make_unique<PracticeWindow>(keys);
        window->practise(tutor());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    template <typename T>
    T* child(const char* name) {
        // A missing child is a non-fatal failure here, and null is returned; callers that go on to
        // use the widget assert on it themselves where needed.
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QWidget* picture() { return child<QWidget>("Picture1"); }
    // Text boxes, and the echo's box of its own.
    QString text(const char* name) { return child<QWidget>(name)->property("text").toString(); }
    // An arrow or a key marker, drawn by its picture.
    Overlay* hint(const QString& name) {
        // Arrows and key markers are found by name, like "image1_3" or "pliktra_12", among the
        // window's descendants.
        auto* overlay = window->findChild<Overlay*>(name);
        EXPECT_NE(overlay, nullptr) << name.toStdString();
        return overlay;
    }
    // Its place in the window's client area.
    QRect placeInWindow(const QString& name) {
        Overlay* overlay = hint(name);
        // An overlay's geometry is in its picture's coordinates. Shifting it by the picture's
        // origin in the window gives its place in the client area.
        return overlay->geometry().translated(overlay->picture()->mapTo(window.get(), QPoint()));
    }

    void typeKey(const QString& character) {
        QTest::sendKeyEvent(QTest::Click, picture(), Qt::Key(character.at(0).unicode()), character,
                            Qt::NoModifier);
    }
    // A key as the X server reports it: its keysym, and the text Qt gives it.
    void pressKey(quint32 keysym, Qt::Key key, const QString& text) {
        // Native scan code and modifiers are 0, and the keysym goes in the native virtual key
        // field. Both events are delivered synchronously, so the window has reacted by the time
        // the call returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, 0, keysym, 0, text);
        QCoreApplication::sendEvent(picture(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, 0, keysym, 0, text);
        QCoreApplication::sendEvent(picture(), &release);
    }
    // 29 key markers in the Greek window (";" on Q), 28 in the English one.
    int markerCount() const { return window->layout() == PracticeLayout::Greek ? 29 : 28; }
    // Indices of the markers shown now, in ascending order; an empty vector means none.
    std::vector<int> markersShown() { return visible("pliktra", markerCount()); }
    // Checks the overlays prefix_0 up to prefix_(count-1) and returns, in ascending order, the
    // indices of those now visible.
    std::vector<int> visible(const char* prefix, int count) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(i);
            if (hint(name)->isVisible()) shown.push_back(i);
        }
        return shown;
    }

    // Owned here, so each test or loop turn can reset it to open the other layout afresh.
    std::unique_ptr<PracticeWindow> window;
    // Filled by the handler set in SetUp, in the order the window raised its messages.
    QStringList messages;
};

// The controls by the names the design gives them: those of the client
// area, and those inside the frame "Μετρήσεις".
const char* const kWindowControls[] = {
    "keimeno",  "typing",   "Image3",   "Frame1",   "Label1",   "Kef_from", "Label2",   "Kef_to",
    "Label3",   "Ask_from", "Label4",   "Ask_to",   "flag_gr",  "flag_en",  "cmdStart", "cmdEnd",
    "Command1", "Command2", "Command3", "Command4", "Picture1", "minima",   "HideTxt"};
// These are children of Frame1, so their geometry is in the frame's coordinates, not the window's.
const char* const kFrameControls[] = {"Label5", "TimeTxt",   "Label6", "PrecisionTxt",
                                      "Label7", "ButtonTxt", "Label8", "TargetTxt"};

// Where a control shows anything, in its parent's coordinates: a label
// (transparent) where its text is drawn, any other control its whole box.
QRect shownRect(QWidget* w) {
    // A label is transparent outside its text, so only the text's bounding box counts. It is laid
    // out inside contentsRect (label coordinates) with the label's alignment and word wrap, then
    // moved by the label's position into its parent's coordinates.
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        return label->fontMetrics()
            .boundingRect(label->contentsRect(), flags, label->text())
            .translated(label->pos());
    }
    // Any other control is treated as covering its whole box.
    return w->geometry();
}

// No two of the named rectangles share a pixel, but the pair `allowed`.
void expectApart(const std::vector<std::pair<QString, QRect>>& shown,
                 const QStringList& allowed = {}) {
    // Each unordered pair is compared once (j > i). A pair is excused only when both names are in
    // `allowed`, so with two names only that single pair is exempt.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (allowed.contains(shown[i].first) && allowed.contains(shown[j].first)) continue;
            EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
                << shown[i].first.toStdString() << " " << ::testing::PrintToString(shown[i].second)
                << " and " << shown[j].first.toStdString() << " "
                << ::testing::PrintToString(shown[j].second);
        }
    }
}

// The vertical ranges overlap, inclusive of both ends: a rect spanning y 10–20 and one spanning y
// 20–30 meet, because QRect::bottom() is the last row inside.
bool rowsMeet(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}
// The same test on x: the horizontal ranges share at least one column.
bool columnsMeet(const QRect& a, const QRect& b) {
    return a.left() <= b.right() && b.left() <= a.right();
}

// The SVG's declared default size, which the place table is checked against.
QSize artworkSize(const QString& resource) { return QSvgRenderer(resource).defaultSize(); }

}  // namespace

// Both windows must load with the same controls, texts and tooltips. Only the reminder, flags,
// object name and one tooltip differ between them.
TEST_F(PracticeWindowTest, controlsOfBothLayouts_textTooltipAndStateAfterLoading) {
    struct Control {
        const char* name;
        // A null tooltip is skipped as well: Command4's differs between layouts by a leading space
        // and is checked after the loop.
        const char* text;  // not checked when null
        const char* toolTip;
    };
    // clang-format off
    const Control controls[] = {
        {"keimeno", "", ""},         {"typing", "", ""},
        {"Image3", nullptr, ""},     {"Frame1", nullptr, ""},
        {"Label1", "Κεφάλαιο", ""},  {"Kef_from", "0", ""},
        {"Label2", "από", ""},       {"Kef_to", "0", ""},
        {"Label3", "Άσκηση", ""},    {"Ask_from", "0", ""},
        {"Label4", "από", ""},       {"Ask_to", "0", ""},
        {"flag_gr", nullptr, ""},    {"flag_en", nullptr, ""},
        {"cmdStart", "Έναρξη", ""},  {"cmdEnd", "Τέλος", ""},
        {"Command1", "   > ", "Επόμενη άσκηση"},
        {"Command2", "   <", "Προηγούμενη άσκηση"},
        {"Command3", "   >> ", "Επόμενο Κεφάλαιο"},
        {"Command4", "   <<", nullptr},
        {"Picture1", nullptr, ""},   {"minima", nullptr, ""},
        {"HideTxt", "", ""},         {"Label5", "Χρόνος", ""},
        {"TimeTxt", "0", ""},        {"Label6", "Ακρίβεια", ""},
        {"PrecisionTxt", "0", ""},   {"Label7", "Πλήκτρα / Λεπτό", ""},
        {"ButtonTxt", "0", ""},      {"Label8", "Στόχος", ""},
        {"TargetTxt", "0", ""},
    };
    // clang-format on
    for (const PracticeLayout layout : {PracticeLayout::Greek, PracticeLayout::English}) {
        const bool greek = layout == PracticeLayout::Greek;
        SCOPED_TRACE(greek ? "Greek" : "English");
        open(layout);
        // The object name tells the two windows apart; both have the same title.
        EXPECT_EQ(window->objectName(), greek ? "frmKeyb" : "frmKeybX");
        EXPECT_EQ(window->windowTitle(), " Πληκτρολόγηση -    Μ Α Θ Η Μ Α Τ Α ");
        for (const Control& control : controls) {
            SCOPED_TRACE(control.name);
            auto* w = child<QWidget>(control.name);
            ASSERT_NE(w, nullptr);
            // Text boxes, labels and buttons all say what they show.
            if (control.text) {
                EXPECT_EQ(w->property("text").toString(), QString::fromUtf8(control.text));
            }
            if (control.toolTip) {
                EXPECT_EQ(w->toolTip(), QString::fromUtf8(control.toolTip));
            }
        }
        EXPECT_EQ(child<QWidget>("Command4")->toolTip(),
                  greek ? "Προηγούμενο Κεφάλαιο" : " Προηγούμενο Κεφάλαιο");
        EXPECT_EQ(child<QGroupBox>("Frame1")->title(), "Μετρήσεις");
        // Before Start, the window shows no hidden text, no arrows and no markers, and the clock
        // is stopped.
        EXPECT_FALSE(child<QWidget>("HideTxt")->isVisibleTo(window.get()));
        EXPECT_TRUE(visible("image1", 10).empty());
        EXPECT_TRUE(markersShown().empty());
        EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
        // The markers lie over the keyboard picture; the 29th, ";" on Q, is
        // the Greek window's alone.
        EXPECT_EQ(hint("pliktra_0")->picture(), picture());
        // pliktra_28, the marker for ";" on Q, is looked up directly, since `hint` would fail the
        // test on the English window where it is absent.
        auto* q = window->findChild<Overlay*>(QStringLiteral("pliktra_28"));
        EXPECT_EQ(q != nullptr, greek);
        if (q) {
            EXPECT_EQ(q->picture(), picture());
        }
        // Closed before the next turn, so the English window opens into a fresh state.
        window.reset();
    }
}

// What the place table is for: every control inside the client area; none
// over another but the two flags, which share one place and show one at a
// time (and the English reminder, below); labels before their boxes; the counters and the buttons
// in rows and columns; the pictures at their artwork's size, the arrows on the fingers.
TEST_F(PracticeWindowTest, placesOfBothLayouts_insideApartInLineAndAtTheirArtworksSize) {
    // Checks the place table itself rather than fixed pixel values, so it holds for both layouts.
    for (const PracticeLayout layout : {PracticeLayout::Greek, PracticeLayout::English}) {
        const bool greek = layout == PracticeLayout::Greek;
        SCOPED_TRACE(greek ? "Greek" : "English");
        open(layout);
        auto place = [&](const char* name) { return child<QWidget>(name)->geometry(); };
        auto shown = [&](const char* name) { return shownRect(child<QWidget>(name)); };

        // The client area is 640×480; every control and what it draws must fit inside it.
        const QRect client(0, 0, 640, 480);
        std::vector<std::pair<QString, QRect>> seen;
        for (const char* name : kWindowControls) {
            QWidget* w = child<QWidget>(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(client.contains(w->geometry())) << name;
            EXPECT_TRUE(client.contains(shownRect(w))) << name << " draws outside its window";
            // Only controls visible now enter the overlap check, so the hidden flag of the pair
            // does not count as overlapping the shown one.
            if (w->isVisibleTo(window.get()))
                seen.emplace_back(QString::fromLatin1(name), shownRect(w));
        }
        // The English reminder stands 2 px higher than the Greek one, its
        // line reaching into the last rows of the keyboard's box.
        expectApart(seen, greek ? QStringList() : QStringList{"minima", "Picture1"});
        // The frame's children have frame coordinates, so their bounds are a rect of the frame's
        // size at the origin.
        const QRect frame(QPoint(), place("Frame1").size());
        seen.clear();
        for (const char* name : kFrameControls) {
            QWidget* w = child<QWidget>(name);
            ASSERT_NE(w, nullptr) << name;
            EXPECT_TRUE(frame.contains(w->geometry())) << name;
            EXPECT_TRUE(frame.contains(shownRect(w))) << name << " draws outside the frame";
            seen.emplace_back(QString::fromLatin1(name), shownRect(w));
        }
        expectApart(seen);
        const QRect flagGr = place("flag_gr"), flagEn = place("flag_en");
        const QRect common = flagGr.intersected(flagEn);
        // The two flags must share at least 90% of the Greek flag's area: for a 30×20 box that is
        // 540 of 600 pixels.
        EXPECT_GE(common.width() * common.height(), flagGr.width() * flagGr.height() * 9 / 10)
            << "the two flags share one place";
        // Exactly one of the two flags is visible.
        EXPECT_NE(child<QWidget>("flag_gr")->isVisibleTo(window.get()),
                  child<QWidget>("flag_en")->isVisibleTo(window.get()));

        // Each label before (or, for the target, above) the box it names,
        // on the box's row (or column).
        const std::pair<const char*, const char*> besides[] = {
            {"Label1", "Kef_from"}, {"Label2", "Kef_to"},  {"Label3", "Ask_from"},
            {"Label4", "Ask_to"},   {"Label5", "TimeTxt"}, {"Label6", "PrecisionTxt"},
            {"Label7", "ButtonTxt"}};
        // Each label's drawn text ends left of its box and overlaps the box's rows. The following
        // lines add that "από" sits right of its "from" counter, and that Label8 stands above
        // TargetTxt, sharing columns with it.
        for (const auto& [label, box] : besides) {
            EXPECT_LT(shown(label).right(), place(box).left()) << label << " before " << box;
            EXPECT_TRUE(rowsMeet(shown(label), place(box))) << label << " on the row of " << box;
        }
        EXPECT_LT(place("Kef_from").right(), shown("Label2").left());
        EXPECT_LT(place("Ask_from").right(), shown("Label4").left());
        EXPECT_LT(shown("Label8").bottom(), place("TargetTxt").top());
        EXPECT_TRUE(columnsMeet(shown("Label8"), place("TargetTxt")));

        // The counters: chapter above exercise, "from" and "to" in two columns.
        for (const char* name : {"Kef_to", "Ask_from", "Ask_to"}) {
            // All four counters are the same size as Kef_from. The two of each pair share a row,
            // chapter above exercise, with their columns aligned within 1 px.
            EXPECT_EQ(place(name).size(), place("Kef_from").size()) << name;
        }
        EXPECT_EQ(place("Kef_from").y(), place("Kef_to").y());
        EXPECT_EQ(place("Ask_from").y(), place("Ask_to").y());
        EXPECT_LT(place("Kef_from").bottom(), place("Ask_from").top());
        EXPECT_NEAR(place("Kef_from").x(), place("Ask_from").x(), 1);
        EXPECT_NEAR(place("Kef_to").x(), place("Ask_to").x(), 1);
        // The figures of the frame, one column of equal boxes.
        for (const char* name : {"PrecisionTxt", "ButtonTxt", "TargetTxt"}) {
            // The four frame figures are of equal size and left-aligned within 1 px, stacked in
            // order, Time on top.
            EXPECT_EQ(place(name).size(), place("TimeTxt").size()) << name;
        }
        EXPECT_NEAR(place("PrecisionTxt").x(), place("TimeTxt").x(), 1);
        EXPECT_NEAR(place("ButtonTxt").x(), place("TimeTxt").x(), 1);
        EXPECT_LT(place("TimeTxt").bottom(), place("PrecisionTxt").top());
        EXPECT_LT(place("PrecisionTxt").bottom(), place("ButtonTxt").top());

        // The buttons: three rows of two, one under the other.
        const std::array<std::pair<const char*, const char*>, 3> rows = {
            {{"cmdStart", "cmdEnd"}, {"Command1", "Command2"}, {"Command3", "Command4"}}};
        // Each row of buttons shares its top within 1 px, with its left button wholly before its
        // right one. Columns line up with the first row within 2 px, every button is as tall as
        // cmdStart and within 1 px as wide, and each row lies below the one before.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const QRect left = place(rows[r].first), right = place(rows[r].second);
            SCOPED_TRACE(rows[r].first);
            EXPECT_NEAR(left.y(), right.y(), 1);
            EXPECT_LT(left.right(), right.left());
            EXPECT_NEAR(left.x(), place(rows[0].first).x(), 2);
            EXPECT_NEAR(right.x(), place(rows[0].second).x(), 2);
            for (const QRect& b : {left, right}) {
                EXPECT_EQ(b.height(), place("cmdStart").height());
                EXPECT_NEAR(b.width(), place("cmdStart").width(), 1);
            }
            if (r > 0) {
                EXPECT_LT(place(rows[r - 1].first).bottom(), left.top());
            }
        }

        // The pictures: each at its artwork's size, the keyboard's box a
        // few pixels larger (the picture drawn from its top-left corner),
        // the British flag stretched to the Greek flag's box.
        EXPECT_EQ(place("Image3").size(), artworkSize(QStringLiteral(":/hands.svg")));
        EXPECT_EQ(place("flag_gr").size(), artworkSize(QStringLiteral(":/flag-gr.svg")));
        EXPECT_EQ(place("flag_en").size(), place("flag_gr").size());
        const QSize keyboard = artworkSize(greek ? QStringLiteral(":/keyboard-gr.svg")
                                                 : QStringLiteral(":/keyboard-en.svg"));
        // How much larger the keyboard's box is than its artwork, in each direction; both must be
        // 0 to 4 px.
        const QSize room = place("Picture1").size() - keyboard;
        EXPECT_TRUE(room.width() >= 0 && room.width() <= 4 && room.height() >= 0 &&
                    room.height() <= 4)
            << "keyboard box " << place("Picture1").width() << "x" << place("Picture1").height();
        // Each arrow inside the window, its tip on the hands.
        for (int i = 0; i < 10; ++i) {
            // The ten arrows are all the hands picture's size. The middle of each arrow's bottom
            // edge, its tip, must lie inside Image3.
            const QString name = QStringLiteral("image1_%1").arg(i);
            const QRect arrow = placeInWindow(name);
            EXPECT_EQ(arrow.size(), artworkSize(QStringLiteral(":/arrow.svg"))) << i;
            EXPECT_TRUE(client.contains(arrow)) << i;
            EXPECT_TRUE(place("Image3").contains(QPoint(arrow.center().x(), arrow.bottom()))) << i;
        }
        // Each key marker inside the keyboard's box.
        for (int i = 0; i < markerCount(); ++i) {
            // Markers are checked in the picture's coordinates, against a rect of the picture's
            // size at the origin.
            EXPECT_TRUE(QRect(QPoint(), place("Picture1").size())
                            .contains(hint(QStringLiteral("pliktra_%1").arg(i))->geometry()))
                << i;
        }
        window.reset();
    }
}

// The English window's places are the Greek window's, 3 px to the left and
// 1 px lower, but for the Greek flag and the reminder; the frame's controls
// stay where they are in it; of the key markers the accent key's (27) sits
// on Q instead, and those of D and of ς/W are 1 px higher.
TEST_F(PracticeWindowTest, theEnglishPlacesAreTheGreekOnesMovedAsDesigned) {
    // Places gathered in window coordinates, places[0] from the Greek window and places[1] from
    // the English one, keyed by object name.
    std::map<QString, QRect> places[2];
    for (const PracticeLayout layout : {PracticeLayout::Greek, PracticeLayout::English}) {
        auto& of = places[layout == PracticeLayout::Greek ? 0 : 1];
        open(layout);
        for (const char* name : kWindowControls) of[name] = child<QWidget>(name)->geometry();
        for (const char* name : kFrameControls) of[name] = child<QWidget>(name)->geometry();
        for (int i = 0; i < 10; ++i) {
            const QString name = QStringLiteral("image1_%1").arg(i);
            of[name] = placeInWindow(name);
        }
        // Only markers 0–27 are gathered, since the 29th exists only in the Greek window.
        for (int i = 0; i < 28; ++i) {
            const QString name = QStringLiteral("pliktra_%1").arg(i);
            of[name] = hint(name)->geometry();
        }
        window.reset();
    }
    // Frame children and key markers are measured relative to their parent, which itself moves, so
    // their own coordinates are expected not to change.
    QStringList inTheirOwnPlace;  // moved with the frame or the keyboard, not in them
    for (const char* name : kFrameControls) inTheirOwnPlace << QString::fromLatin1(name);
    for (int i = 0; i < 28; ++i) inTheirOwnPlace << QStringLiteral("pliktra_%1").arg(i);
    const std::map<QString, QPoint> movedOtherwise = {{"flag_gr", {-5, 2}},
                                                      {"minima", {-3, -2}},
                                                      {"pliktra_3", {0, -1}},
                                                      {"pliktra_18", {0, -1}}};
    // Every name gets the default shift of 3 px left and 1 px down, unless its coordinates are
    // relative to a parent (no shift) or listed in movedOtherwise. For example, Greek flag_gr at
    // (600, 10) is expected at (595, 12).
    for (const auto& [name, greek] : places[0]) {
        SCOPED_TRACE(name.toStdString());
        QPoint by = inTheirOwnPlace.contains(name) ? QPoint() : QPoint(-3, 1);
        if (movedOtherwise.count(name)) by = movedOtherwise.at(name);
        // Marker 27 sits on another key in the English window, so only the fact that it moved is
        // checked.
        if (name == "pliktra_27") {
            EXPECT_NE(places[1].at(name), greek);
        } else {
            EXPECT_EQ(places[1].at(name), greek.translated(by));
        }
    }
}

// A screen reader gets a Greek name for the exercise text, the typed text, the figures, the
// pictures and every arrow and marker.
TEST_F(PracticeWindowTest, everythingShownHasAGreekAccessibleName) {
    open(PracticeLayout::Greek);
    EXPECT_EQ(child<QWidget>("keimeno")->accessibleName(), "Κείμενο άσκησης");
    EXPECT_EQ(child<QWidget>("PrecisionTxt")->accessibleName(), "Ακρίβεια");
    EXPECT_EQ(child<QWidget>("typing")->accessibleName(), "Πληκτρολογημένο κείμενο");
    EXPECT_EQ(hint("image1_6")->accessibleName(), "Δείκτης δεξιού χεριού");
    EXPECT_EQ(hint("pliktra_27")->accessibleName(), "Πλήκτρο τόνου («;»)");
    EXPECT_EQ(hint("pliktra_28")->accessibleName(), "Πλήκτρο ;");
    EXPECT_EQ(hint("pliktra_1")->accessibleName(), "Πλήκτρο Α");
    // σ and ς share a capital, not a key.
    EXPECT_EQ(hint("pliktra_2")->accessibleName(), "Πλήκτρο Σ");
    EXPECT_EQ(hint("pliktra_18")->accessibleName(), "Πλήκτρο τελικού ς");
    EXPECT_EQ(hint("pliktra_0")->accessibleName(), "Διάστημα");
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Line edits and the three named displays count as showing something. HideTxt is left out,
        // since it stays hidden.
        const bool showsSomething = qobject_cast<QLineEdit*>(w) || w->objectName() == "typing" ||
                                    w->objectName() == "Picture1" || w->objectName() == "Image3";
        if (showsSomething && w->objectName() != "HideTxt") {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
        }
    }
    const QList<Overlay*> hints = window->findChildren<Overlay*>();
    // Ten arrows plus the Greek window's 29 markers.
    EXPECT_EQ(hints.size(), 10 + 29);
    for (const Overlay* overlay : hints) {
        EXPECT_FALSE(overlay->accessibleName().isEmpty()) << overlay->objectName().toStdString();
    }
}

namespace {

// The keys of a keyboard picture, as its artwork draws them: the outline of
// every key cap, row by row from the top, each row from the left.
std::vector<std::vector<QRect>> keysOf(const QString& picture) {
    // Reads the SVG's elements in order, without rendering it.
    QFile file(picture);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << picture.toStdString();
    QXmlStreamReader svg(&file);
    std::map<int, std::vector<QRect>> rows;
    // The root <svg> is entered (no skip) so its children are read. Every other element is skipped
    // after being looked at, so elements nested inside groups are never visited.
    while (svg.readNextStartElement()) {
        if (svg.name() == QLatin1String("svg")) continue;
        const QXmlStreamAttributes a = svg.attributes();
        // A cap's outline: a rounded rectangle stroked half a pixel inside the key.
        if (svg.name() == QLatin1String("rect") &&
            a.value(QLatin1String("rx")) == QLatin1String("2.5")) {
            // Only rects with rx 2.5 count as caps; every other element is passed over.
            const QRectF outline(a.value(QLatin1String("x")).toDouble(),
                                 a.value(QLatin1String("y")).toDouble(),
                                 a.value(QLatin1String("width")).toDouble(),
                                 a.value(QLatin1String("height")).toDouble());
            // Grows the outline by half a pixel on each side to the key's own box: x 10.5 and
            // width 27 become a key from 10 to 38, 28 px wide.
            const QRect key = outline.adjusted(-0.5, -0.5, 0.5, 0.5).toRect();
            // Keys are grouped by their top edge; std::map keeps the rows sorted from the top
            // down.
            rows[key.y()].push_back(key);
        }
        svg.skipCurrentElement();
    }
    std::vector<std::vector<QRect>> keys;
    for (auto& [y, row] : rows) {
        // Within each row, keys are ordered by x from the left.
        std::sort(row.begin(), row.end(),
                  [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
        keys.push_back(row);
    }
    return keys;
}

}  // namespace

// First checks that each keyboard artwork is laid out like a real keyboard, then that each marker
// covers exactly its key and draws nowhere else.
TEST_F(PracticeWindowTest, keyboardPicture_aRealKeyboardWithEveryMarkerOverItsKey) {
    // Row and place in the row of the key under each marker (Tab, Caps Lock,
    // Shift and Ctrl open the rows): space, A…L, Z…comma, W…P, then the accent
    // key beside L and Q in Greek, Q in English.
    const std::vector<QPoint> under = {
        {4, 3}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6},  {2, 7},  {2, 8}, {2, 9},
        {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7},  {3, 8},  {1, 2}, {1, 3},
        {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}, {2, 10}, {1, 1}};
    for (const PracticeLayout layout : {PracticeLayout::Greek, PracticeLayout::English}) {
        const bool greek = layout == PracticeLayout::Greek;
        SCOPED_TRACE(greek ? "Greek" : "English");
        const auto rows = keysOf(greek ? QStringLiteral(":/keyboard-gr.svg")
                                       : QStringLiteral(":/keyboard-en.svg"));
        // Five distinct tops means five rows, none drifting by a pixel.
        ASSERT_EQ(rows.size(), 5u) << "five straight rows";
        // One pitch: every key between the first and the last of the four
        // upper rows has the same width, one pitch after the one before.
        const int width = rows[1][1].width();
        const int pitch = rows[1][2].x() - rows[1][1].x();
        // In the four upper rows, every key except the first and last of its row (the wide keys)
        // must have the common size. Its gap from the key before, x − right() − 1, must equal
        // pitch − width: with a 28 px key at pitch 30, a 2 px gap.
        for (std::size_t r = 0; r < 4; ++r) {
            ASSERT_GE(rows[r].size(), 12u);
            for (std::size_t k = 1; k + 1 < rows[r].size(); ++k) {
                EXPECT_EQ(rows[r][k].size(), QSize(width, rows[0][0].height())) << r << "," << k;
                EXPECT_EQ(rows[r][k].x() - rows[r][k - 1].right() - 1, pitch - width)
                    << r << "," << k;
            }
            EXPECT_EQ(rows[r].front().x(), rows[0].front().x()) << "rows begin together";
            EXPECT_EQ(rows[r].back().right(), rows[0].back().right()) << "and end together";
        }
        // The usual offsets: Tab 1.5, Caps Lock 1.75 and Shift 2.25 keys wide,
        // to the pixel.
        const int left = rows[0].front().x();
        EXPECT_NEAR(rows[1][1].x() - left, 1.5 * pitch, 0.5);
        EXPECT_NEAR(rows[2][1].x() - left, 1.75 * pitch, 0.5);
        EXPECT_NEAR(rows[3][1].x() - left, 2.25 * pitch, 0.5);

        open(layout);
        QWidget* keyboard = picture();
        // Renders only the keyboard picture and its children, at device-pixel ratio 2, into an
        // image twice its size.
        const auto shot = [&] {
            QImage image(keyboard->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            keyboard->render(&image);
            return image;
        };
        const QImage bare = shot();
        for (int i = 0; i < markerCount(); ++i) {
            SCOPED_TRACE(i);
            // Index 27 in the English window reads the next entry, {1, 1}, because its accent
            // marker sits on Q there.
            const QPoint at = under[static_cast<std::size_t>(i) + (!greek && i == 27 ? 1 : 0)];
            const QRect key =
                rows[static_cast<std::size_t>(at.x())][static_cast<std::size_t>(at.y())];
            Overlay* marker = hint(QStringLiteral("pliktra_%1").arg(i));
            // The marker's cap is its key's, one pixel larger all round.
            EXPECT_EQ(marker->drawnRect(), key.adjusted(-1, -1, 1, 1));
            // The marker's drawn cap may reach at most 5 px beyond its geometry in total width.
            EXPECT_LE(
                marker->drawnRect().united(marker->geometry()).width() - marker->geometry().width(),
                5)
                << "it lies over the place it stands for, within a few pixels";
            // Its picture is opaque over the whole key, corners aside.
            QImage alone(marker->drawnRect().size() * 2, QImage::Format_ARGB32_Premultiplied);
            alone.setDevicePixelRatio(2);
            alone.fill(Qt::transparent);
            QPainter painter(&alone);
            QSvgRenderer(marker->resource())
                .render(&painter, QRectF(QPoint(), marker->drawnRect().size()));
            painter.end();
            const QRect inside = key.translated(-marker->drawnRect().topLeft());
            const QList<QPoint> corners = {inside.topLeft(), inside.topRight(), inside.bottomLeft(),
                                           inside.bottomRight()};
            int open = 0;
            for (int y = 0; y < alone.height(); ++y) {
                for (int x = 0; x < alone.width(); ++x) {
                    // Each device pixel maps to its logical point by halving both coordinates.
                    const QPoint p(x / 2, y / 2);
                    if (inside.contains(p) && !corners.contains(p) &&
                        qAlpha(alone.pixel(x, y)) < 255)
                        ++open;
                }
            }
            EXPECT_EQ(open, 0) << "pixels through which the key shows";
            // Shown, the window draws it there and nowhere else.
            marker->setVisible(true);
            const QImage marked = shot();
            marker->setVisible(false);
            // Diffs the two renders pixel by pixel. Pixels must change over more than three
            // quarters of the key's device pixels (a 28×28 key has 3136, so more than 2352), and
            // none may change outside the drawn cap.
            int changedOnKey = 0, beyond = 0;
            for (int y = 0; y < bare.height(); ++y) {
                for (int x = 0; x < bare.width(); ++x) {
                    const bool changed = bare.pixel(x, y) != marked.pixel(x, y);
                    const QPoint p(x / 2, y / 2);
                    if (changed && key.contains(p)) ++changedOnKey;
                    if (changed && !marker->drawnRect().contains(p)) ++beyond;
                }
            }
            EXPECT_GT(changedOnKey, key.width() * key.height() * 4 * 3 / 4);
            EXPECT_EQ(beyond, 0);
        }
        window.reset();
    }
}

// The Greek window is held to 640×480 with no minimise button. The English one opens at that size
// but can be minimised, maximised and resized.
TEST_F(PracticeWindowTest, windowStyles_greekFixedDialogEnglishSizable) {
    open(PracticeLayout::Greek);
    EXPECT_EQ(window->minimumSize(), QSize(640, 480));
    EXPECT_EQ(window->maximumSize(), QSize(640, 480));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    window.reset();

    open(PracticeLayout::English);
    EXPECT_EQ(window->size(), QSize(640, 480));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    window->resize(900, 700);
    // After a resize the keyboard keeps its designed place, so the window's controls neither move
    // nor scale.
    EXPECT_EQ(child<QWidget>("Picture1")->geometry(), QRect(279, 367, 353, 91))
        << "nothing moves or scales with the window";
}

// PracticeKeys::of chooses the window from the language. Language 0 gets the English window's flag
// and reminder, as 2 does.
TEST_F(PracticeWindowTest, flagAndReminderFollowTheLanguage) {
    struct Case {
        std::int16_t language;
        bool greekFlag;
        const char* reminder;
    };
    for (const Case c : {Case{1, true, "Μην ξεχάσετε να γυρίσετε το πληκτρολόγιο στα ελληνικά!"},
                         Case{2, false, "Γυρίστε το πληκτρολόγιο στα Αγγλικά!"},
                         Case{0, false, "Γυρίστε το πληκτρολόγιο στα Αγγλικά!"}}) {
        tutor().language = c.language;
        // The window of the language, as the main window picks it.
        open(PracticeKeys::of(tutor()));
        EXPECT_EQ(child<QWidget>("flag_gr")->isVisibleTo(window.get()), c.greekFlag);
        EXPECT_EQ(child<QWidget>("flag_en")->isVisibleTo(window.get()), !c.greekFlag);
        EXPECT_EQ(child<QLabel>("minima")->text(), QString::fromUtf8(c.reminder));
        window.reset();
    }
}

// The English window gives the keyboard focus as soon as it opens, the Greek one gives it to
// Start. In the Greek window, a click on any display box passes the focus on to the keyboard.
TEST_F(PracticeWindowTest, focusOnOpening_andTheBoxesHandItToTheKeyboard) {
    open(PracticeLayout::English);
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == picture(); }));
    window.reset();

    open(PracticeLayout::Greek);
    EXPECT_TRUE(
        waitUntil([&] { return QApplication::focusWidget() == child<QWidget>("cmdStart"); }));
    for (const char* name : {"typing", "TimeTxt", "PrecisionTxt", "ButtonTxt", "TargetTxt",
                             "Kef_from", "Kef_to", "Ask_from", "Ask_to"}) {
        // Focus is moved back to Start before each click, so the check cannot pass on focus left
        // from the turn before.
        child<QWidget>("cmdStart")->setFocus();
        QTest::mouseClick(child<QWidget>(name), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), picture()) << name;
    }
    // The exercise box keeps a click's focus, but keys typed there are not judged: no miss is
    // counted.
    QTest::mouseClick(child<QWidget>("keimeno"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("keimeno"));
    // Keys typed there reach no handler.
    QTest::sendKeyEvent(QTest::Click, child<QWidget>("keimeno"), Qt::Key_A, QStringLiteral("a"),
                        Qt::NoModifier);
    EXPECT_EQ(window->engine().hitMissed(), 0);
}

// Walks through exercise 1, "αά ;", key by key, checking what each key shows and counts.
TEST_F(PracticeWindowTest, typing_lettersComposedVowelsRefusedKeysAndTheEnd) {
    open(PracticeLayout::Greek);
    QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton);
    // Start shows exercise 1 and hands the focus to the keyboard. The arrow for α's finger and the
    // marker on A show, and Ask_to counts chapter 1's two non-empty exercises.
    EXPECT_EQ(text("keimeno"), "αά ;");
    EXPECT_EQ(QApplication::focusWidget(), picture());
    EXPECT_EQ(visible("image1", 10), (std::vector<int>{0}));
    EXPECT_EQ(markersShown(), (std::vector<int>{1}));
    EXPECT_EQ(text("Ask_to"), "2");
    EXPECT_EQ(text("TargetTxt"), "80");

    EXPECT_EQ(picture()->accessibleDescription(),
              "Επόμενο: «α». Δάχτυλο: Μικρό δάχτυλο αριστερού χεριού. Πατήστε πλήκτρο Α.");

    typeKey(QStringLiteral("α"));
    EXPECT_EQ(text("typing"), "α");
    EXPECT_EQ(picture()->accessibleDescription(),
              "Επόμενο: «ά». Δάχτυλο: Μικρό δάχτυλο αριστερού χεριού. "
              "Πατήστε πρώτα πλήκτρο τόνου («;») και μετά πλήκτρο Α.");
    EXPECT_EQ(visible("image1", 10), (std::vector<int>{0}));
    // An accented vowel is shown as two markers: the vowel's key (1) and the accent key (27).
    EXPECT_EQ(markersShown(), (std::vector<int>{1, 27})) << "ά: the vowel and the accent key";

    // Six refused inputs follow, but only four beep and count a miss. Delete types nothing (the
    // window is not closed), and Insert carries no text.
    const int beepsBefore = toolkit::beepCount();
    typeKey(QStringLiteral("α"));  // the plain vowel where the accented one is expected
    QTest::keyClick(picture(), Qt::Key_Return);
    QTest::keyClick(picture(), Qt::Key_Escape);
    QTest::keyClick(picture(), Qt::Key_Backspace);
    pressKey(XKB_KEY_Delete, Qt::Key_Delete, QStringLiteral("\x7f"));  // types nothing
    pressKey(XKB_KEY_Insert, Qt::Key_Insert, QString());
    EXPECT_EQ(toolkit::beepCount() - beepsBefore, 4);
    EXPECT_EQ(window->engine().hitMissed(), 4);
    EXPECT_TRUE(window->isVisible()) << "Enter and Escape never close the window";
    EXPECT_EQ(text("typing"), "α");
    // One hit (α) against four misses makes 1 of 5, or 20%.
    EXPECT_EQ(text("PrecisionTxt"), "20%");

    // The dead accent alone is neither a hit nor a miss. The α that follows, with its Greek
    // keysym, is composed with it into ά, the character expected.
    pressKey(XKB_KEY_dead_acute, Qt::Key_Dead_Acute, QString());
    EXPECT_EQ(window->engine().hitMissed(), 4) << "the accent key alone types nothing";
    pressKey(XKB_KEY_Greek_alpha, Qt::Key(0x391), QStringLiteral("α"));
    EXPECT_EQ(text("typing"), "αά");
    // A space may be struck with either thumb, so both thumb arrows (4 and 5) show, with the space
    // bar's marker.
    EXPECT_EQ(visible("image1", 10), (std::vector<int>{4, 5}));
    EXPECT_EQ(markersShown(), (std::vector<int>{0}));
    EXPECT_EQ(picture()->accessibleDescription(),
              "Επόμενο: διάστημα. Δάχτυλο: Αντίχειρας αριστερού χεριού ή Αντίχειρας δεξιού "
              "χεριού. Πατήστε διάστημα.");

    typeKey(QStringLiteral(" "));
    EXPECT_EQ(visible("image1", 10), (std::vector<int>{0}));
    // ";" is on Q in this window, so marker 28 shows, not the accent key's 27.
    EXPECT_EQ(markersShown(), (std::vector<int>{28})) << ";: the Q key, not the accent key";
    EXPECT_EQ(picture()->accessibleDescription(),
              "Επόμενο: «;». Δάχτυλο: Μικρό δάχτυλο αριστερού χεριού. Πατήστε πλήκτρο ;.");
    EXPECT_TRUE(messages.empty());

    // The last character ends the exercise: one message, no arrows, no markers.
    typeKey(QStringLiteral(";"));
    EXPECT_EQ(text("typing"), "αά ;");
    EXPECT_EQ(messages, QStringList{"Πληροφορία: Τέλος άσκησης"});
    EXPECT_TRUE(visible("image1", 10).empty());
    EXPECT_TRUE(markersShown().empty());
    // The misses of the exercise on the keyboard, and in words.
    EXPECT_EQ(static_cast<toolkit::KeyboardPicture*>(picture())->misses(),
              (QList<QPair<QString, int>>{{"AC01", 4}}))
        << "the four wrong keys came while ά was expected";
    EXPECT_TRUE(picture()->accessibleDescription().startsWith(
        "Λάθη: ά 4. Δεν υπάρχει επόμενος χαρακτήρας."));
    EXPECT_TRUE(picture()->accessibleDescription().contains("Page Down"))
        << "the keys that go on from here";
    EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
    // One hit for each of the four characters; the misses are counted apart.
    EXPECT_EQ(window->engine().hits(), 4);

    // A key struck after the end brings the end message again.
    typeKey(QStringLiteral("x"));
    EXPECT_EQ(messages.size(), 2);

    // The next exercise clears them; one without a miss shows none.
    QTest::mouseClick(child<QWidget>("Command1"), Qt::LeftButton);
    auto* keyboard = static_cast<toolkit::KeyboardPicture*>(picture());
    EXPECT_TRUE(keyboard->misses().isEmpty());
    EXPECT_FALSE(picture()->accessibleDescription().contains("Λάθη"));
    typeKey(QStringLiteral("σ"));
    EXPECT_TRUE(keyboard->misses().isEmpty());
    EXPECT_TRUE(picture()->accessibleDescription().startsWith("Χωρίς λάθη. "));
}

// Start runs a one-second clock. A tick writes the elapsed seconds and takes the focus back from
// the exercise box to the keyboard, so waiting 2.5 s leaves room for the first tick.
TEST_F(PracticeWindowTest, clockTicksWriteTheTimeAndReturnTheFocus) {
    open(PracticeLayout::Greek);
    QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton);
    auto* timer = child<QTimer>("Timer1");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 1000);
    child<QWidget>("keimeno")->setFocus();
    EXPECT_TRUE(waitUntil([&] { return text("TimeTxt") == "1"; }, 2500));
    EXPECT_EQ(QApplication::focusWidget(), picture());
}

// The second Command1 is refused because exercise 3 is empty. Command3 is refused because maxKef
// is 1. Both refusals leave the clock stopped, and End hides the window.
TEST_F(PracticeWindowTest, navigationAndEnd) {
    open(PracticeLayout::Greek);
    QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>("Command1"), Qt::LeftButton);
    EXPECT_EQ(text("keimeno"), "σ");
    EXPECT_EQ(text("Ask_from"), "2");
    QTest::mouseClick(child<QWidget>("Command1"), Qt::LeftButton);
    QTest::mouseClick(child<QWidget>("Command3"), Qt::LeftButton);
    EXPECT_EQ(messages,
              (QStringList{"Πληροφορία: Δεν υπάρχει άλλη άσκηση στο συγκεκριμένο Κεφάλαιο",
                           "Πληροφορία: Δεν υπάρχει άλλο Κεφάλαιο"}));
    EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
    QTest::mouseClick(child<QWidget>("cmdEnd"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

// Start has the focus and draws its frame at once. Enter on a focused button presses it, but on
// the keyboard Enter stays a judged, refused key.
TEST_F(PracticeWindowTest, enterPressesTheFocusedButton_onTheKeyboardItStaysARefusedKey) {
    open(PracticeLayout::Greek);
    auto* start = child<QPushButton>("cmdStart");
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == start; }));
    EXPECT_TRUE(drawsItsFocus(start)) << "the focus frame shows before any Tab";
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(text("keimeno"), "αά ;");
    EXPECT_EQ(QApplication::focusWidget(), picture());

    const int beepsBefore = toolkit::beepCount();
    QTest::keyClick(picture(), Qt::Key_Return);
    EXPECT_EQ(toolkit::beepCount() - beepsBefore, 1);
    EXPECT_EQ(window->engine().hitMissed(), 1);
    // The refused Enter leaves the exercise where it was.
    EXPECT_EQ(text("Ask_from"), "1");

    struct Press {
        const char* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* exercise;
    };
    // Each row focuses a button as Tab would, sends one key and checks the exercise number that
    // follows. Space presses like Enter, and the keypad's Enter counts as Enter. Command4 is
    // refused in chapter 1, and Shift+Enter leaves Command3 unpressed.
    const Press presses[] = {
        {"Command1", Qt::Key_Return, Qt::NoModifier, "2"},
        {"Command2", Qt::Key_Enter, Qt::KeypadModifier, "1"},  // the number pad's Enter
        {"Command1", Qt::Key_Space, Qt::NoModifier, "2"},
        {"Command4", Qt::Key_Return, Qt::NoModifier, "2"},     // refused: the first chapter
        {"Command3", Qt::Key_Return, Qt::ShiftModifier, "2"},  // Shift+Enter is not Enter
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.button);
        auto* button = child<QPushButton>(press.button);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, press.key, press.modifiers);
        EXPECT_EQ(text("Ask_from"), press.exercise);
    }
    // Only Command4's refusal raises a message; its text has two spaces.
    EXPECT_EQ(messages, QStringList{"Πληροφορία: Πρώτο  Κεφάλαιο"});
    child<QPushButton>("cmdEnd")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(child<QPushButton>("cmdEnd"), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(PracticeWindowTest, afterARefusedMoveTheKeyboardHasTheFocusAndTypingIsJudged) {
    // With no handler the toolkit's own modal box opens. onNextModal answers it from inside its
    // event loop.
    toolkit::setMessageHandler({});  // the real message box, answered with Enter
    open(PracticeLayout::Greek);
    QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton);
    auto* previous = child<QPushButton>("Command2");
    previous->setFocus(Qt::TabFocusReason);
    QString shown;
    onNextModal([&](QWidget* box) {
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
        }
        // Until the box is active the button behind it still has the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        // Enter goes to the box's focused button, or to the box itself if it has none. A box still
        // shown afterwards is closed so the test cannot hang.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        if (box->isVisible()) {
            ADD_FAILURE() << "Enter did not close the message";
            box->close();
        }
    });
    QTest::keyClick(previous, Qt::Key_Space);
    EXPECT_EQ(shown, "Πρώτη άσκηση στο συγκεκριμένο Κεφάλαιο");
    // What takes the keys once the window is active again.
    QWidget* focus = window->focusWidget();
    ASSERT_NE(focus, nullptr);
    // Once the box closes, the window's focus must be back on the keyboard, not on the button that
    // raised it.
    EXPECT_EQ(focus, picture()) << "not " << focus->objectName().toStdString();
    // Typed into the focus, as the learner types: judged, with the clock stopped.
    QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(0x3b1), QStringLiteral("α"), Qt::NoModifier);
    EXPECT_EQ(text("typing"), "α");
    EXPECT_FALSE(child<QTimer>("Timer1")->isActive());
}

// Adds chapter 2 with one exercise, so that moves between chapters can succeed and also be
// refused.
TEST_F(PracticeWindowTest, pageKeysAndF5OnTheKeyboardDoWhatTheirButtonsDo) {
    TutorState& s = tutor();
    s.lessonText[2][1] = u"δ";
    s.maxKef = 2;
    open(PracticeLayout::Greek);
    picture()->setFocus();
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* chapter;
        const char* exercise;
        const char* message;  // none when null
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    // Each step sends one key to the keyboard and expects chapter, exercise and message. F5
    // restarts in place. PageUp/PageDown move between exercises, and with Ctrl between chapters; a
    // keypad modifier changes nothing, and Shift or Alt make no move.
    const Step steps[] = {
        {Qt::Key_F5, none, "1", "1", nullptr},
        {Qt::Key_PageUp, none, "1", "1", "Πρώτη άσκηση στο συγκεκριμένο Κεφάλαιο"},
        {Qt::Key_PageDown, none, "1", "2", nullptr},
        {Qt::Key_PageDown, Qt::KeypadModifier, "1", "2",
         "Δεν υπάρχει άλλη άσκηση στο συγκεκριμένο Κεφάλαιο"},
        {Qt::Key_PageDown, ctrl, "2", "1", nullptr},
        {Qt::Key_PageDown, ctrl, "2", "1", "Δεν υπάρχει άλλο Κεφάλαιο"},
        {Qt::Key_PageUp, ctrl, "1", "1", nullptr},
        {Qt::Key_PageUp, ctrl | Qt::KeypadModifier, "1", "1", "Πρώτο  Κεφάλαιο"},
        {Qt::Key_PageDown, Qt::ShiftModifier, "1", "1", nullptr},  // no move
        {Qt::Key_PageDown, Qt::AltModifier, "1", "1", nullptr},
    };
    const int beepsBefore = toolkit::beepCount();
    for (const Step& step : steps) {
        // Names each step by its key sequence, such as "Ctrl+PgDown", in failure output.
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        // Cleared each turn, so every step is checked only against its own message.
        messages.clear();
        QTest::keyClick(picture(), step.key, step.modifiers);
        EXPECT_EQ(text("Kef_from"), step.chapter);
        EXPECT_EQ(text("Ask_from"), step.exercise);
        EXPECT_EQ(messages, step.message ? QStringList{QStringLiteral("Πληροφορία: ") +
                                                       QString::fromUtf8(step.message)}
                                         : QStringList{});
        EXPECT_EQ(QApplication::focusWidget(), picture());
    }
    // None of these keys is judged: no beep and no miss.
    EXPECT_EQ(toolkit::beepCount(), beepsBefore) << "none of them is a typed key";
    EXPECT_EQ(window->engine().hitMissed(), 0);

    // A held key moves once.
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(picture(), &repeated);
    EXPECT_EQ(text("Ask_from"), "1");

    // F5 runs the exercise afresh, as "Έναρξη" does.
    typeKey(QStringLiteral("α"));
    typeKey(QStringLiteral("β"));
    EXPECT_EQ(text("typing"), "α");
    QTest::keyClick(picture(), Qt::Key_F5);
    EXPECT_EQ(text("typing"), "");
    EXPECT_EQ(window->engine().hits(), 0);
    EXPECT_EQ(window->engine().hitMissed(), 0);
    EXPECT_TRUE(child<QTimer>("Timer1")->isActive());
}

TEST_F(PracticeWindowTest, everyShippedExerciseFitsTheExerciseBox) {
    open(PracticeLayout::Greek);
    auto* keimeno = child<QLineEdit>("keimeno");
    // The line edit's frame width, as the style reports it for this box.
    const int frame = keimeno->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, keimeno);
    // QLineEdit keeps 2 px of its own on each side inside the frame.
    const int room = keimeno->width() - 2 * frame - 4;
    const QFontMetrics metrics(keimeno->font());
    int checked = 0;
    // Each language's shipped lessons are loaded in turn, replacing SetUp's small table, and
    // measured in the box's font.
    for (const std::int16_t language : {1, 2}) {
        tutor().language = language;
        loadLanguage();
        ASSERT_EQ(lastLoadOutcome().problem, LoadProblem::None);
        for (int c = 1; c <= kLastChapter; ++c) {
            for (int e = 1; e <= kLastExercise; ++e) {
                const auto& t = tutor().lessonText[c][e];
                if (t.empty()) continue;
                const QString exercise = QString::fromStdU16String(t);
                EXPECT_LE(metrics.horizontalAdvance(exercise), room)
                    << c << "." << e << " " << exercise.toStdString();
                ++checked;
            }
        }
    }
    // Over 300 exercises across both languages, so a load that came back nearly empty fails.
    EXPECT_GT(checked, 300);
}

namespace {

// A key as the X server reports it: its key code (the physical key), Caps
// Lock's bit in its state, and its text.
void strike(QWidget* picture, quint32 keyCode, const QString& text, bool capsLock = false) {
    // Caps Lock is bit 1 of the native state, so 2 when on. An empty text stands for a key that
    // types nothing and is sent as Shift; otherwise the key is the upper-cased first character.
    // Only a press is sent.
    const quint32 state = capsLock ? 1u << 1 : 0;
    const auto key = text.isEmpty() ? Qt::Key_Shift : Qt::Key(text.at(0).toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyCode, 0, state, text);
    QCoreApplication::sendEvent(picture, &press);
}

// The window's pixels inside `rect` of the keyboard picture.
QImage pixelsOf(QWidget* window, QWidget* picture, const QRect& rect) {
    // Grabs the window over a rect given in the picture's coordinates, moved by the picture's
    // origin.
    return window->grab(rect.translated(picture->mapTo(window, QPoint()))).toImage();
}

// Polls while running events in 10 ms slices until the condition holds or the time is up, then
// returns the condition's final value.
bool waitUntilTrue(const std::function<bool()>& condition, int milliseconds = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

}  // namespace

// A refused key is marked for a moment on the key struck, while the marker on the expected key
// stays unchanged.
TEST_F(PracticeWindowTest, refusedKey_markedOnTheKeyStruckForAMoment_theMarkerUntouched) {
    open(PracticeLayout::Greek);
    QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton);
    auto* keyboard = static_cast<toolkit::KeyboardPicture*>(picture());
    // The keys are named by position codes. AC02 is the one struck here, AC01 the one expected.
    const QRect struck = keyboard->keyPlace("AC02");  // σ, beside the α expected
    const QRect expected = keyboard->keyPlace("AC01");
    ASSERT_FALSE(struck.isEmpty());
    ASSERT_EQ(markersShown(), (std::vector<int>{1}));
    const QImage keyBefore = pixelsOf(window.get(), keyboard, struck);
    // The marker grows the key by 1 px on each side, so that wider rect is captured.
    const QImage markerBefore = pixelsOf(window.get(), keyboard, expected.adjusted(-1, -1, 1, 1));

    const int beeps = toolkit::beepCount();
    strike(keyboard, 39, QStringLiteral("σ"));
    EXPECT_EQ(toolkit::beepCount(), beeps + 1);
    EXPECT_EQ(keyboard->refusedKey(), "AC02");
    EXPECT_NE(pixelsOf(window.get(), keyboard, struck), keyBefore) << "the struck key is marked";
    EXPECT_EQ(pixelsOf(window.get(), keyboard, expected.adjusted(-1, -1, 1, 1)), markerBefore)
        << "the marker of the key to press stays as it is";
    EXPECT_EQ(window->engine().hitMissed(), 1) << "judged and counted as always";
    EXPECT_EQ(text("typing"), "");

    // The mark clears on its own within a second, restoring the key's pixels.
    EXPECT_TRUE(waitUntilTrue([&] { return keyboard->refusedKey().isEmpty(); }, 1000));
    EXPECT_EQ(pixelsOf(window.get(), keyboard, struck), keyBefore) << "gone again";

    // The next key ends the mark at once, even one that types nothing.
    strike(keyboard, 40, QStringLiteral("δ"));
    // A new refused key moves the mark to AC03. Shift, which types nothing, still ends the mark.
    EXPECT_EQ(keyboard->refusedKey(), "AC03");
    strike(keyboard, 50, QString());  // Shift
    EXPECT_TRUE(keyboard->refusedKey().isEmpty());

    // A key the picture does not show (the keypad's 1, F1) marks nothing.
    strike(keyboard, 87, QStringLiteral("1"));
    // σ, δ and the keypad 1 each beep; Shift, which types nothing, does not.
    EXPECT_EQ(toolkit::beepCount(), beeps + 3);
    EXPECT_TRUE(keyboard->refusedKey().isEmpty());
    // An accepted key marks nothing either.
    strike(keyboard, 38, QStringLiteral("α"));
    EXPECT_EQ(text("typing"), "α");
    EXPECT_TRUE(keyboard->refusedKey().isEmpty());
}

namespace {

// The notice of a slip hides nothing of the keyboard: it lies under it, in
// the window, and the reminder whose place it takes is hidden meanwhile.
void expectInTheRemindersPlace(QLabel* notice, QLabel* reminder) {
    // The notice must sit below the keyboard's box, inside the window, starting where the reminder
    // starts and ending at the keyboard's right edge. The reminder is hidden meanwhile.
    const QWidget* window = notice->window();
    const QRect keyboard = window->findChild<QWidget*>(QStringLiteral("Picture1"))->geometry();
    const QRect place = notice->geometry();
    EXPECT_GT(place.top(), keyboard.bottom()) << "under the keyboard's last row";
    EXPECT_TRUE(QRect(0, 0, 640, 480).contains(place));
    EXPECT_EQ(place.left(), reminder->x());
    EXPECT_EQ(place.right(), keyboard.right());
    EXPECT_FALSE(reminder->isVisible());
    // One line, whole, in the window's own bold dialog font.
    EXPECT_LE(notice->heightForWidth(place.width()), place.height());
    EXPECT_LE(notice->fontMetrics().horizontalAdvance(notice->text()),
              notice->contentsRect().width());
}

}  // namespace

TEST_F(PracticeWindowTest, slips_namedUnderTheKeyboardUntilTheKeyboardIsRight) {
    const QString latin = QStringLiteral(
        "Το πληκτρολόγιο γράφει λατινικά: αλλάξτε σε ελληνικά με αριστερό Alt+Shift");
    const QString greek =
        QStringLiteral("Το πληκτρολόγιο γράφει ελληνικά: αλλάξτε σε αγγλικά με αριστερό Alt+Shift");
    const QString caps = QStringLiteral("Το Caps Lock είναι ενεργό: πατήστε το για να το σβήσετε");
    open(PracticeLayout::Greek);
    QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton);
    auto* notice = child<QLabel>("slipNotice");
    EXPECT_FALSE(notice->isVisible());

    auto* reminder = child<QLabel>("minima");

    // A Latin letter where a Greek one is expected names the layout slip. The notice's text is
    // also its accessible name and leads the keyboard's description.
    strike(picture(), 38, QStringLiteral("a"));  // the US layout left on
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), latin);
    EXPECT_EQ(notice->accessibleName(), latin);
    EXPECT_TRUE(picture()->accessibleDescription().startsWith(latin));
    expectInTheRemindersPlace(notice, reminder);
    // A correct Greek letter on the same key hides the notice and brings back the reminder.
    strike(picture(), 38, QStringLiteral("α"));  // switched: the next Greek letter
    EXPECT_FALSE(notice->isVisible());
    EXPECT_TRUE(reminder->isVisible());
    EXPECT_FALSE(picture()->accessibleDescription().contains(latin));

    // A capital with the Caps Lock bit set names Caps Lock. Both the "a" earlier and this key
    // count as misses: 2 in all.
    strike(picture(), 38, QStringLiteral("Ά"), true);  // ά expected, Caps Lock on
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), caps);
    EXPECT_EQ(window->engine().hitMissed(), 2);
    // The Caps Lock notice stays while the bit is on, even for a key struck again.
    strike(picture(), 38, QStringLiteral("Α"), true);
    EXPECT_EQ(notice->text(), caps) << "until Caps Lock is off";
    // Keys sent with the bit off end the Caps Lock notice; the space is judged as any key.
    strike(picture(), 50, QString(), false);  // a key with Caps Lock off, typing nothing
    strike(picture(), 65, QStringLiteral(" "), false);
    EXPECT_FALSE(notice->isVisible());

    // A new exercise ends a layout's notice.
    strike(picture(), 24, QStringLiteral("q"));
    EXPECT_TRUE(notice->isVisible());
    QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());
    window.reset();

    TutorState& s = tutor();
    s.language = 2;
    // The English window needs language 2's hint tables; exercise 1 is replaced with "jk".
    installHintTables(s, 2);
    s.lessonText[1][1] = u"jk";
    open(PracticeKeys::of(s));
    QTest::mouseClick(child<QWidget>("cmdStart"), Qt::LeftButton);
    // A Greek letter in the English window names the opposite layout slip.
    strike(picture(), 44, QStringLiteral("ξ"));  // the Greek layout left on
    EXPECT_EQ(child<QLabel>("slipNotice")->text(), greek);
    EXPECT_TRUE(child<QLabel>("slipNotice")->isVisible());
    expectInTheRemindersPlace(child<QLabel>("slipNotice"), child<QLabel>("minima"));
    // The right Latin letter hides it. A capital with Caps Lock on then brings the same Caps Lock
    // notice as in the Greek window.
    strike(picture(), 44, QStringLiteral("j"));
    EXPECT_FALSE(child<QLabel>("slipNotice")->isVisible());
    strike(picture(), 45, QStringLiteral("K"), true);
    EXPECT_EQ(child<QLabel>("slipNotice")->text(), caps);
}
