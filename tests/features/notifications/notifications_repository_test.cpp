#include "core/formatting/dual_date.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/data/notification_engine.h"
#include "features/notifications/data/notifications_repository.h"
#include "features/notifications/data/reminder_sql.h"
#include "support/fixtures/date_change.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/fixtures/notification_fixtures.h"
#include "support/live_query_waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace dv;
using namespace dv::test;

namespace {

constexpr qint64 kDay = 24LL * 3600 * 1000;

class NotificationsRepositoryTest : public ::testing::Test {
protected:
    qint64 now() const { return f.clock->nowMs(); }

    // The live query's data once it has answered every write so far.
    template <typename T>
    const T& settled(LiveQuery<T>& q) {
        settleLiveQueries(*f.db);
        EXPECT_EQ(q.state(), LiveQueryBase::State::Data);
        return *q.value();
    }
    std::optional<std::int64_t> column(const QString& col, const QString& id) {
        const QString v = f.text(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM notifications WHERE id = ?1").arg(col), {id});
        return v == "<null>" ? std::nullopt : std::optional<std::int64_t>(v.toLongLong());
    }

    void moveClockTo(const QDateTime& at) { test::moveClockTo(*f.clock, f.db->dates(), at); }
    // A row as the engine stores it, with the texts of the moment it was told.
    void told(const QString& id, const QString& rule, const QString& table, const QString& entity, const QString& key,
              const NotificationText& text, std::int64_t createdAt, std::optional<std::int64_t> dismissedAt = std::nullopt) {
        addNotification(*f.db, {.id = id, .createdAt = createdAt, .entityTable = table, .entityId = entity, .title = text.title,
                                .body = text.body, .dismissedAt = dismissedAt, .ruleKey = rule, .dedupKey = key});
    }
    // The shown rows: id -> body.
    std::map<QString, QString> bodies(LiveQuery<std::vector<Notification>>& q) {
        std::map<QString, QString> out;
        for (const Notification& n : settled(q)) out[n.id] = n.body;
        return out;
    }

    AppDbFixture f;
    NotificationsRepository repo{*f.db, *f.clock};
    const NotificationTexts ar = textsFrom(AppLocalizationsAr());
    const NotificationTexts en = textsFrom(AppLocalizationsEn());
};

// A lookup of a record's later rows names the rules that tell a record more
// than once, which are the terms of the index holding only their rows: kept
// alike, the lookup is a seek into that index, not a walk of every row stored.
TEST_F(NotificationsRepositoryTest, ARecordsLaterRowsAreSoughtInTheIndexOfTheRulesThatRepeat) {
    const auto plan = awaitResult(f.db->run<QString>([](DbSession& s) -> Result<QString> {
        const SqlRows rows = s.select(QStringLiteral("EXPLAIN QUERY PLAN SELECT 1 FROM notifications m WHERE m.rule_key IN ") +
                                          reminder_sql::kRepeatedRules +
                                          QStringLiteral(" AND m.rule_key = ?1 AND m.entity_table = ?2 AND m.entity_id = ?3 AND m.created_at > ?4"),
                                      {QStringLiteral("rent_overdue"), QStringLiteral("installments"), QStringLiteral("i-1"), std::int64_t{0}});
        QString details;
        for (std::size_t i = 0; i < rows.size(); ++i) details += std::get<QString>(rows.at(i, 3));
        return details;
    }));
    ASSERT_TRUE(plan.isOk());
    EXPECT_TRUE(plan.value().contains(QStringLiteral("COVERING INDEX idx_perf_notifications_repeated (rule_key=? AND entity_table=? AND entity_id=?")))
        << qPrintable(plan.value());
}

TEST_F(NotificationsRepositoryTest, ListsTheLatestHundredVisibleRows) {
    for (int i = 0; i < 150; ++i) addNotification(*f.db, {.id = QStringLiteral("n%1").arg(i, 3, 10, QChar('0')), .createdAt = i});
    addNotification(*f.db, {.id = "dismissed", .createdAt = 1000, .dismissedAt = 1});
    addNotification(*f.db, {.id = "snoozed", .createdAt = 1000, .snoozedUntil = now() + 1});
    addNotification(*f.db, {.id = "snooze-over", .createdAt = 1000, .snoozedUntil = now() - 1});
    auto active = repo.watchActive();
    const auto& rows = settled(*active);
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.front().id, "snooze-over");
    EXPECT_EQ(rows[1].id, "n149");
    EXPECT_EQ(rows.back().id, "n051");
}

TEST_F(NotificationsRepositoryTest, ActionsAndTheUnreadCount) {
    addNotification(*f.db, {.id = "a"});
    addNotification(*f.db, {.id = "b"});
    addNotification(*f.db, {.id = "read", .readAt = 5});
    addNotification(*f.db, {.id = "dismissed", .dismissedAt = 1});
    addNotification(*f.db, {.id = "snoozed", .snoozedUntil = now() + kDay});
    auto unread = repo.watchUnreadCount();
    EXPECT_EQ(settled(*unread), 2);

    f.clock->advanceMs(1000);
    ASSERT_TRUE(awaitResult(repo.snooze("a")).isOk());
    EXPECT_EQ(settled(*unread), 1) << "snoozing lowers the count at once";
    EXPECT_EQ(column("snoozed_until", "a"), now() + 604800000);
    EXPECT_EQ(column("read_at", "a"), now());

    ASSERT_TRUE(awaitResult(repo.markRead("read")).isOk());
    EXPECT_EQ(column("read_at", "read"), 5) << "the first read time is kept";

    ASSERT_TRUE(awaitResult(repo.markAllRead()).isOk());
    EXPECT_EQ(settled(*unread), 0);
    for (const char* id : {"b", "dismissed", "snoozed"}) EXPECT_EQ(column("read_at", id), now()) << id;
}

TEST_F(NotificationsRepositoryTest, ADismissedSnoozedRowStaysHiddenAfterTheSnooze) {
    addNotification(*f.db, {.id = "s"});
    ASSERT_TRUE(awaitResult(repo.snooze("s")).isOk());
    ASSERT_TRUE(awaitResult(repo.dismiss("s")).isOk());
    f.clock->advanceMs(8 * kDay);
    auto active = repo.watchActive();
    EXPECT_TRUE(settled(*active).empty());
}

// The bell and the list take their cut-off at each run and run again when a
// snooze ends: a row whose snooze ends mid-day (no new date, no write) is
// listed and counted at once, by both.
TEST_F(NotificationsRepositoryTest, TheBellAndTheListCountTheSameRowsAcrossASnoozeEndingMidDay) {
    addNotification(*f.db, {.id = "plain"});
    addNotification(*f.db, {.id = "snoozed", .snoozedUntil = now() + 300});
    addNotification(*f.db, {.id = "snoozed-read", .readAt = 5, .snoozedUntil = now() + 300});
    addNotification(*f.db, {.id = "snoozed-on", .snoozedUntil = now() + kDay});
    auto active = repo.watchActive();
    auto unread = repo.watchUnreadCount();
    const auto listedUnread = [&] {
        return std::count_if(active->value()->begin(), active->value()->end(), [](const Notification& n) { return !n.readAt; });
    };
    ASSERT_EQ(settled(*active).size(), 1u);
    EXPECT_EQ(settled(*unread), 1);
    EXPECT_EQ(listedUnread(), 1);

    f.clock->advanceMs(400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return active->value()->size() == 3u && unread->value() == 2; }, kAwaitLimitMs))
        << active->value()->size() << " listed, " << unread->value().value_or(-1) << " counted";
    EXPECT_EQ(listedUnread(), 2);
    // A write later, both still agree; so does a list opened afresh.
    addNotification(*f.db, {.id = "new"});
    EXPECT_EQ(settled(*active).size(), 4u);
    EXPECT_EQ(settled(*unread), 3);
    auto reopened = repo.watchActive();
    EXPECT_EQ(settled(*reopened).size(), 4u);
}

// A row whose finding no longer holds neither shows nor counts, and keeps its
// key. Each case is stored while its finding holds, then the record changes.
TEST_F(NotificationsRepositoryTest, AFindingNoLongerTrueNeitherShowsNorCounts) {
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2026-04-30")});
    const CommsLeaseSpec ended{.contractId = QStringLiteral("con-2"), .contractNo = QStringLiteral("C-2025-002"),
                               .tenantId = QStringLiteral("ten-2"), .status = QStringLiteral("expired"),
                               .ownerId = QStringLiteral("own-2"), .unitNames = {QStringLiteral("شقة 2")}};
    writeCommsLease(*f.db, ended);
    addCommsInstallment(*f.db, "con-1", "late", "2026-02-01", 150000, 0, 50000);
    addCommsInstallment(*f.db, "con-1", "soon", "2026-03-04", 150000);
    addCommsTicket(*f.db, "tk-closed", commsPropertyId({}), std::nullopt, QStringLiteral("تسرب"), QStringLiteral("2026-03-01"));
    addCommsTicket(*f.db, "tk-moved", commsPropertyId({}), std::nullopt, QStringLiteral("مكيف"), QStringLiteral("2026-02-27"));
    addDocument(*f.db, {.id = "doc-replaced", .expiryDate = QStringLiteral("2026-03-20")});
    addDocument(*f.db, {.id = "doc-renewed", .expiryDate = QStringLiteral("2026-03-20")});

    const struct {
        const char* id;
        const char* rule;
        const char* table;
        const char* entity;
        QString dedupKey;
        QString change;  // after which the finding no longer holds
    } cases[] = {
        {"paid", "rent_overdue", "installments", "late", "rent_overdue/late/4",
         "UPDATE installments SET paid_amount_minor = 150000 WHERE id = 'late'"},
        {"cancelled", "rent_upcoming", "installments", "soon", "rent_upcoming/soon",
         "UPDATE installments SET cancelled_at = 1 WHERE id = 'soon'"},
        {"renewed", "contract_expiring", "contracts", "con-1", "contract_expiring/con-1/60",
         "UPDATE contracts SET status = 'renewed' WHERE id = 'con-1'"},
        {"terminated", "contract_expired", "contracts", "con-2", "contract_expired/con-2",
         "UPDATE contracts SET status = 'terminated' WHERE id = 'con-2'"},
        {"replaced", "document_expiry", "attachments", "doc-replaced", "document_expiry/doc-replaced",
         "UPDATE attachments SET deleted_at = 5 WHERE id = 'doc-replaced'"},
        {"doc-later", "document_expiry", "attachments", "doc-renewed", "document_expiry/doc-renewed",
         "UPDATE attachments SET expiry_date = '2027-03-20' WHERE id = 'doc-renewed'"},
        {"closed", "maintenance_due", "maintenance_tickets", "tk-closed", "maintenance_due/tk-closed/2026-03-01",
         "UPDATE maintenance_tickets SET closed_at = 5 WHERE id = 'tk-closed'"},
        {"rescheduled", "maintenance_due", "maintenance_tickets", "tk-moved", "maintenance_due/tk-moved/2026-02-27",
         "UPDATE maintenance_tickets SET scheduled_on = '2026-03-01' WHERE id = 'tk-moved'"},
        {"backed-up", "backup_stale", "backups", "backup", "backup_stale/2026-03/w0",
         QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('last_backup_at', '%1')").arg(now())},
    };
    for (const auto& c : cases)
        addNotification(*f.db, {.id = c.id, .createdAt = now(), .entityTable = c.table, .entityId = c.entity,
                                .ruleKey = c.rule, .dedupKey = c.dedupKey});
    auto active = repo.watchActive();
    auto unread = repo.watchUnreadCount();
    ASSERT_EQ(settled(*active).size(), std::size(cases)) << "every finding holds at first";
    std::int64_t left = std::int64_t(std::size(cases));
    ASSERT_EQ(settled(*unread), left);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        runSql(*f.db, {c.change});
        EXPECT_EQ(settled(*unread), --left);
        const auto& rows = settled(*active);
        EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [&](const Notification& n) { return n.id == c.id; }));
    }
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM notifications"), std::int64_t(std::size(cases))) << "the rows and keys stay";

    // Voiding the payment makes the installment owed again: its row is back.
    runSql(*f.db, {QStringLiteral("UPDATE installments SET paid_amount_minor = 0 WHERE id = 'late'")});
    EXPECT_EQ(settled(*unread), 1);
}

// A shown row tells the amount owed and the days of the moment, in the
// language it was written in; its stored text stays as written.
TEST_F(NotificationsRepositoryTest, AShownRowTellsTheFiguresOfTheMomentInItsOwnLanguage) {
    NotificationsRepository retelling{*f.db, *f.clock, textsOfEveryLanguage()};
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2026-04-30")});
    addCommsInstallment(*f.db, "con-1", "late", "2026-02-19", 200000);  // 10 days late on 1 March
    addCommsInstallment(*f.db, "con-1", "soon", "2026-03-04", 100000);
    addDocument(*f.db, {.id = "doc", .expiryDate = QStringLiteral("2026-03-20"), .title = QStringLiteral("هوية")});
    setLastBackupAt(*f.db, QString::number(now() - 9 * kDay));
    const QString ahmad = QStringLiteral("أحمد");
    // Told days ago, with the figures of then.
    told("overdue", "rent_overdue", "installments", "late", "rent_overdue/late/0", ar.rentOverdue(ahmad, "2,000.00 ر.س", 3), 1);
    told("upcoming", "rent_upcoming", "installments", "soon", "rent_upcoming/soon", en.rentUpcoming(ahmad, "1,000.00 SAR", "x"), 1);
    told("ending", "contract_expiring", "contracts", "con-1", "contract_expiring/con-1/60", en.contractExpiring(ahmad, "C-2025-001", 61), 1);
    told("document", "document_expiry", "attachments", "doc", "document_expiry/doc", en.documentExpiry("هوية", "x"), 1);
    told("backup", "backup_stale", "backups", "backup", "backup_stale/2026-02/w3", ar.backupStale(7), 1);
    told("other", "test", "installments", "late", "test/late", ar.rentOverdue(ahmad, "2,000.00 ر.س", 3), 1);
    addCommsInstallment(*f.db, "con-1", "also-late", "2026-02-19", 200000);
    told("unknown", "rent_overdue", "installments", "also-late", "rent_overdue/also-late/0", {"Reminder", "as written"}, 1);
    auto active = retelling.watchActive();

    // Each step changes the records, then the bodies it names; the others stay.
    std::map<QString, QString> want = {
        {"overdue", "2,000.00 ر.س متأخر منذ 10 يوم"},
        {"upcoming", "1,000.00 SAR due on " + formatShortDate(QStringLiteral("2026-03-04"))},
        {"ending", "C-2025-001 ends in 60 days"},
        {"document", "هوية — expires " + formatShortDate(QStringLiteral("2026-03-20"))},
        {"backup", ar.backupStale(9).body},
        {"other", "2,000.00 ر.س متأخر منذ 3 يوم"},  // a rule without figures keeps its text
        {"unknown", "as written"},                 // and so does a title of no known language
    };
    const struct {
        const char* step;
        QStringList change;  // SQL
        int daysLater;
        std::map<QString, QString> changed;
    } steps[] = {
        {"as stored", {}, 0, {}},
        {"part-paid, document renewed",
         {"UPDATE installments SET paid_amount_minor = 50000 WHERE id = 'late'",
          "UPDATE installments SET paid_amount_minor = 30000 WHERE id = 'soon'",
          "UPDATE attachments SET expiry_date = '2026-03-25' WHERE id = 'doc'"},
         0,
         {{"overdue", "1,500.00 ر.س متأخر منذ 10 يوم"},
          {"upcoming", "700.00 SAR due on " + formatShortDate(QStringLiteral("2026-03-04"))},
          {"document", "هوية — expires " + formatShortDate(QStringLiteral("2026-03-25"))}}},
        {"payment voided, two days on",
         {"UPDATE installments SET paid_amount_minor = 0 WHERE id = 'late'"},
         2,
         {{"overdue", "2,000.00 ر.س متأخر منذ 12 يوم"},
          {"ending", "C-2025-001 ends in 58 days"},
          {"backup", ar.backupStale(11).body}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (!step.change.isEmpty()) runSql(*f.db, step.change);
        if (step.daysLater) moveClockTo(f.clock->now().addDays(step.daysLater));
        for (const auto& [id, body] : step.changed) want[id] = body;
        EXPECT_EQ(bodies(*active), want);
    }
    for (const Notification& n : settled(*active))
        if (n.id == "overdue") {
            EXPECT_EQ(n.title, QStringLiteral("قسط متأخر — أحمد")) << "told again in its own language";
        }
    EXPECT_EQ(f.text("SELECT body FROM notifications WHERE id = 'overdue'"), QStringLiteral("2,000.00 ر.س متأخر منذ 3 يوم"))
        << "the stored text stays as written";
}

// Shown in the interface's language, a row written in the other one reads in
// it, figures and all (an English number inside an Arabic line reads out of
// order); a title of no known language still keeps its text.
TEST_F(NotificationsRepositoryTest, AShownRowIsToldInTheLanguageItIsShownIn) {
    NotificationsRepository retelling{*f.db, *f.clock, textsOfEveryLanguage()};
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2026-04-30")});
    addCommsInstallment(*f.db, "con-1", "late", "2026-02-19", 200000);  // 10 days late on 1 March
    addCommsInstallment(*f.db, "con-1", "also-late", "2026-02-19", 200000);
    const QString ahmad = QStringLiteral("أحمد");
    told("arabic", "rent_overdue", "installments", "late", "rent_overdue/late/0", ar.rentOverdue(ahmad, "2,000.00 ر.س", 3), 1);
    told("unknown", "rent_overdue", "installments", "also-late", "rent_overdue/also-late/0", {"Reminder", "as written"}, 1);
    for (const auto& [shownIn, body] : {std::pair{&en, "2,000.00 SAR overdue for 10 days"}, std::pair{&ar, "2,000.00 ر.س متأخر منذ 10 يوم"}}) {
        auto active = retelling.watchActive(*shownIn);
        EXPECT_EQ(bodies(*active), (std::map<QString, QString>{{"arabic", QString::fromUtf8(body)}, {"unknown", "as written"}}));
    }
}

// Of the rows of one rule about one record, the last told speaks for them all:
// an installment overdue for weeks shows one notice, whatever the earlier
// weeks' state; dismissing it brings no earlier week back. Rows of one
// evaluation (a contract inside three leads) show the one not folded away.
TEST_F(NotificationsRepositoryTest, OneNoticePerRecordAndRuleTheLastTold) {
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2026-03-21")});
    addCommsInstallment(*f.db, "con-1", "late", "2026-01-27", 200000);  // 33 days late
    const NotificationText t = ar.rentOverdue(QStringLiteral("أحمد"), "2,000.00 ر.س", 1);
    told("week-0", "rent_overdue", "installments", "late", "rent_overdue/late/0", t, now() - 32 * kDay);
    told("week-1", "rent_overdue", "installments", "late", "rent_overdue/late/1", t, now() - 26 * kDay);
    told("week-4", "rent_overdue", "installments", "late", "rent_overdue/late/4", t, now());
    told("lead-90", "contract_expiring", "contracts", "con-1", "contract_expiring/con-1/90", t, now() - kDay);
    told("lead-60", "contract_expiring", "contracts", "con-1", "contract_expiring/con-1/60", t, now() - kDay, now() - kDay);
    told("lead-30", "contract_expiring", "contracts", "con-1", "contract_expiring/con-1/30", t, now() - kDay, now() - kDay);
    runSql(*f.db, {"UPDATE notifications SET read_at = 1 WHERE id = 'week-1'"});
    auto active = repo.watchActive();
    auto unread = repo.watchUnreadCount();
    const auto shown = [&] {
        QStringList ids;
        for (const Notification& n : settled(*active)) ids << n.id;
        return ids;
    };
    EXPECT_EQ(shown(), (QStringList{"week-4", "lead-90"}));
    EXPECT_EQ(settled(*unread), 2);
    ASSERT_TRUE(awaitResult(repo.dismiss("week-4")).isOk());
    EXPECT_EQ(shown(), QStringList{"lead-90"});
    EXPECT_EQ(settled(*unread), 1);
}

// Every finding is judged against today, in either direction: with the clock
// set back 31 days what only the later day found leaves the list and the
// count (an installment not yet due, a backup made "31 days" before a day that
// has not come), an installment overdue on both days shows once with the
// figures of the earlier day, and all comes back when the clock goes forward.
TEST_F(NotificationsRepositoryTest, AClockSetBackTakesBackWhatALaterDayFound) {
    NotificationsRepository retelling{*f.db, *f.clock, textsOfEveryLanguage()};
    NotificationEngine engine{*f.db, *f.clock};
    const QDateTime later(QDate(2027, 1, 17), QTime(10, 0), Qt::UTC), earlier = later.addDays(-31);
    moveClockTo(later);
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-02-06")});  // 20 days on, 51 days back
    addCommsInstallment(*f.db, "con-1", "jan", "2027-01-16", 300000);
    addCommsInstallment(*f.db, "con-1", "dec", "2026-12-10", 100000);
    addCommsInstallment(*f.db, "con-1", "soon", "2027-01-20", 100000);
    addCommsTicket(*f.db, "tk", commsPropertyId({}), std::nullopt, QStringLiteral("مكيف"), QStringLiteral("2027-01-16"));
    setLastBackupAt(*f.db, QString::number(earlier.toMSecsSinceEpoch()));
    ASSERT_EQ(awaitResult(engine.evaluate(en)).size(), 6u) << "a contract, two overdue, one upcoming, a ticket, the backup";
    auto active = retelling.watchActive();
    auto unread = retelling.watchUnreadCount();
    const auto shown = [&] {
        QStringList out;
        for (const Notification& n : settled(*active)) out << n.ruleKey + "/" + n.entityId + ": " + n.body;
        out.sort();
        return out;
    };
    const QStringList onTheLaterDay = {
        "backup_stale/backup: " + en.backupStale(31).body,
        "contract_expiring/con-1: C-2025-001 ends in 20 days",
        "maintenance_due/tk: مكيف",
        "rent_overdue/dec: 1,000.00 SAR overdue for 38 days",
        "rent_overdue/jan: 3,000.00 SAR overdue for 1 days",
        "rent_upcoming/soon: 1,000.00 SAR due on " + formatShortDate(QStringLiteral("2027-01-20")),
    };
    EXPECT_EQ(shown(), onTheLaterDay);
    EXPECT_EQ(settled(*unread), 6);

    moveClockTo(earlier);
    const QStringList onTheEarlierDay = {"contract_expiring/con-1: C-2025-001 ends in 51 days",
                                         "rent_overdue/dec: 1,000.00 SAR overdue for 7 days"};
    EXPECT_EQ(shown(), onTheEarlierDay);
    EXPECT_EQ(settled(*unread), 2);
    // The loop's run on the earlier day tells the installment's week 1 anew; still one notice.
    const auto anew = awaitResult(engine.evaluate(en));
    ASSERT_EQ(anew.size(), 1u);
    EXPECT_EQ(anew[0].body, QStringLiteral("1,000.00 SAR overdue for 7 days"));
    EXPECT_EQ(shown(), onTheEarlierDay);
    EXPECT_EQ(settled(*unread), 2);

    moveClockTo(later);
    EXPECT_EQ(shown(), onTheLaterDay);
}

TEST_F(NotificationsRepositoryTest, AttachmentOwnerOfLiveAttachmentsOnly) {
    addDocument(*f.db, {.id = "doc", .entityTable = "contracts", .entityId = "con-7"});
    addDocument(*f.db, {.id = "gone", .deleted = true});
    const auto owner = awaitResult(repo.attachmentOwner("doc"));
    ASSERT_TRUE(owner.isOk() && owner.value());
    EXPECT_EQ(owner.value()->table, "contracts");
    EXPECT_EQ(owner.value()->id, "con-7");
    EXPECT_FALSE(awaitResult(repo.attachmentOwner("gone")).value());
    EXPECT_FALSE(awaitResult(repo.attachmentOwner("never")).value());
}

}  // namespace
