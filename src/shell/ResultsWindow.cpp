// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ResultsWindow.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

#include "practice/Drill.h"
#include "practice/Results.h"
#include "practice/Spoken.h"
#include "toolkit/FocusedButton.h"
#include "toolkit/Fonts.h"
#include "toolkit/KeyboardPicture.h"
#include "toolkit/LinePlot.h"
#include "toolkit/Look.h"
#include "tutor/Letters.h"

namespace daktylo {

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;

QString fromView(std::u16string_view text) {
    // The length is passed along with the data, so the view needs no terminating zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* whiteLabel(QWidget* parent, const char* name, QRect place, const QString& text) {
    QLabel* label = toolkit::placedLabel(parent, name, place, text);
    toolkit::setTextColour(label, Qt::white);
    return label;
}

// cmdOk is made directly further down rather than through this helper.
QPushButton* button(QWidget* parent, const char* name, QRect place, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(place);
    toolkit::pressOnEnterWhileFocused(b);
    return b;
}

}  // namespace

ResultsWindow::ResultsWindow(const RunRecord& record, const TutorState& state, QWidget* parent)
    : FixedDialog(QStringLiteral("frmResults"), QStringLiteral("Αποτελέσματα"),
                  QStringLiteral("icon-app"), QSize(kClientWidth, kClientHeight), parent),
      m_record(record),
      m_language(state.language) {
    // The navy client area is painted by the window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Controls are built before fill writes into them, and before finishControls gets cmdOk.
    buildControls(state);
    fill(state);
    closeOnEscape();
    finishControls(cmdOk);
}

ResultsWindow::~ResultsWindow() = default;

void ResultsWindow::buildControls(const TutorState& state) {
    m_plot = new toolkit::LinePlot(this);
    m_plot->setObjectName(QStringLiteral("plot"));
    // The geometry uses fixed pixels in the 640 by 480 client area, with a 16-pixel margin on each
    // side.
    m_plot->setGeometry(16, 14, 608, 180);

    // Sits over the plot's place; fill shows it instead of the plot when no exercise has been
    // finished.
    m_nothingYet = whiteLabel(this, "nothingYet", QRect(16, 80, 608, 30),
                              QStringLiteral("Δεν έχει ολοκληρωθεί καμία άσκηση ακόμη."));
    m_nothingYet->setAlignment(Qt::AlignCenter);
    m_nothingYet->setFont(toolkit::legacyFont(QStringLiteral("MS Sans Serif"), 9.75, true));

    // The table starts with no rows; fill sets the row count. The fixed widths of 54, 44, 58 and
    // 60 add up to 216 of its 248 pixels, and the last column stretches to take the rest.
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("exercises"));
    m_table->setGeometry(16, 206, 248, 224);
    m_table->setAccessibleName(QStringLiteral("Οι ασκήσεις που ολοκληρώθηκαν"));
    struct Column {
        const char* shown;
        const char* spoken;
        int width;
    };
    const Column columns[] = {
        {"Άσκηση", "Άσκηση", 54},
        {"Δευτ.", "Χρόνος σε δευτερόλεπτα", 44},
        {"Ακρίβεια", "Ακρίβεια", 58},
        {"Πλ./λεπτό", "Πλήκτρα ανά λεπτό", 60},
    };
    for (int i = 0; i < 4; ++i) {
        auto* header = new QTableWidgetItem(QString::fromUtf8(columns[i].shown));
        // The header shows the short label, while a screen reader is given the full one, e.g.
        // "Δευτ." is spoken as "Χρόνος σε δευτερόλεπτα".
        header->setData(Qt::AccessibleTextRole, QString::fromUtf8(columns[i].spoken));
        m_table->setHorizontalHeaderItem(i, header);
        m_table->setColumnWidth(i, columns[i].width);
    }
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves focus out of the table instead of from cell to cell.
    m_table->setTabKeyNavigation(false);

    // The Greek or the English keyboard picture is chosen by the course language, so the misses
    // land on the keys the learner used.
    m_keyboard =
        new toolkit::KeyboardPicture(isGreek(state.language) ? QStringLiteral(":/keyboard-gr.svg")
                                                             : QStringLiteral(":/keyboard-en.svg"),
                                     this);
    m_keyboard->setObjectName(QStringLiteral("missesKeyboard"));
    m_keyboard->setGeometry(271, 206, 353, 91);
    m_keyboard->setBackdrop(toolkit::kNavy);
    m_keyboard->setFocusPolicy(Qt::NoFocus);
    m_keyboard->setAccessibleName(QStringLiteral("Τα λάθη στο πληκτρολόγιο"));

    whiteLabel(this, "mostMissedTitle", QRect(271, 306, 353, 18),
               QStringLiteral("Τα πλήκτρα με τα περισσότερα λάθη"));
    m_mostMissed = toolkit::placedLabel(this, "mostMissed", QRect(271, 326, 353, 104), {}, true);
    m_mostMissed->setAutoFillBackground(true);
    m_mostMissed->setBackgroundRole(QPalette::Base);
    m_mostMissed->setContentsMargins(6, 4, 6, 4);

    m_copied = whiteLabel(this, "copied", QRect(16, 449, 248, 18), {});

    cmdDrill =
        button(this, "cmdDrill", QRect(271, 445, 150, 25), QStringLiteral("Εξάσκηση στα λάθη"));
    cmdCopy = button(this, "cmdCopy", QRect(431, 445, 93, 25), QStringLiteral("Αντιγραφή"));
    cmdCopy->setToolTip(QStringLiteral("Αντιγράφει τα αποτελέσματα ως κείμενο στο πρόχειρο"));
    cmdOk = new QPushButton(QStringLiteral("ΟΚ"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(532, 445, 92, 25);

    // Tab order: ΟΚ, then the drill, then copy, then the table.
    QWidget::setTabOrder(cmdOk, cmdDrill);
    QWidget::setTabOrder(cmdDrill, cmdCopy);
    QWidget::setTabOrder(cmdCopy, m_table);

    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCopy, &QPushButton::clicked, this, &ResultsWindow::cmdCopy_Click);
    connect(cmdDrill, &QPushButton::clicked, this, &ResultsWindow::cmdDrill_Click);
}

void ResultsWindow::fill(const TutorState& state) {
    // Only this language's exercises are counted, and whether there are any decides between the
    // plot and the nothingYet label.
    const std::vector<FinishedExercise> exercises = exercisesOf(m_record, m_language);
    const bool any = !exercises.empty();
    m_plot->setVisible(any);
    m_nothingYet->setVisible(!any);

    std::vector<double> rates, accuracies;
    // The row count is set first, so that every setItem below addresses an existing row.
    m_table->setRowCount(static_cast<int>(exercises.size()));
    for (std::size_t i = 0; i < exercises.size(); ++i) {
        const FinishedExercise& e = exercises[i];
        rates.push_back(static_cast<double>(e.keysPerMinute));
        accuracies.push_back(static_cast<double>(e.accuracy));
        // The cells are label, seconds, accuracy with a percent sign (97 gives "97%"), and keys
        // per minute.
        const QString cells[] = {fromView(exerciseLabel(e)), QString::number(e.seconds),
                                 QStringLiteral("%1%").arg(e.accuracy),
                                 QString::number(e.keysPerMinute)};
        for (int column = 0; column < 4; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignCenter);
            m_table->setItem(static_cast<int>(i), column, item);
        }
    }
    // Scrolls to the bottom so the newest exercises are in view.
    if (any) m_table->scrollToBottom();

    using toolkit::LinePlot;
    std::vector<LinePlot::Level> levels;
    // A target of zero or less draws no target line; a positive one is drawn on the
    // keys-per-minute scale.
    if (state.target > 0) {
        levels.push_back({QStringLiteral("Στόχος %1").arg(state.target), double(state.target),
                          LinePlot::Scale::Left, QColor(0xB0, 0x00, 0x00), Qt::DotLine});
    }
    m_plot->setScales(QStringLiteral("Πλήκτρα ανά λεπτό"), 10, QStringLiteral("Ακρίβεια %"), 100);
    m_plot->setLines({{QStringLiteral("Πλήκτρα ανά λεπτό"), rates, LinePlot::Scale::Left,
                       toolkit::kNavy, Qt::SolidLine, LinePlot::Points::Circles},
                      {QStringLiteral("Ακρίβεια %"), accuracies, LinePlot::Scale::Right,
                       QColor(0xC0, 0x58, 0x00), Qt::DashLine, LinePlot::Points::Squares}},
                     levels);
    m_plot->setAccessibleName(
        QStringLiteral("Διάγραμμα: πλήκτρα ανά λεπτό και ακρίβεια ανά άσκηση"));
    // front() and back() need at least one exercise, so the spoken summary is set only when there
    // is one.
    if (any) {
        m_plot->setAccessibleDescription(
            QStringLiteral("%1 ασκήσεις· πλήκτρα ανά λεπτό από %2 στην πρώτη ως %3 στην τελευταία, "
                           "ακρίβεια από %4% ως %5%.")
                .arg(exercises.size())
                .arg(exercises.front().keysPerMinute)
                .arg(exercises.back().keysPerMinute)
                .arg(exercises.front().accuracy)
                .arg(exercises.back().accuracy));
    }

    // One list of misses feeds both the marked keyboard and its spoken description, so the two
    // always agree.
    const std::vector<CharacterCount> misses = runMisses(m_record, m_language);
    QList<QPair<QString, int>> keys;
    for (const KeyMisses& key : missesByKey(m_language, misses)) {
        // Key names arrive as byte strings and are read as Latin-1.
        keys.append({QString::fromLatin1(key.key.data(), static_cast<qsizetype>(key.key.size())),
                     key.count});
    }
    m_keyboard->setMisses(keys);
    m_keyboard->setAccessibleDescription(fromView(missesText(misses)));

    QStringList lines;
    // At most five characters are listed, each with its misses and how often it was expected.
    for (const CharacterTally& t : m_record.mostMissed(m_language, 5)) {
        // One miss is singular; any other count is plural, e.g. "σ: 3 λάθη σε 40 φορές".
        const QString misses = t.tally.missed == 1 ? QStringLiteral("1 λάθος")
                                                   : QStringLiteral("%1 λάθη").arg(t.tally.missed);
        lines << QStringLiteral("%1: %2 σε %3 φορές")
                     .arg(fromView(spokenCharacterName(t.character)), misses)
                     .arg(t.tally.expected);
    }
    m_mostMissed->setText(lines.isEmpty() ? QStringLiteral("Κανένα λάθος ακόμη.")
                                          : lines.join(QLatin1Char('\n')));

    m_drill = buildDrill(m_record, m_language, state.lessonText,
                         static_cast<std::uint32_t>(m_record.finishedCount()));
    // The drill button works only when a drill could be built. Its tooltip then says why it
    // cannot: either there are no misses, or the lesson has no words with the missed keys.
    cmdDrill->setEnabled(!m_drill.empty());
    if (misses.empty()) {
        cmdDrill->setToolTip(QStringLiteral("Δεν υπάρχουν λάθη για εξάσκηση"));
    } else if (m_drill.empty()) {
        cmdDrill->setToolTip(QStringLiteral("Το μάθημα δεν έχει λέξεις με αυτά τα πλήκτρα"));
    } else {
        cmdDrill->setToolTip(QStringLiteral(
            "Ασκήσεις με λέξεις του μαθήματος για τα πλήκτρα με τα περισσότερα λάθη"));
    }
}

void ResultsWindow::cmdCopy_Click() {
    // The time is formatted in the system locale's short format and passed as a UTF-16 view over
    // the QString, which lives until the call returns.
    const QString now =
        QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const std::u16string summary =
        resultsSummary(m_record, m_language,
                       std::u16string_view(reinterpret_cast<const char16_t*>(now.utf16()),
                                           static_cast<std::size_t>(now.size())));
    QGuiApplication::clipboard()->setText(fromView(summary));
    // The note stays on screen until the window closes.
    m_copied->setText(QStringLiteral("Αντιγράφηκε στο πρόχειρο."));
}

void ResultsWindow::cmdDrill_Click() {
    // Keeps a copy of the drill in m_chosen and closes the window as accepted.
    m_chosen = m_drill;
    accept();
}

void ResultsWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // WA_OpaquePaintEvent tells Qt the window paints its whole background itself, so each exposed
    // area is filled with navy here.
    painter.fillRect(event->rect(), toolkit::kNavy);
}

}  // namespace daktylo
