// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PracticeAhead.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "toolkit/Application.h"

namespace daktylo {

namespace {

using Steps = std::vector<std::function<void()>>;

// One step per turn of the event loop, behind what is waiting: a key or a
// click that comes meanwhile waits for one step at most.
void runStepByStep(QObject* context, std::shared_ptr<Steps> steps, std::size_t step = 0) {
    if (step >= steps->size()) return;
    QTimer::singleShot(0, context, [context, steps, step] {
        (*steps)[step]();
        runStepByStep(context, steps, step + 1);
    });
}

}  // namespace

PracticeAhead::PracticeAhead(QWidget* mainWindow, std::function<PracticeKeys()> keysNow)
    : QObject(mainWindow), m_mainWindow(mainWindow), m_keysNow(std::move(keysNow)) {
    m_mainWindow->installEventFilter(this);
}

PracticeAhead::~PracticeAhead() = default;

bool PracticeAhead::isReady() const { return m_ready && m_ready->keys() == m_keysNow(); }

std::unique_ptr<PracticeWindow> PracticeAhead::take() {
    // The language may have changed since it was built, in the settings or
    // by whoever drives the tutor, and with it the keys it names.
    if (isReady()) return std::move(m_ready);
    m_ready.reset();
    // Without a parent: the English window has its own taskbar entry.
    return std::make_unique<PracticeWindow>(m_keysNow());
}

bool PracticeAhead::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_mainWindow && event->type() == QEvent::Show) {
        // The main window is drawn while its exposure is handled: the work
        // waits for that.
        if (QWindow* handle = m_mainWindow->windowHandle()) handle->installEventFilter(this);
    } else if (event->type() == QEvent::Expose && watched == m_mainWindow->windowHandle() &&
               m_mainWindow->windowHandle()->isExposed()) {
        watched->removeEventFilter(this);
        prepare();
    }
    return QObject::eventFilter(watched, event);
}

void PracticeAhead::prepare() {
    auto steps = std::make_shared<Steps>();
    const PracticeLayout layout = m_keysNow().layout;
    const qreal ratio = m_mainWindow->devicePixelRatioF();
    const bool pictures = m_prepared != std::pair(layout, ratio);
    if (pictures) {
        m_prepared = std::pair(layout, ratio);
        for (auto& step : PracticeWindow::preparation(layout, ratio))
            steps->push_back(std::move(step));
    }
    steps->emplace_back([this] { build(); });
    if (pictures) steps->emplace_back([] { toolkit::returnFreedMemory(); });
    // The frame was flushed while the exposure was handled, but the display
    // server (and a compositor) still has to draw it: work started at once
    // would take the cores it draws on. A learner's first click comes far
    // later.
    constexpr int kAfterTheFrameMs = 50;
    QTimer::singleShot(kAfterTheFrameMs, this, [this, steps] { runStepByStep(this, steps); });
}

void PracticeAhead::build() {
    // Not behind a child window's back (the main window hides while one
    // runs), nor once the program is ending.
    if (!m_mainWindow->isVisible() || isReady()) return;
    m_ready.reset();
    m_ready = std::make_unique<PracticeWindow>(m_keysNow());
    // Polishing every control for the style, and the native window with its
    // icons, were most of what was left between the click and the mapping.
    m_ready->ensurePolished();
    m_ready->winId();
}

}  // namespace daktylo
