/*
 * Checks notifications from the loop that finds them to the bell, the centre and the desktop
 * notice, over the app's own scope and a private database. A run of the loop writes rows with a
 * dedup key, and the shell's unread count and the centre's tiles show those that still hold, while
 * the rows stay in the table. The tests change payments, backups or the clock and wait for count
 * and tiles to follow, since both are updated after the write. Desktop notices go to a recorder
 * that outlives a restart. The later tests fill the table by hand to check clicks, placement and
 * the buttons of the centre.
 */
#include "app_fixture.h"
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/nav_rail.h"
#include "app/startup/pending_startup_services.h"
#include "features/backup/application/backup_services.h"
#include "features/backup/application/backup_service.h"
#include "features/notifications/data/desktop_notifier.h"
#include "features/payments/data/payments_repository.h"
#include "features/notifications/application/recording_notifier.h"
#include "features/notifications/application/notification_services.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/presentation/notification_center.h"
#include "features/notifications/presentation/notification_tile.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/date_change.h"
#include "support/fixtures/notification_fixtures.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// The application's own scope and wiring over a fresh database, with the
// notices recorded and the other loops idle.
struct NotificationApp {
    // The time is given in UTC, so the day does not depend on the machine's zone. The body opens
    // the first scope once all members are ready.
    explicit NotificationApp(QDateTime at = QDateTime(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC))
        : root(tempDir(QStringLiteral("notif-app/") + QUuid::createUuid().toString(QUuid::WithoutBraces))),
          prefsStore(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat),
          clock(std::make_shared<FixedClock>(std::move(at))) {
        open();
    }
    // A new run over the same data folder and database, as a restart makes.
    void open() {
        // The old scope must be gone before a new one opens the same folder and database. It takes
        // its services with it, so a view made over it has to be destroyed before this is called.
        scope.reset();
        AppScope::Overrides o = quietRunOverrides(root);
        o.clock = clock;
        // The same recorder and clock serve the next run, so notices add up over a restart and a
        // moved clock stays moved.
        o.notifier = notifier;
        scope = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("notif-app-key-0123456789abcdefghijklmnopq=")), prefsStore, std::move(o));
    }
    AppDatabase& db() { return scope->database(); }
    // Expects a query whose first cell is an integer, such as a COUNT. Any other type makes
    // std::get throw.
    std::int64_t count(const QString& sql) {
        return awaitResult(db().run<std::int64_t>([sql](DbSession& s) -> Result<std::int64_t> {
                   return std::get<std::int64_t>(s.select(sql).at(0, 0));
               }))
            .value();
    }
    // The qualified name is needed: inside this struct a plain moveClockTo would find this method
    // and not the helper.
    void moveClockTo(const QDateTime& at) { test::moveClockTo(*clock, scope->dates(), at); }
    // Waits for the loop's first run, and for any run a write or a new date started.
    void awaitLoop() {
        // A loop that has not started is not running either, so the number of runs is checked as
        // well. A failed ASSERT here ends this method, not the test that called it.
        PeriodicLoop& loop = scope->shell().notificationLoop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return loop.runsStarted() >= 1 && !loop.isRunning(); }, test::kAwaitLimitMs));
    }

    // Declared first because the preferences path is built from it, and members are initialized in
    // the order of declaration.
    QString root;
    QSettings prefsStore;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    // Declared last, so it is destroyed before the store it was built with.
    std::unique_ptr<AppScope> scope;
};

// The centre opened from the frame's bell; what its tiles say, sorted:
// "<rule>/<record>: <body>".
QStringList shownNotices(RootView& view) {
    // The bell is clicked only when no centre is open, so this can be polled while the same centre
    // stays on screen. Without a centre the list is empty.
    auto* center = view.findChild<NotificationCenter*>();
    if (!center) {
        QTest::mouseClick(view.routerView()->shell()->rail()->notificationsButton(), Qt::LeftButton);
        center = view.findChild<NotificationCenter*>();
    }
    QStringList out;
    if (!center) return out;
    // One text for each tile, for example "rent_overdue/late: 2,000.00 ر.س متأخر منذ 10 يوم".
    // Sorting lets the tests compare whole lists without depending on the order of the tiles.
    for (auto* t : center->tiles()) out << t->row().ruleKey + "/" + t->row().entityId + ": " + t->row().body;
    out.sort();
    return out;
}

// Building the shell again, five times here, must start a run each time but add no second row for
// a finding and no further desktop notice.
TEST(NotificationWiring, FiveShellBuildsOneTimerNoDuplicatesAndThreeNotices) {
    NotificationApp app;
    // The lease ends almost a year after the fixed 14 March 2026, so no expiry notice joins the
    // count.
    writeCommsLease(app.db(), {.endDate = QStringLiteral("2027-03-04")});
    for (int i = 0; i < 5; ++i)
        addCommsInstallment(app.db(), "con-1", QStringLiteral("up-%1").arg(i), "2026-03-16", 10000);
    PeriodicLoop& loop = app.scope->shell().notificationLoop();
    for (int i = 0; i < 5; ++i) {
        app.scope->shell().shellBuilt();
        // A start asked during a run is skipped, so each run must end before the next build or
        // fewer than five would be counted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !loop.isRunning(); }, test::kAwaitLimitMs));
    }
    EXPECT_TRUE(loop.timerStarted());
    // One run for each build and none besides, so the timer has not added any of its own.
    EXPECT_EQ(loop.runsStarted(), 5);
    EXPECT_EQ(app.count("SELECT COUNT(*) FROM notifications"), 6) << "five installments and the stale backup";
    // As many keys as rows: the four later runs found the same six things and wrote none of them
    // twice.
    EXPECT_EQ(app.count("SELECT COUNT(DISTINCT dedup_key) FROM notifications"), 6);
    // Six findings give three desktop notices over all five runs, while the shell still counts all
    // six as unread.
    EXPECT_EQ(app.notifier->shown.size(), 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.scope->shell().unreadCount() == 6; }, test::kAwaitLimitMs));
}

// A finding that no longer holds leaves the count and the centre while its
// row and key stay: an overdue installment paid in full, a backup made. A
// contract found inside its three leads at once is told once.
TEST(NotificationWiring, FindingsNoLongerTrueLeaveTheCountAndAContractIsToldOnce) {
    NotificationApp app;
    // The lease ends 20 days after the fixed date, which is inside all three leads, so the first
    // run writes three rows for one contract.
    writeCommsLease(app.db(), {.endDate = QStringLiteral("2026-04-03")});
    // 36,000.00, due 364 days before the fixed date.
    addCommsInstallment(app.db(), "con-1", "late", "2025-03-15", 3600000);
    PeriodicLoop& loop = app.scope->shell().notificationLoop();
    // Showing the root view builds the shell, which starts the loop's first run.
    auto view = showRootView(*app.scope);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loop.runsStarted() >= 1 && !loop.isRunning(); }, test::kAwaitLimitMs));
    EXPECT_EQ(app.count("SELECT COUNT(*) FROM notifications WHERE rule_key = 'contract_expiring'"), 3) << "each lead keeps its key";
    // Three leads of the contract, one overdue installment and one stale backup.
    EXPECT_EQ(app.count("SELECT COUNT(*) FROM notifications"), 5);
    QTest::mouseClick(view->routerView()->shell()->rail()->notificationsButton(), Qt::LeftButton);
    NotificationCenter* center = view->findChild<NotificationCenter*>();
    ASSERT_TRUE(center);
    const auto shown = [&] {
        QStringList rules;
        for (auto* t : center->tiles()) rules << t->row().ruleKey;
        rules.sort();
        return rules;
    };
    // Three tiles for five rows: the contract's three rows are shown as one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QStringList{"backup_stale", "contract_expiring", "rent_overdue"}; },
                                test::kAwaitLimitMs))
        << shown().join(' ').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.scope->shell().unreadCount() == 3; }, test::kAwaitLimitMs));

    // Pays exactly what is owed, so the installment is no longer overdue. The backup made next
    // does the same for the stale-backup finding.
    ASSERT_TRUE(awaitResult(app.scope->payments().recordPayment(Money(3600000), QStringLiteral("con-1"), QStringLiteral("cash"),
                                                                QDate(2026, 3, 14), std::nullopt))
                    .isOk());
    ASSERT_TRUE(awaitResult(app.scope->backup().backups.createBackup(QStringLiteral("notification frame pass phrase"))).isOk());
    // Down from three to one, leaving the contract, with no new start of the loop asked for by the
    // test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.scope->shell().unreadCount() == 1; }, test::kAwaitLimitMs))
        << app.scope->shell().unreadCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QStringList{"contract_expiring"}; }, test::kAwaitLimitMs))
        << shown().join(' ').toStdString();
    EXPECT_EQ(app.count("SELECT COUNT(*) FROM notifications"), 5) << "the rows and their keys stay";

    // A later run tells neither again. One the writes above started may still be
    // under way, and a start asked during it is skipped: it ends first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loop.isRunning(); }, test::kAwaitLimitMs));
    // Read only when the loop is idle, so runs + 1 below can be no other run than the one asked
    // for next.
    const int runs = loop.runsStarted();
    app.scope->shell().shellBuilt();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loop.runsStarted() == runs + 1 && !loop.isRunning(); }, test::kAwaitLimitMs))
        << "runs " << loop.runsStarted() << " after " << runs << (loop.isRunning() ? ", one still running" : "");
    // The keys of the earlier rows still block new ones, so the settled findings are not written
    // again.
    EXPECT_EQ(app.count("SELECT COUNT(*) FROM notifications"), 5);
    EXPECT_EQ(app.scope->shell().unreadCount(), 1);
}

// A notice tells the amount owed and the days late of the moment: after a
// part-payment, a payment in full, a void and days passing; a new week of
// lateness shows one notice, and its desktop notice has the figures of then.
TEST(NotificationWiring, ANoticeTellsTheAmountAndDaysOfTheMoment) {
    NotificationApp app;
    writeCommsLease(app.db(), {.endDate = QStringLiteral("2027-03-04")});
    addCommsInstallment(app.db(), "con-1", "late", "2026-03-04", 200000);  // 10 days late on 14 March
    // A backup made just now keeps the stale-backup notice away, so the lists below hold the rent
    // notice or nothing.
    setLastBackupAt(app.db(), QString::number(app.clock->nowMs()));
    auto view = showRootView(*app.scope);
    app.awaitLoop();
    PaymentsRepository& payments = app.scope->payments();
    QString firstReceipt;
    // Pays on the clock's current day and remembers the receipt of the first payment alone,
    // because a later step voids the 500 and not the 1,500 paid after it.
    const auto pay = [&](std::int64_t minor) {
        const auto r = awaitResult(payments.recordPayment(Money(minor), QStringLiteral("con-1"), QStringLiteral("cash"),
                                                          app.clock->today(), std::nullopt));
        ASSERT_TRUE(r.isOk());
        if (firstReceipt.isEmpty()) firstReceipt = r.value().receiptNo;
    };
    // Each step starts from the state the last one left. Of 2,000.00 owed, 500.00 and then
    // 1,500.00 are paid, and voiding the first leaves 500.00. The days follow the clock from 14
    // March: 10 late at first, 13 after three days, 15 after two more.
    const struct {
        const char* step;
        std::function<void()> act;
        QStringList want;
    } steps[] = {
        {"as told", [] {}, {"rent_overdue/late: 2,000.00 ر.س متأخر منذ 10 يوم"}},
        {"500 paid", [&] { pay(50000); }, {"rent_overdue/late: 1,500.00 ر.س متأخر منذ 10 يوم"}},
        {"the rest paid", [&] { pay(150000); }, {}},
        {"the 500 voided",
         [&] {
             // The receipt number is copied when this step runs, after the payments have set it.
             // The void needs the payment's id, which is looked up from that number.
             const QString id = awaitResult(app.db().run<QString>([firstReceipt](DbSession& s) -> Result<QString> {
                                    return std::get<QString>(s.select(QStringLiteral("SELECT id FROM payments WHERE receipt_no = ?1"),
                                                                      {firstReceipt}).at(0, 0));
                                })).value();
             ASSERT_TRUE(awaitResult(payments.voidPayment(id, QStringLiteral("سند مكرر"))).isOk());
         },
         {"rent_overdue/late: 500.00 ر.س متأخر منذ 10 يوم"}},
        {"three days on", [&] { app.moveClockTo(app.clock->now().addDays(3)); },
         {"rent_overdue/late: 500.00 ر.س متأخر منذ 13 يوم"}},
        {"into the third week", [&] { app.moveClockTo(app.clock->now().addDays(2)); },
         {"rent_overdue/late: 500.00 ر.س متأخر منذ 15 يوم"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.act();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownNotices(*view) == step.want; }, test::kAwaitLimitMs))
            << shownNotices(*view).join(" | ").toStdString();
        // With everything paid the wanted list is empty, and the count must fall to zero with it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.scope->shell().unreadCount() == step.want.size(); }, test::kAwaitLimitMs))
            << app.scope->shell().unreadCount();
    }
    // The last change of date may have started a run that is still under way, and the second
    // desktop notice comes from it.
    app.awaitLoop();
    // Whole weeks of lateness: 10 and 13 days are both one week, 15 days are two. The step three
    // days on therefore changes the text but adds no row.
    EXPECT_EQ(app.count("SELECT COUNT(*) FROM notifications WHERE rule_key = 'rent_overdue'"), 2) << "weeks 1 and 2 keep their keys";
    // One notice when the installment was first found and one for the new week. Payments and the
    // void raise none.
    ASSERT_EQ(app.notifier->shown.size(), 2);
    EXPECT_EQ(app.notifier->shown.back().second, QStringLiteral("500.00 ر.س متأخر منذ 15 يوم"));
}

// The clock set back 31 days, from 17/01/2027 to 17/12/2026: the notice of an
// installment not due until 16/01/2027 and the stale-backup notice go at
// once, an installment overdue on both days shows once with its days of the
// earlier day, and after a restart still once.
TEST(NotificationWiring, AClockSetBackTakesBackWhatALaterDayFoundAndARestartKeepsOneNoticePerInstallment) {
    // 17 January 2027 less 31 days is 17 December 2026.
    const QDateTime later(QDate(2027, 1, 17), QTime(10, 0), Qt::UTC), earlier = later.addDays(-31);
    NotificationApp app(later);
    writeCommsLease(app.db(), {.endDate = QStringLiteral("2028-01-04")});
    // One day late on the later day and not yet due on the earlier. The installment added next,
    // due on 10 December, is late on both: 38 days and 7 days.
    addCommsInstallment(app.db(), "con-1", "jan", "2027-01-16", 300000);
    addCommsInstallment(app.db(), "con-1", "dec", "2026-12-10", 100000);
    // The backup dates from the earlier moment, so it is 31 days old at first and brand new once
    // the clock goes back.
    setLastBackupAt(app.db(), QString::number(earlier.toMSecsSinceEpoch()));
    auto view = showRootView(*app.scope);
    app.awaitLoop();
    const QString fromTheEarlierDay = QStringLiteral("rent_overdue/dec: 1,000.00 ر.س متأخر منذ 7 يوم");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNotices(*view).size() == 3; }, test::kAwaitLimitMs));
    // Sorted as text, so the backup comes first and "dec" before "jan".
    EXPECT_EQ(shownNotices(*view), (QStringList{"backup_stale/backup: " + textsFrom(AppLocalizationsAr()).backupStale(31).body,
                                                 "rent_overdue/dec: 1,000.00 ر.س متأخر منذ 38 يوم",
                                                 "rent_overdue/jan: 3,000.00 ر.س متأخر منذ 1 يوم"}));

    app.moveClockTo(earlier);
    // The tiles must change as soon as the date does, with one notice left that counts 7 days and
    // not 38.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNotices(*view) == QStringList{fromTheEarlierDay}; }, test::kAwaitLimitMs))
        << shownNotices(*view).join(" | ").toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.scope->shell().unreadCount() == 1; }, test::kAwaitLimitMs));
    app.awaitLoop();
    // 38 days late is five whole weeks and 7 days is one, so the earlier day makes a key that did
    // not exist yet and a second row for the same installment.
    EXPECT_EQ(app.count("SELECT COUNT(*) FROM notifications WHERE entity_id = 'dec'"), 2) << "the earlier day's week is told anew";
    EXPECT_EQ(app.notifier->shown.back().second, QStringLiteral("1,000.00 ر.س متأخر منذ 7 يوم"));
    // Checked again after the run: the installment now has two rows and must still show one tile.
    EXPECT_EQ(shownNotices(*view), QStringList{fromTheEarlierDay});

    // The view refers to the scope that open() destroys, so it has to go first.
    view.reset();
    app.open();
    view = showRootView(*app.scope);
    app.awaitLoop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.scope->shell().unreadCount() == 1; }, test::kAwaitLimitMs))
        << app.scope->shell().unreadCount();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNotices(*view) == QStringList{fromTheEarlierDay}; }, test::kAwaitLimitMs))
        << shownNotices(*view).join(" | ").toStdString();
    // One row for the backup, one for "jan" and two for "dec". The restart has added none.
    EXPECT_EQ(app.count("SELECT COUNT(*) FROM notifications"), 4) << "rows and keys stay";
}

// The centre opened from the rail's bell of the real frame.
struct CenterFixture : NotificationApp {
    // Fills the table before the view is made. The creation times fall from 7 to 2, so n-inst is
    // the newest. The three documents give the clicks different ends: one belongs to a tenant, one
    // is deleted and one belongs to an owner.
    CenterFixture() {
        addDocument(db(), {.id = "doc-tenant", .entityTable = "tenants", .entityId = "ten-1"});
        addDocument(db(), {.id = "doc-gone", .deleted = true});
        addDocument(db(), {.id = "doc-owner", .entityTable = "owners", .entityId = "own-1"});
        addNotification(db(), {.id = "n-inst", .createdAt = 7, .entityTable = "installments", .entityId = "inst-1"});
        addNotification(db(), {.id = "n-doc", .createdAt = 6, .entityTable = "attachments", .entityId = "doc-tenant"});
        addNotification(db(), {.id = "n-gone", .createdAt = 5, .entityTable = "attachments", .entityId = "doc-gone"});
        addNotification(db(), {.id = "n-owner", .createdAt = 4, .entityTable = "attachments", .entityId = "doc-owner"});
        addNotification(db(), {.id = "n-backup", .createdAt = 3, .entityTable = "backups", .entityId = "backup"});
        // The one row already read, which makes six tiles but an unread count of five.
        addNotification(db(), {.id = "n-read", .createdAt = 2, .entityTable = "contracts", .entityId = "con-9", .readAt = 1});
        view = std::make_unique<RootView>(*scope);
        view->resize(1280, 800);
        view->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->routerView() && view->routerView()->shell(); }, test::kAwaitLimitMs));
        // On failure both the shell's count and the table's are printed, to tell a count not yet
        // updated from a row that is missing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return scope->shell().unreadCount() == 5; }, test::kAwaitLimitMs))
            << scope->shell().unreadCount() << " db " << count("SELECT COUNT(*) FROM notifications WHERE read_at IS NULL");
    }
    // Null when no centre is open, which is how the tests see that it has closed.
    NotificationCenter* center() { return view->findChild<NotificationCenter*>(); }
    NotificationCenter* openCenter() {
        QTest::mouseClick(view->routerView()->shell()->rail()->notificationsButton(), Qt::LeftButton);
        NotificationCenter* c = center();
        EXPECT_TRUE(c);
        // The list is read after the centre appears. Either a tile or the visible empty label
        // shows that the reading is done, so this works for an empty list too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return c->tiles().size() + (c->emptyLabel()->isVisible() ? 1 : 0) > 0; }, test::kAwaitLimitMs));
        return c;
    }
    // Looked up by id at each use, because tiles come and go as the list changes.
    NotificationTile* tile(NotificationCenter* c, const QString& id) {
        for (auto* t : c->tiles())
            if (t->row().id == id) return t;
        return nullptr;
    }
    // False for an unknown id as well as for an unread row, since both count 0.
    bool isRead(const QString& id) {
        return count(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE read_at IS NOT NULL AND id = '%1'").arg(id)) == 1;
    }
    // Belongs to the derived struct, so it is destroyed before the scope in the base that it
    // refers to.
    std::unique_ptr<RootView> view;
};

TEST(NotificationCenterTest, ClicksMarkReadCloseAndRouteByWhatTheRowIsAbout) {
    CenterFixture f;
    // One row to click and the location it must lead to. The deleted document and the owner's
    // document lead nowhere, but their notices are still marked as read and the centre still
    // closes.
    struct Case {
        QString id;
        QString location;  // empty: the location does not change
    };
    const std::vector<Case> cases = {{"n-inst", "/payments"},
                                     {"n-doc", "/tenants/ten-1?tab=documents"},
                                     {"n-backup", "/settings"},
                                     {"n-gone", ""},
                                     {"n-owner", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        // Starting from the dashboard each time makes a click that leads nowhere visible: the
        // location must still be the dashboard afterwards.
        f.scope->router().go(QStringLiteral("/dashboard"));
        NotificationCenter* center = f.openCenter();
        ASSERT_TRUE(center->isRightToLeft()) << "Arabic by default";
        EXPECT_EQ(center->panel()->width(), 420);
        NotificationTile* t = f.tile(center, c.id);
        ASSERT_TRUE(t);
        QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(60, 10));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !f.center(); }, test::kAwaitLimitMs)) << "the centre closes";
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.isRead(c.id); }, test::kAwaitLimitMs));
        const QString want = c.location.isEmpty() ? QStringLiteral("/dashboard") : c.location;
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.scope->router().location() == want; }, test::kAwaitLimitMs))
            << f.scope->router().location().toStdString();
    }
}

// The panel's start edge on the bell's and no farther from it than the gap,
// above a bell low in the window and under one high in it, in both directions.
TEST(NotificationCenterTest, ThePanelHangsBesideTheBellMirroredRightToLeft) {
    CenterFixture f;
    NotificationCenter* center = f.openCenter();
    QPushButton* bell = f.view->routerView()->shell()->rail()->notificationsButton();
    // The bell lies deep in the rail, so its place is mapped to the window before it is compared
    // with the panel.
    const QRect onRail(bell->mapTo(f.view.get(), QPoint(0, 0)), bell->size());
    ASSERT_TRUE(center->isRightToLeft());
    EXPECT_EQ(center->panel()->geometry().right(), onRail.right()) << "the frame's bell, right to left";
    EXPECT_GT(onRail.top() - center->panel()->geometry().bottom(), 0);
    // QRect's bottom() is the last row inside the rectangle, so panels that touch the bell would
    // measure 1. A measured 8 leaves seven free rows between them.
    EXPECT_LE(onRail.top() - center->panel()->geometry().bottom(), 8);
    center->closeCenter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.center(); }, test::kAwaitLimitMs));

    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        bool low;
    };
    // A bell low in the window has room above it and a high one has room below, and both are tried
    // in both directions.
    for (const Case& c : {Case{"rtl, low", Qt::RightToLeft, true}, Case{"ltr, low", Qt::LeftToRight, true},
                          Case{"rtl, high", Qt::RightToLeft, false}, Case{"ltr, high", Qt::LeftToRight, false}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setLayoutDirection(c.direction);
        window.resize(1000, 700);
        auto* anchor = new QPushButton(QStringLiteral("bell"), &window);
        // Places the bell 8 pixels from the start edge of the window. In a window 1000 wide, left
        // to right gives x = 8, and right to left gives x = 1000 - 8 - 120 = 872.
        anchor->setGeometry(QStyle::visualRect(c.direction, window.rect(), QRect(8, c.low ? 640 : 20, 120, 32)));
        window.show();
        NotificationCenter* panelOver = NotificationCenter::open(anchor, f.scope->notifications().repository, {});
        // Read without a wait, so the panel must have its place as soon as open() returns.
        const QRect panel = panelOver->panel()->geometry();
        const QRect b = anchor->geometry();
        // The start edge is the right one in a right-to-left window and the left one otherwise.
        if (c.direction == Qt::RightToLeft) EXPECT_EQ(panel.right(), b.right());
        else EXPECT_EQ(panel.left(), b.left());
        EXPECT_FALSE(panel.intersects(b));
        // Measured above a low bell and below a high one. A panel on the wrong side gives a
        // negative gap and fails.
        const int gap = c.low ? b.top() - panel.bottom() : panel.top() - b.bottom();
        EXPECT_GT(gap, 0);
        EXPECT_LE(gap, 8);
        panelOver->closeCenter();
    }
}

TEST(NotificationCenterTest, MarkAllReadSnoozeDismissAndTheEmptyList) {
    CenterFixture f;
    NotificationCenter* center = f.openCenter();
    // Five unread rows and the one already read.
    ASSERT_EQ(center->tiles().size(), 6u);
    EXPECT_TRUE(center->tiles().front()->unread());
    QTest::mouseClick(center->markAllReadButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.scope->shell().unreadCount() == 0; }, test::kAwaitLimitMs));
    // Reading the notices must not remove them: all six tiles stay, none of them unread.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        for (auto* t : center->tiles())
            if (t->unread()) return false;
        return center->tiles().size() == 6;
    }, test::kAwaitLimitMs));
    EXPECT_EQ(f.center(), center) << "the panel stays open";

    // Snoozing takes a tile off the list as dismissing does, which leaves five for the loop below.
    QTest::mouseClick(f.tile(center, "n-inst")->snoozeButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return center->tiles().size() == 5; }, test::kAwaitLimitMs));
    // The front tile is fetched again in each round because the last one is gone. The ASSERT ends
    // the test if a tile stays, which would otherwise keep the loop going for ever.
    while (!center->tiles().empty()) {
        const std::size_t before = center->tiles().size();
        QTest::mouseClick(center->tiles().front()->dismissButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return center->tiles().size() == before - 1; }, test::kAwaitLimitMs));
    }
    EXPECT_TRUE(center->emptyLabel()->isVisible());
    EXPECT_EQ(center->emptyLabel()->text(), QStringLiteral("لا توجد تنبيهات"));
    QTest::keyClick(center, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.center(); }, test::kAwaitLimitMs));

    // The earlier centre is closed, so the pointer is replaced. With no notices left, openCenter()
    // is satisfied by the empty label.
    center = f.openCenter();
    // Halfway across and near the lower edge, a point beside the panel, which hangs by the bell on
    // the right in Arabic.
    QTest::mouseClick(center, Qt::LeftButton, {}, QPoint(center->width() / 2, center->height() - 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.center(); }, test::kAwaitLimitMs)) << "a click on the barrier closes";
}

TEST(NotificationStartup, TheStartStepMakesTheDesktopNotifierTheScopeUses) {
    // A folder with a random name, so nothing an earlier run left behind can matter.
    const QString root = tempDir(QStringLiteral("notif-start/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Declared before the services that are built from it, so it outlives them.
    FixedFolders folders(root);
    PendingStartupServices services(folders);
    // Nothing is there until the start step has run. After it the notifier must be the desktop
    // one, which the cast below checks by its actual type.
    EXPECT_FALSE(services.notifier());
    ASSERT_TRUE(services.initNotifier().isOk());
    EXPECT_TRUE(dynamic_cast<DesktopNotifier*>(services.notifier().get()));
}

}  // namespace
