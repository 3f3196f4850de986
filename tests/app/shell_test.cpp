/*
 * Drives the frame around the sections with key and mouse events and router calls, and reads the
 * outcome from the router, the preferences and the widgets. The ShellTest cases start from
 * ShellFixture, an active, unlocked window with an organisation. The RootViewTest cases build
 * their own RootView, because a stored password has to be there before it or an organisation
 * failure has to come after it. The MainWindowTest case needs no scope, only a tray service.
 */
#include "app/root/lock_screen.h"
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app/shell/nav_item.h"
#include "app/shell/nav_rail.h"
#include "app/window/main_window.h"
#include "app/window/tray_service.h"
#include "app_fixture.h"
#include "features/settings_branding/application/app_lock_store.h"
#include "features/settings_branding/application/app_prefs.h"
#include "l10n/bi_text.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {
// A shell shown in an active window, unlocked, with an organisation.
struct ShellFixture {
    // The organisation is given before the RootView is built, so the shell starts with it. The
    // window has to be active before a test sends keys, since shortcuts depend on the active
    // window. A constructor cannot use ASSERT_TRUE, so failed waits are recorded and the test goes
    // on.
    explicit ShellFixture(ShellHooks hooks = {}) : f(std::move(hooks)) {
        f.presentOrganization();
        root = std::make_unique<RootView>(*f.scope);
        root->resize(1280, 800);
        root->show();
        QApplication::setActiveWindow(root.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(root.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() != nullptr; }));
    }
    // Looked up on each call, because a kept pointer would dangle if the router view were rebuilt,
    // as on a language change.
    AppShell* shell() { return root->routerView()->shell(); }
    AppRouter& router() { return f.scope->router(); }
    // Sends the key to the shell itself, so it says nothing about where the keyboard focus lies;
    // TheFirstShortcutAfterUnlockingIsTaken covers that.
    void ctrl(Qt::Key key, Qt::KeyboardModifiers extra = {}) { QTest::keyClick(shell(), key, Qt::ControlModifier | extra); }

    // Declared before root, so the scope outlives the view built on it.
    test::AppFixture f;
    std::unique_ptr<RootView> root;
};
}  // namespace

TEST(ShellTest, DigitShortcutsSwitchSectionsWhereTheyWereLeft) {
    ShellFixture s;
    s.router().go(QStringLiteral("/contracts/c1"));
    // The digits count sections from one: Ctrl+5 is branch 4, Ctrl+9 is branch 8, and Ctrl+0
    // stands for the tenth, branch 9.
    s.ctrl(Qt::Key_0);
    EXPECT_EQ(s.router().currentBranch(), 9);  // Reports
    s.ctrl(Qt::Key_5);
    EXPECT_EQ(s.router().location(), QStringLiteral("/contracts/c1"));  // detail kept
    s.ctrl(Qt::Key_1, Qt::ShiftModifier);
    EXPECT_EQ(s.router().currentBranch(), 4);  // Ctrl+Shift+1 does nothing
    s.ctrl(Qt::Key_9);
    EXPECT_EQ(s.router().currentBranch(), 8);
    // The rail item of the current section returns it to its first page.
    s.ctrl(Qt::Key_5);
    QTest::mouseClick(s.shell()->rail()->item(4), Qt::LeftButton);
    EXPECT_EQ(s.router().location(), QStringLiteral("/contracts"));
}

TEST(ShellTest, TextScaleShortcutsStepAndStopAtTheBounds) {
    ShellFixture s;
    AppPrefs& prefs = s.f.scope->prefs();
    // The scale runs from 0.9 to 1.6 in steps of 0.1. At a bound the value must stay exactly as it
    // was; after a step it is compared with a tolerance, as 0.1 has no exact binary form.
    prefs.setTextScale(1.6);
    s.ctrl(Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(prefs.state().textScale, 1.6);
    s.ctrl(Qt::Key_Minus);
    EXPECT_NEAR(prefs.state().textScale, 1.5, 1e-9);
    prefs.setTextScale(0.9);
    s.ctrl(Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(prefs.state().textScale, 0.9);
    s.ctrl(Qt::Key_Plus);
    EXPECT_NEAR(prefs.state().textScale, 1.0, 1e-9);
}

TEST(ShellTest, SectionPagesSurviveSwitchingAndAreRebuiltOnlyWhenTheirKeyChanges) {
    ShellFixture s;
    s.router().go(QStringLiteral("/properties?view=map"));
    // The address is kept to tell the same widget from an equal one built anew.
    QWidget* map = s.shell()->branch(1)->page(0);
    s.router().goBranch(0);
    s.router().goBranch(1);
    EXPECT_EQ(s.shell()->branch(1)->page(0), map);
    s.router().go(QStringLiteral("/properties"));
    EXPECT_NE(s.shell()->branch(1)->page(0), map);
}

TEST(ShellTest, EveryBuildStartsEachLoopOnceAtATimeAndSetsTheTitle) {
    // Holding the promises lets the test decide when a check ends. These and the counters are
    // captured by reference and declared before s, so they outlive the shell that calls the hooks.
    std::vector<std::unique_ptr<QPromise<void>>> pending;
    int backupRuns = 0, expiryRuns = 0;
    ShellHooks hooks;
    hooks.backupCheck = [&] {
        ++backupRuns;
        pending.push_back(std::make_unique<QPromise<void>>());
        pending.back()->start();
        return pending.back()->future();
    };
    hooks.expiryJob = [&] { ++expiryRuns; };
    // Answers "1" for whatever setting is asked, which is why closeToTray() is true at the end
    // although a new TrayService starts with it off.
    hooks.getSetting = [](const QString&) { return QtFuture::makeReadyFuture(std::optional<QString>(QStringLiteral("1"))); };
    ShellFixture s(hooks);
    // i % 3 gives 0, 1, 2, 0, 1. The first is already the current section, which leaves four
    // changes, and each build tries to start the loops.
    for (int i = 0; i < 5; ++i) s.router().goBranch(i % 3);  // rebuilds
    EXPECT_GT(s.shell()->builds(), 3);
    EXPECT_EQ(backupRuns, 1);  // still running: no second run
    // The expiry job returns at once, so no running job holds it back, and still the later builds
    // must not start it again.
    EXPECT_EQ(expiryRuns, 1);
    EXPECT_TRUE(s.f.scope->shell().backupScheduler().timerStarted());
    pending.back()->finish();
    // The loop learns of the end through the event loop; without this turn the next build would
    // still find the check running.
    QTest::qWait(10);
    s.router().goBranch(5);
    EXPECT_EQ(backupRuns, 2);
    EXPECT_EQ(s.root->windowTitle(), QStringLiteral("مكتب الريان — Dalvor"));
    EXPECT_TRUE(s.f.scope->tray().closeToTray());
}

TEST(ShellTest, SwitchingLanguageRebuildsTextsAndDirectionButKeepsThePlace) {
    ShellFixture s;
    // Set explicitly, so that the toggle is sure to lead to English.
    s.f.scope->prefs().setLocale(QStringLiteral("ar"));
    s.router().go(QStringLiteral("/tenants/t7"));
    s.f.scope->prefs().toggleLocale();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.root->routerView() != nullptr; }));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    // The button names the language it switches to, not the one in use.
    EXPECT_EQ(s.shell()->rail()->languageButton()->text(), QStringLiteral("العربية"));
    EXPECT_EQ(s.router().location(), QStringLiteral("/tenants/t7"));
    // Depth 2 is the tenants list with t7 on it: the stack survives the rebuild, not just the
    // location.
    EXPECT_EQ(s.shell()->branch(2)->depth(), 2);
    s.f.scope->prefs().setLocale(QStringLiteral("ar"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
}

TEST(RootViewTest, LockScreenStandsInForEverythingUntilTheRightPassword) {
    test::AppFixture f;
    f.presentOrganization();
    auto stored = AppLockStore(*f.secure).setPassword(QStringLiteral("1234"));
    // Storing is asynchronous and has to end before the RootView is built, or it might find no
    // record to lock on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.isFinished(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(f.secure->contains(QLatin1String(AppLockStore::kRecordKey)));
    RootView root(*f.scope);
    root.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.lockScreen() != nullptr; }));
    EXPECT_EQ(root.routerView(), nullptr);  // nothing behind the lock is built

    LockScreen* lock = root.lockScreen();
    // The right password with one more digit, so a comparison of the beginning alone would be
    // caught.
    lock->passwordField()->setText(QStringLiteral("12345"));
    QTest::keyClick(lock->passwordField(), Qt::Key_Return);
    // The derivation runs off the UI thread; the screen shows it is working meanwhile.
    EXPECT_TRUE(lock->busy());
    // Read without waiting: the button and the field have to be disabled while the check is still
    // under way.
    EXPECT_FALSE(lock->unlockButton()->isEnabled());
    EXPECT_FALSE(lock->passwordField()->isEnabled());
    EXPECT_TRUE(lock->findChild<QWidget*>(QStringLiteral("lock-checking"))->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock->wrongPasswordShown(); }, test::kAwaitLimitMs));
    EXPECT_FALSE(lock->busy());
    EXPECT_TRUE(lock->passwordField()->isEnabled());
    EXPECT_EQ(lock->passwordField()->text(), QStringLiteral("12345"));  // not cleared

    lock->passwordField()->setText(QStringLiteral("1234"));
    // The second try uses the button where the first used Return, so both ways are covered.
    QTest::mouseClick(lock->unlockButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.routerView() != nullptr; }, test::kAwaitLimitMs));
    EXPECT_EQ(root.lockScreen(), nullptr);
}

// The keys go where the keyboard sends them, to the focused widget of the
// active window: the first Ctrl+number after unlocking already switches.
TEST(RootViewTest, TheFirstShortcutAfterUnlockingIsTaken) {
    test::AppFixture f;
    f.presentOrganization();
    auto stored = AppLockStore(*f.secure).setPassword(QStringLiteral("1234"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored.isFinished(); }, test::kAwaitLimitMs));
    RootView root(*f.scope);
    root.resize(1280, 800);
    root.show();
    QApplication::setActiveWindow(&root);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.lockScreen() != nullptr && root.lockScreen()->isVisible(); }));
    LockScreen* lock = root.lockScreen();
    lock->passwordField()->setFocus();
    QTest::keyClicks(lock->passwordField(), QStringLiteral("1234"));
    QTest::keyClick(lock->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.routerView() && root.routerView()->shell(); }, test::kAwaitLimitMs));
    // Lets queued events run, so that focus changes still pending after the shell was built take
    // effect before the focus is read.
    QCoreApplication::processEvents();
    const int before = f.scope->router().currentBranch();
    // The target must differ from the current section, or a shortcut that did nothing would pass:
    // from 0 it is 2, from 2 it is 3.
    const int target = before == 2 ? 3 : 2;
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(root.routerView()->shell()->isAncestorOf(focused) || focused == root.routerView()->shell());
    // Turns the branch index into its digit key: 2 gives Key_3. This holds for 0 to 8, as the
    // tenth section is on Key_0.
    QTest::keyClick(focused, Qt::Key(Qt::Key_1 + target), Qt::ControlModifier);
    EXPECT_EQ(f.scope->router().currentBranch(), target);
}

TEST(RootViewTest, OrganisationReadFailureShowsTheCodeInsteadOfOnboarding) {
    test::AppFixture f;
    RootView root(*f.scope);
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.routerView() != nullptr; }));
    // Comes after the view is up, and the page is read without a wait, so the change has to happen
    // within this call.
    f.org->setError(QStringLiteral("DVR-9001"));
    QWidget* page = root.routerView()->shownPage();
    EXPECT_EQ(page->objectName(), QStringLiteral("organizationFailurePage"));
    bool codeShown = false;
    for (auto* l : page->findChildren<QLabel*>()) codeShown |= l->text().contains(QStringLiteral("DVR-9001"));
    EXPECT_TRUE(codeShown);
}

TEST(MainWindowTest, ClosingHidesToTheTrayOnlyWhereATrayExists) {
    for (bool available : {true, false}) {
        TrayService tray([available] { return available; });
        tray.setCloseToTray(true);
        MainWindow w(tray);
        w.show();
        // close() returns whether the window accepted it: with a tray it refuses and hides, giving
        // false; without one it closes, giving true. It is invisible afterwards in both cases.
        EXPECT_EQ(w.close(), !available) << available;
        EXPECT_FALSE(w.isVisible());
    }
    TrayService off([] { return true; });
    MainWindow w(off);
    w.show();
    EXPECT_TRUE(w.close());  // setting off: the window closes
    EXPECT_EQ(w.minimumSize(), QSize(1100, 700));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dalvor"));
}
