// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include "ShellTestSupport.h"
#include "shell/PracticeAhead.h"
#include "tutor/genDecls.h"

namespace daktylo {
namespace {

using testing::ShellTest;

// Lets the event loop run until `condition` holds, or for `milliseconds`.
template <typename Condition>
bool waitFor(Condition condition, int milliseconds = 5000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

// The practice windows that exist and have never been shown.
QList<PracticeWindow*> hiddenPracticeWindows() {
    QList<PracticeWindow*> found;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* practice = qobject_cast<PracticeWindow*>(top);
        if (practice && !practice->isVisible()) found << practice;
    }
    return found;
}

class PracticeAheadTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        keys = PracticeKeys::of(tutor());
    }
    void showHost() {
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    PracticeKeys keys;
    QWidget host;
    PracticeAhead* ahead = new PracticeAhead(&host, [this] { return keys; });
};

TEST_F(PracticeAheadTest, buildsTheWindowOfNowOnceTheMainWindowIsDrawn_andGivesItOnce) {
    EXPECT_FALSE(ahead->isReady()) << "nothing is built before the main window is drawn";
    showHost();
    ASSERT_TRUE(waitFor([&] { return ahead->isReady(); }));
    const QList<PracticeWindow*> built = hiddenPracticeWindows();
    ASSERT_EQ(built.size(), 1);
    EXPECT_EQ(built[0]->keys(), keys);
    EXPECT_TRUE(built[0]->testAttribute(Qt::WA_WState_Created)) << "with its native window";

    std::unique_ptr<PracticeWindow> taken = ahead->take();
    EXPECT_EQ(taken.get(), built[0]);
    EXPECT_FALSE(ahead->isReady());
    // Until the main window is drawn again, the next one is built at the click.
    std::unique_ptr<PracticeWindow> next = ahead->take();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next.get(), taken.get());
    EXPECT_EQ(next->keys(), keys);
}

TEST_F(PracticeAheadTest, keysChangedBehindItsBack_giveTheWindowOfTheNewKeys) {
    showHost();
    ASSERT_TRUE(waitFor([&] { return ahead->isReady(); }));
    QPointer<PracticeWindow> stale = hiddenPracticeWindows().value(0);

    keys = PracticeKeys{PracticeLayout::English, u" asdfghjklzxcvbnm,wertyuiopq"};
    EXPECT_FALSE(ahead->isReady());
    std::unique_ptr<PracticeWindow> taken = ahead->take();
    EXPECT_EQ(taken->keys(), keys);
    EXPECT_EQ(taken->objectName(), "frmKeybX");
    EXPECT_TRUE(stale.isNull()) << "the window built for the old keys is dropped";

    // Shown again, the main window gets the window of the new keys ready.
    taken.reset();
    host.hide();
    showHost();
    ASSERT_TRUE(waitFor([&] { return ahead->isReady(); }));
    EXPECT_EQ(hiddenPracticeWindows().size(), 1);
}

TEST_F(PracticeAheadTest, buildsNothingWhileTheMainWindowIsHidden) {
    showHost();
    // A child window opens before the work begins: the main window hides.
    host.hide();
    EXPECT_FALSE(waitFor([&] { return ahead->isReady(); }, 400));
    EXPECT_TRUE(hiddenPracticeWindows().isEmpty());
}

}  // namespace
}  // namespace daktylo
