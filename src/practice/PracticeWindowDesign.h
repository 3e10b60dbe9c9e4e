// SPDX-License-Identifier: GPL-3.0-or-later
//
// The two layouts of the practice window as the design fixes them: where
// each control lies (pixels of the client area at 96 dpi, x and y in the
// Greek and in the English window, then width and height), the finger
// arrows and the key markers, the colours, and every text the window writes
// in its face. PracticeWindow builds itself from these alone.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <string_view>

#include "practice/PracticeWindow.h"
#include "toolkit/Fonts.h"
#include "toolkit/Look.h"
#include "tutor/Hints.h"

namespace daktylo::design {

inline constexpr int kClientWidth = 640;
inline constexpr int kClientHeight = 480;

inline const QString kTitle = QStringLiteral(" Πληκτρολόγηση -    Μ Α Θ Η Μ Α Τ Α ");

struct Place {
    int greekX, greekY, englishX, englishY, width, height;

    QRect in(PracticeLayout layout) const {
        return layout == PracticeLayout::Greek ? QRect(greekX, greekY, width, height)
                                               : QRect(englishX, englishY, width, height);
    }
};

// Client-area places of both layouts, at 96 dpi.
inline constexpr Place kKeimeno{17, 8, 14, 9, 617, 25};
inline constexpr Place kTyping{16, 41, 13, 42, 618, 25};
inline constexpr Place kImage3{16, 144, 13, 145, 320, 171};
inline constexpr Place kFrame1{359, 75, 356, 76, 270, 195};
inline constexpr Place kLabel1{360, 294, 357, 295, 62, 21};
inline constexpr Place kKefFrom{429, 290, 426, 291, 32, 28};
inline constexpr Place kLabel2{471, 294, 468, 295, 37, 21};
inline constexpr Place kKefTo{506, 290, 503, 291, 32, 28};
inline constexpr Place kLabel3{363, 329, 360, 330, 62, 21};
inline constexpr Place kAskFrom{430, 325, 427, 326, 32, 28};
inline constexpr Place kLabel4{474, 329, 471, 330, 37, 21};
inline constexpr Place kAskTo{507, 325, 504, 326, 32, 28};
inline constexpr Place kFlagGr{592, 321, 587, 323, 45, 40};
inline constexpr Place kFlagEn{591, 321, 588, 322, 45, 40};
inline constexpr Place kCmdStart{15, 355, 12, 356, 104, 25};
inline constexpr Place kCmdEnd{127, 356, 124, 357, 103, 25};
inline constexpr Place kCommand1{14, 386, 11, 387, 104, 25};
inline constexpr Place kCommand2{126, 386, 123, 387, 104, 25};
inline constexpr Place kCommand3{13, 416, 10, 417, 104, 25};
inline constexpr Place kCommand4{125, 416, 122, 417, 104, 25};
inline constexpr Place kPicture1{282, 366, 279, 367, 353, 91};
inline constexpr Place kMinima{11, 458, 8, 456, 322, 21};
inline constexpr Place kHideTxt{49, 324, 46, 325, 93, 24};

// Finger arrows, top-left corners in the Greek window; the English window
// has every arrow 3 px to the left and 1 px lower.
inline constexpr QSize kArrowSize(36, 71);
// clang-format off
inline constexpr std::array<QPoint, 10> kArrows = {{
    {32, 104}, {54, 84}, {79, 78}, {111, 95}, {144, 160},
    {175, 157}, {208, 96}, {244, 77}, {267, 80}, {291, 99},
}};
// clang-format on

struct MarkerPlace {
    int greekX, greekY, englishX, englishY, width, height;
};

// Key markers inside the keyboard picture: the place each one stands for
// (screen readers see it there). Each is drawn exactly on its key, where
// its picture says (see originOf): the keyboard is a regular one, and these
// places are not. The last one, ";" on Q, belongs to the Greek keyboard only.
inline constexpr std::array<MarkerPlace, kMarkerCount> kMarkers = {{
    {96, 71, 96, 71, 159, 17},  {43, 34, 43, 34, 27, 20},   {69, 34, 69, 34, 25, 21},
    {92, 34, 92, 33, 25, 21},   {117, 34, 117, 34, 25, 21}, {138, 34, 138, 34, 26, 22},
    {160, 34, 160, 34, 25, 21}, {183, 34, 183, 34, 25, 21}, {206, 34, 206, 34, 25, 21},
    {229, 34, 229, 34, 25, 21}, {59, 51, 59, 51, 27, 20},   {82, 51, 82, 51, 27, 20},
    {106, 52, 106, 52, 27, 20}, {131, 52, 131, 52, 27, 20}, {152, 51, 152, 51, 27, 20},
    {174, 51, 174, 51, 27, 20}, {195, 50, 195, 50, 27, 20}, {220, 50, 220, 50, 25, 21},
    {57, 16, 57, 15, 25, 21},   {81, 17, 81, 17, 25, 21},   {103, 15, 103, 15, 25, 21},
    {126, 16, 126, 16, 25, 21}, {150, 15, 150, 15, 25, 21}, {171, 15, 171, 15, 25, 21},
    {196, 16, 196, 16, 25, 21}, {220, 17, 220, 17, 25, 21}, {242, 15, 242, 15, 25, 21},
    {254, 34, 36, 17, 25, 21},  {36, 17, 0, 0, 25, 21},
}};

inline QString markerPicture(PracticeLayout layout, int marker) {
    return (layout == PracticeLayout::Greek ? QStringLiteral(":/markers/gr-%1.svg")
                                            : QStringLiteral(":/markers/en-%1.svg"))
        .arg(marker, 2, 10, QLatin1Char('0'));
}

inline const QColor kDarkRed(0x80, 0x00, 0x00);
inline const QColor kFrameColour(0x29, 0x33, 0x67);
inline const QColor kFrameBorder(0x5b, 0x6a, 0xa8);

enum class Face { Dialog, Exercise, Counter, Arrow };

inline QFont fontOf(Face face) {
    switch (face) {
        case Face::Exercise:
            return toolkit::legacyFont(QStringLiteral("Arial"), 12, true);
        case Face::Counter:
            return toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 12, true);
        case Face::Arrow:
            return toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true);
        case Face::Dialog:
            break;
    }
    return toolkit::dialogFont();
}

// Every text the window writes, in its face: the captions by their control,
// and (no control) what the boxes come to show. The controls take their
// captions from here and preparation() draws the same texts ahead, so that
// a caption changed is a caption drawn ahead.
struct Text {
    const char* control;
    Face face;
    const char* text;
};
inline constexpr Text kTexts[] = {
    // An exercise may hold any letter.
    {nullptr, Face::Exercise,
     "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩΆΈΉΊΌΎΏαβγδεζηθικλμνξοπρστυφχψωςάέήίόύώϊϋΐΰ"
     "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,;:!?'«»-"},
    {nullptr, Face::Counter, "0123456789"},
    {nullptr, Face::Dialog, "0123456789%"},
    {"Frame1", Face::Dialog, "Μετρήσεις"},
    {"Label5", Face::Dialog, "Χρόνος"},
    {"Label6", Face::Dialog, "Ακρίβεια"},
    {"Label7", Face::Dialog, "Πλήκτρα / Λεπτό"},
    {"Label8", Face::Dialog, "Στόχος"},
    {"Label1", Face::Dialog, "Κεφάλαιο"},
    {"Label2", Face::Dialog, "από"},
    {"Label3", Face::Dialog, "Άσκηση"},
    {"Label4", Face::Dialog, "από"},
    {"cmdStart", Face::Dialog, "Έναρξη"},
    {"cmdEnd", Face::Dialog, "Τέλος"},
    {"Command1", Face::Arrow, "   > "},
    {"Command2", Face::Arrow, "   <"},
    {"Command3", Face::Arrow, "   >> "},
    {"Command4", Face::Arrow, "   <<"},
    {"minima_gr", Face::Dialog, "Μην ξεχάσετε να γυρίσετε το πληκτρολόγιο στα ελληνικά!"},
    {"minima_en", Face::Dialog, "Γυρίστε το πληκτρολόγιο στα Αγγλικά!"},
};

inline QString textOf(std::string_view control) {
    for (const Text& t : kTexts) {
        if (t.control && control == t.control) return QString::fromUtf8(t.text);
    }
    return {};
}

}  // namespace daktylo::design
