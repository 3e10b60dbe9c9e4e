// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <vector>

namespace daktylo::toolkit {

// A read-only text box for a line that grows at its end, as the echo of what
// the learner typed does. It looks and scrolls exactly as a read-only
// QLineEdit with the cursor at the end, but only the part that shows is laid
// out and drawn: a key costs the same at the end of a 32,766-character
// exercise as in a short one. (QLineEdit lays out its whole text at every
// change and measures it again at every repaint.)
//
// A text that continues the one shown is taken as characters appended, and
// only those are measured. The box stands on `backdrop`, the colour behind
// it, and covers its whole rectangle (see frameFromPicture).
class TailTextBox final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit TailTextBox(const QColor& backdrop, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text) { setText(QStringView(text)); }
    void setText(QStringView text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void measureFrom(qsizetype first);
    void forgetLayout();

    QColor m_backdrop;
    QString m_text;
    // The whole line's measures, kept up to date one character at a time:
    // where each character starts (kerning with its neighbours included),
    // the width, the ink above and below the baseline, the ascent.
    std::vector<qreal> m_starts;
    qreal m_width = 0;
    qreal m_inkTop = 0, m_inkBottom = 0;
    qreal m_ascent = 0;
    // The part that can show, from character m_layoutFrom, laid out at the
    // last repaint.
    QTextLayout m_layout;
    QTextLine m_layoutLine;
    qsizetype m_layoutFrom = -1;
};

}  // namespace daktylo::toolkit
