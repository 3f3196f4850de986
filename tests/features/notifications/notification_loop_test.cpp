/*
 * Runs the notification loop against a test database and checks both of its outputs: the rows
 * stored in the notifications table and the notices handed to a recording notifier. Each test
 * writes a lease and installments around a clock set to 14 March 2026, then calls run(), which
 * waits for the loop to finish. The texts are shared state: the loop asks for them through a
 * callback, so a test can remove them or switch language between runs.
 */
#include "features/notifications/application/notification_loop.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/application/recording_notifier.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/notification_fixtures.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

class NotificationLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.clock->set(QDateTime(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC));
        // The tests count installment findings only, so the backup and contract rules get empty
        // lists.
        setReminderRule(*f.db, "backup_stale", "[]");
        setReminderRule(*f.db, "contract_expiring", "[]");
    }
    // 20 installments coming due, then 20 overdue: rule order puts the upcoming first.
    void writeFortyFindings() {
        writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
        for (int i = 0; i < 20; ++i) {
            // Due in 2 days, against 13 days late for the other kind. Writing them alternately
            // means insertion order would put a late one second, so three upcoming notices prove
            // the order by rule.
            addCommsInstallment(*f.db, "con-1", QStringLiteral("up-%1").arg(i), "2026-03-16", 10000);
            addCommsInstallment(*f.db, "con-1", QStringLiteral("late-%1").arg(i), "2026-03-01", 10000);
        }
    }
    // Inside the lambda f is the loop's future, not the fixture. A timeout ends only run(); the
    // calling test goes on to its own checks.
    void run() { ASSERT_TRUE(QTest::qWaitFor([f = loop.runOnce()] { return f.isFinished(); }, test::kAwaitLimitMs)); }

    AppDbFixture f;
    NotificationEngine engine{*f.db, *f.clock};
    RecordingNotifier notifier;
    std::optional<NotificationTexts> texts = textsFrom(AppLocalizationsEn());
    NotificationLoop loop{engine, notifier, [this] { return texts; }};
};

TEST_F(NotificationLoopTest, FortyFindingsGiveFortyRowsAndThreeNotices) {
    writeFortyFindings();
    run();
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM notifications"), 40);
    ASSERT_EQ(notifier.shown.size(), 3);
    for (const auto& [title, body] : notifier.shown) {
        EXPECT_EQ(title, QStringLiteral("Upcoming installment — أحمد"));
        EXPECT_TRUE(body.startsWith("100.00 SAR due on ")) << body.toStdString();
    }
    run();
    EXPECT_EQ(notifier.calls, 3) << "a run that finds nothing new shows nothing";
}

TEST_F(NotificationLoopTest, AFailedNoticeDoesNotStopTheNextTwo) {
    writeFortyFindings();
    // The first notice fails: it still counts as a call, so 3 calls leave 2 shown.
    notifier.failing = {0};
    run();
    EXPECT_EQ(notifier.calls, 3);
    EXPECT_EQ(notifier.shown.size(), 2);
}

TEST_F(NotificationLoopTest, NoTextsNoRunAndANewLanguageForNewRowsOnly) {
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    addCommsInstallment(*f.db, "con-1", "up-1", "2026-03-16", 10000);
    // A run without texts stores nothing, so up-1 is still new to the next run, which writes it in
    // English.
    texts.reset();
    run();
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM notifications"), 0);
    texts = textsFrom(AppLocalizationsEn());
    run();
    texts = textsFrom(AppLocalizationsAr());
    addCommsInstallment(*f.db, "con-1", "up-2", "2026-03-17", 10000);
    run();
    EXPECT_EQ(f.text("SELECT title FROM notifications WHERE entity_id = 'up-1'"), QStringLiteral("Upcoming installment — أحمد"));
    EXPECT_EQ(f.text("SELECT title FROM notifications WHERE entity_id = 'up-2'"), QStringLiteral("قسط قادم — أحمد"));
}

}  // namespace
