// SPDX-License-Identifier: GPL-3.0-or-later
// Readable failure messages for Qt values in GoogleTest.
#pragma once

#include <QKeySequence>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '{';
    for (const QString& s : list) *os << " \"" << s.toStdString() << '"';
    *os << " }";
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << '(' << r.x() << ", " << r.y() << ") " << r.width() << "x" << r.height();
}

// A key by its name ("Return"), not its code; beside Qt::Key, where the
// printer looks for it.
namespace Qt {
inline void PrintTo(Key key, std::ostream* os) {
    *os << QKeySequence(key).toString().toStdString();
}
}  // namespace Qt
