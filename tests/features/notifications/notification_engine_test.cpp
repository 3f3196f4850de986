#include "core/db/commit_notice_hold.h"
#include "core/db/db_closing.h"
#include "core/db/db_worker.h"
#include "core/time/date_source.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/data/notification_engine.h"
#include "features/notifications/data/notifications_repository.h"
#include "features/notifications/domain/reminder_leads.h"
#include "features/payments/data/payments_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/notification_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/live_query_waits.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>
#include <atomic>

using namespace dv;
using namespace dv::test;

namespace {

// AppDbFixture's key, to open its file again.
const QString kFixtureKey = QStringLiteral("test-key-app-db-0123456789abcdefghijklmn=");

// 2026-03-14 at 10:00, the day of the month in the second weekly bucket.
QDateTime march14() { return QDateTime(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC); }

class NotificationEngineTest : public ::testing::Test {
protected:
    void SetUp() override { f.clock->set(march14()); }

    std::vector<Notification> evaluate(const AppLocalizations& l = AppLocalizationsEn()) {
        return awaitResult(engine.evaluate(textsFrom(l)));
    }
    static QStringList keys(const std::vector<Notification>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.dedupKey;
        return out;
    }
    // Keys in rule order; within one rule the database's order is free, so sorted.
    static QStringList keysByRule(const std::vector<Notification>& rows) { return byRule(keys(rows)); }
    static QStringList byRule(QStringList out) {
        std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
            static const QStringList order = {"rent_upcoming", "rent_overdue", "contract_expiring", "contract_expired",
                                              "document_expiry", "maintenance_due", "backup_stale"};
            const auto ra = order.indexOf(a.section('/', 0, 0)), rb = order.indexOf(b.section('/', 0, 0));
            return ra != rb ? ra < rb : a < b;
        });
        return out;
    }
    void exec(const QString& sql) {
        ASSERT_TRUE(awaitResult(f.db->run<Unit>([sql](DbSession& s) -> VoidResult {
                        s.execute(sql);
                        return okVoid();
                    })).isOk());
    }
    void seededRules() {
        for (const auto& [key, leads] : std::vector<std::pair<QString, QString>>{
                 {"rent_upcoming", "[5]"}, {"rent_overdue", "[0]"}, {"contract_expiring", "[90,60,30]"},
                 {"contract_expired", "[0]"}, {"document_expiry", "[30]"}, {"maintenance_due", "[0]"}, {"backup_stale", "[7]"}})
            setReminderRule(*f.db, key, leads);
    }
    std::int64_t rowCount() { return f.scalar(QStringLiteral("SELECT COUNT(*) FROM notifications")); }

    // One active lease ending in 20 days, its installments, an expired lease,
    // documents and a ticket due today.
    void writeOffice() {
        writeCommsLease(*f.db, {.endDate = QStringLiteral("2026-04-03")});
        addCommsInstallment(*f.db, "con-1", "inst-up", "2026-03-17", 150000);
        addCommsInstallment(*f.db, "con-1", "inst-far", "2026-03-20", 150000);
        addCommsInstallment(*f.db, "con-1", "inst-today", "2026-03-14", 150000);
        addCommsInstallment(*f.db, "con-1", "inst-late", "2026-03-13", 150000);
        addCommsInstallment(*f.db, "con-1", "inst-late9", "2026-03-05", 100000, 15000, 15000);
        addCommsInstallment(*f.db, "con-1", "inst-paid", "2026-03-01", 100000, 0, 100000);
        addCommsInstallment(*f.db, "con-1", "inst-cancelled", "2026-03-01", 100000, 0, 0, true);
        writeCommsLease(*f.db, {.contractId = "con-2", .contractNo = "C-2024-009", .tenantId = "ten-2",
                                .tenantNameAr = QStringLiteral("سعيد"), .status = "expired", .ownerId = "own-2"});
        addDocument(*f.db, {.id = "doc-soon", .expiryDate = QStringLiteral("2026-04-01"), .title = QStringLiteral("الهوية")});
        addDocument(*f.db, {.id = "doc-past", .expiryDate = QStringLiteral("2026-01-01")});
        addDocument(*f.db, {.id = "doc-later", .expiryDate = QStringLiteral("2026-05-01")});
        addDocument(*f.db, {.id = "doc-gone", .expiryDate = QStringLiteral("2026-03-20"), .deleted = true});
        addCommsTicket(*f.db, "tk-1", commsPropertyId({}), std::nullopt, QStringLiteral("تنظيف الخزان"), QStringLiteral("2026-03-14"));
        addCommsTicket(*f.db, "tk-2", commsPropertyId({}), std::nullopt, QStringLiteral("طلاء"), QStringLiteral("2026-03-15"));
    }

    // The findings shown: of the contract's three leads reached at once, the first.
    const QStringList allKeys = {"rent_upcoming/inst-up",
                                 "rent_overdue/inst-late/0",
                                 "rent_overdue/inst-late9/1",
                                 "contract_expiring/con-1/90",
                                 "contract_expired/con-2",
                                 "document_expiry/doc-past",
                                 "document_expiry/doc-soon",
                                 "maintenance_due/tk-1/2026-03-14",
                                 "backup_stale/2026-03/w2"};
    // Stored with their keys, read and dismissed.
    const QStringList foldedKeys = {"contract_expiring/con-1/30", "contract_expiring/con-1/60"};

    AppDbFixture f;
    NotificationEngine engine{*f.db, *f.clock};
};

TEST_F(NotificationEngineTest, EveryRuleOnceWithItsFullKeyAndNothingTheSecondTime) {
    writeOffice();
    const auto rows = evaluate();
    EXPECT_EQ(keysByRule(rows), allKeys);
    QStringList ruleOrder, expiring;
    for (const auto& k : keys(rows)) {
        ruleOrder << k.section('/', 0, 0);
        if (k.startsWith("contract_expiring/")) expiring << k;
    }
    QStringList sortedRules;
    for (const auto& k : keysByRule(rows)) sortedRules << k.section('/', 0, 0);
    EXPECT_EQ(ruleOrder, sortedRules) << "rows come back in rule order";
    EXPECT_EQ(expiring, QStringList{"contract_expiring/con-1/90"}) << "a contract inside three leads is told once";
    for (const QString& key : foldedKeys)
        EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM notifications WHERE dedup_key = '%1' AND read_at = %2 "
                                          "AND dismissed_at = %2").arg(key).arg(march14().toMSecsSinceEpoch())),
                  1) << key.toStdString();
    for (const auto& r : rows) {
        EXPECT_EQ(r.createdAt, march14().toMSecsSinceEpoch());
        EXPECT_FALSE(r.readAt || r.snoozedUntil || r.dismissedAt);
    }
    auto find = [&](const QString& key) { return *std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.dedupKey == key; }); };
    const Notification late = find("rent_overdue/inst-late9/1");
    EXPECT_EQ(late.entityTable, "installments");
    EXPECT_EQ(late.entityId, "inst-late9");
    EXPECT_EQ(late.title, QStringLiteral("Overdue installment — أحمد"));
    EXPECT_EQ(late.body, "1,000.00 SAR overdue for 9 days");
    EXPECT_EQ(find("contract_expiring/con-1/90").body, "C-2025-001 ends in 20 days");
    EXPECT_EQ(find("contract_expired/con-2").title, QStringLiteral("Contract expired — سعيد"));
    EXPECT_EQ(find("document_expiry/doc-past").body.section(" — ", 0, 0), QStringLiteral("هوية.pdf"));
    EXPECT_EQ(find("document_expiry/doc-soon").body.section(" — ", 0, 0), QStringLiteral("الهوية"));
    const Notification backup = find("backup_stale/2026-03/w2");
    EXPECT_EQ(backup.entityTable, "backups");
    EXPECT_EQ(backup.entityId, "backup");
    EXPECT_EQ(backup.body, "No backup has been made yet — back up now") << "a new office never made one";

    EXPECT_TRUE(evaluate().empty());
    EXPECT_EQ(rowCount(), allKeys.size() + foldedKeys.size());
}

TEST_F(NotificationEngineTest, RowsAreWrittenInTheLanguageOfTheirEvaluation) {
    writeCommsLease(*f.db);
    addCommsInstallment(*f.db, "con-1", "inst-up", "2026-03-17", 150000);
    const auto rows = evaluate(AppLocalizationsAr());
    ASSERT_EQ(keys(rows).first(), "rent_upcoming/inst-up");
    EXPECT_EQ(rows.front().title, QStringLiteral("قسط قادم — أحمد"));
    EXPECT_TRUE(rows.front().body.startsWith(QStringLiteral("1,500.00 ر.س يستحق في 17/3/2026"))) << rows.front().body.toStdString();
}

TEST_F(NotificationEngineTest, RulesTableShapesTheRun) {
    writeOffice();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        QStringList absent;  // keys missing from the full list
        QStringList added{};
    };
    const QStringList expiring = {"contract_expiring/con-1/90"};
    const std::vector<Case> cases = {
        {"overdue switched off", [&] { setReminderRule(*f.db, "rent_overdue", "[0]", false); },
         {"rent_overdue/inst-late/0", "rent_overdue/inst-late9/1"}},
        {"spaces around everything", [&] { setReminderRule(*f.db, "contract_expiring", " [ 90 , 60 ,30 ] "); }, {}},
        {"a piece that is no integer: fallback", [&] { setReminderRule(*f.db, "contract_expiring", "[90,x]"); }, {}},
        {"empty list on contract_expiring", [&] { setReminderRule(*f.db, "contract_expiring", "[]"); }, expiring},
        {"empty list on rent_upcoming: only that rule", [&] { setReminderRule(*f.db, "rent_upcoming", "[]"); },
         {"rent_upcoming/inst-up"}},
        {"empty list on document_expiry", [&] { setReminderRule(*f.db, "document_expiry", "[ ]"); },
         {"document_expiry/doc-past", "document_expiry/doc-soon"}},
        {"empty list on backup_stale", [&] { setReminderRule(*f.db, "backup_stale", "[]"); }, {"backup_stale/2026-03/w2"}},
        {"one lead of 30 on contract_expiring", [&] { setReminderRule(*f.db, "contract_expiring", "[30]"); },
         {"contract_expiring/con-1/90"}, {"contract_expiring/con-1/30"}},
        {"empty rules table: fallback leads", [&] { clearReminderRules(*f.db); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM notifications");
        seededRules();
        c.setUp();
        QStringList want = allKeys;
        for (const auto& k : c.absent) want.removeAll(k);
        EXPECT_EQ(keysByRule(evaluate()), byRule(want + c.added));
    }
}

TEST_F(NotificationEngineTest, OverdueWeeksBringNewRowsEvenAfterDismissal) {
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    addCommsInstallment(*f.db, "con-1", "inst-1", "2026-03-13", 100000);
    setReminderRule(*f.db, "backup_stale", "[]");
    EXPECT_EQ(keys(evaluate()), QStringList{"rent_overdue/inst-1/0"});
    exec("UPDATE notifications SET dismissed_at = 1");
    f.clock->set(march14().addDays(5));  // sixth day late
    EXPECT_TRUE(evaluate().empty());
    f.clock->set(march14().addDays(6));  // seventh day late
    EXPECT_EQ(keys(evaluate()), QStringList{"rent_overdue/inst-1/1"});
    // The week before will not show again beside it: made read, so the bell looks past it; rows and keys stay.
    exec("UPDATE notifications SET dismissed_at = NULL");
    f.clock->set(march14().addDays(13));
    EXPECT_EQ(keys(evaluate()), QStringList{"rent_overdue/inst-1/2"});
    EXPECT_EQ(f.text(QStringLiteral("SELECT group_concat(dedup_key, ' ') FROM (SELECT dedup_key FROM notifications "
                                    "WHERE read_at IS NULL ORDER BY dedup_key)")),
              QStringLiteral("rent_overdue/inst-1/2"));
    EXPECT_EQ(rowCount(), 3);
}

// At the large office a run is many slices, each one job that commits: the
// bell hears of a run's commits together. With the hold telling only at a
// run's end, however slow the slices, the bell runs once per run that wrote,
// not once per slice.
TEST_F(NotificationEngineTest, ARunOfManySlicesRerunsTheBellOncePerRun) {
    const CommitNoticeHold::EveryForTests atRunsEnd(std::chrono::hours(1));
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    for (int k = 0; k < 40; ++k) addCommsInstallment(*f.db, "con-1", QStringLiteral("late-%1").arg(k), "2026-03-10", 1000);
    const NotificationEngine sliced(*f.db, *f.clock, AppLogger::of(QStringLiteral("notifications")), {1, 1});
    const NotificationsRepository repository(*f.db, *f.clock);
    auto bell = repository.watchUnreadCount();
    settleLiveQueries(*f.db);
    int runs = 0;
    QObject::connect(bell.get(), &LiveQueryBase::changed, [&runs] { ++runs; });
    EXPECT_EQ(awaitResult(sliced.evaluate(textsFrom(AppLocalizationsEn()))).size(), 41u) << "40 overdue, the backup";
    settleLiveQueries(*f.db);
    EXPECT_EQ(bell->value().value_or(-1), 41);
    EXPECT_EQ(runs, 1) << "41 slices wrote in one run";
    // A week later: 40 new weekly notices and the backup's, the older ones settled read.
    f.clock->set(march14().addDays(7));
    f.db->dates().check();
    settleLiveQueries(*f.db);
    runs = 0;
    EXPECT_EQ(awaitResult(sliced.evaluate(textsFrom(AppLocalizationsEn()))).size(), 41u);
    settleLiveQueries(*f.db);
    EXPECT_EQ(bell->value().value_or(-1), 41);
    EXPECT_EQ(runs, 1) << "the next run, over 80 slices of writes, once";
}

// The notice of an installment paid will not show unless a void makes it owe
// again: the engine keeps it out of what the bell and the list read (their
// index holds it no longer), still unread; the void brings it back at once,
// unread and counted, with no engine run. Another payment's void leaves it kept.
TEST_F(NotificationEngineTest, APaidInstallmentsNoticeIsKeptOutOfTheBellUntilAVoidBringsItBack) {
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    addCommsInstallment(*f.db, "con-1", "late", "2026-03-04", 200000);  // 10 days late
    addCommsInstallment(*f.db, "con-1", "next", "2026-03-11", 100000);  // 3 days late
    setLastBackupAt(*f.db, QString::number(march14().toMSecsSinceEpoch()));
    const NotificationsRepository repository(*f.db, *f.clock);
    const PaymentsRepository payments(*f.db);
    auto bell = repository.watchUnreadCount();
    auto list = repository.watchActive();
    ASSERT_EQ(keysByRule(evaluate()), (QStringList{"rent_overdue/late/1", "rent_overdue/next/0"}));
    const auto pay = [&](std::int64_t minor) {
        const auto r = awaitResult(payments.recordPayment(Money(minor), QStringLiteral("con-1"), QStringLiteral("cash"),
                                                          march14().date(), std::nullopt));
        EXPECT_TRUE(r.isOk());
        return f.text(QStringLiteral("SELECT id FROM payments WHERE receipt_no = ?1"), {r.isOk() ? r.value().receiptNo : QString()});
    };
    const QString lateFirst = pay(200000), nextThen = pay(100000);  // oldest due first
    const auto state = [&](const char* installment) {
        return f.text(QStringLiteral("SELECT (read_at IS NULL) || ' ' || (kept_at IS NOT NULL) FROM notifications WHERE entity_id = ?1"),
                      {QString::fromLatin1(installment)});
    };
    const auto shown = [&] {
        settleLiveQueries(*f.db);
        QStringList ids;
        for (const Notification& n : list->value().value_or(std::vector<Notification>{}))
            ids << n.entityId + (n.readAt ? " read" : " unread");
        ids.sort();  // one run's rows share their time
        return ids;
    };
    const auto bellReads = [&] {
        return f.scalar(QStringLiteral("SELECT COUNT(*) FROM notifications INDEXED BY idx_perf_notifications_bell "
                                       "WHERE read_at IS NULL AND kept_at IS NULL AND dismissed_at IS NULL"));
    };

    EXPECT_TRUE(evaluate().empty());
    EXPECT_EQ(state("late"), "1 1") << "unread, kept";
    EXPECT_EQ(state("next"), "1 1");
    EXPECT_EQ(bellReads(), 0) << "the bell's index holds neither";
    EXPECT_EQ(shown(), QStringList{});
    EXPECT_EQ(bell->value().value_or(-1), 0);

    ASSERT_TRUE(awaitResult(payments.voidPayment(nextThen, QStringLiteral("سند مكرر"))).isOk());
    EXPECT_EQ(state("next"), "1 0") << "back at once, unread";
    EXPECT_EQ(state("late"), "1 1") << "still paid: still kept";
    EXPECT_EQ(shown(), QStringList{"next unread"});
    EXPECT_EQ(bell->value().value_or(-1), 1);
    EXPECT_EQ(bellReads(), 1);

    EXPECT_TRUE(evaluate().empty()) << "its week's key is told already";
    EXPECT_EQ(state("next"), "1 0") << "owed again: neither settled nor kept";
    ASSERT_TRUE(awaitResult(payments.voidPayment(lateFirst, QStringLiteral("سند مكرر"))).isOk());
    EXPECT_EQ(shown(), (QStringList{"late unread", "next unread"}));
    EXPECT_EQ(bell->value().value_or(-1), 2);
    EXPECT_EQ(rowCount(), 2) << "the rows and keys stay";
}

// An upcoming due day's notice is kept like an overdue one once its
// installment is paid, and the void brings it back: found by its key, which
// is its installment's alone, as the record's index holds only the rules
// that tell a record more than once.
TEST_F(NotificationEngineTest, AnUpcomingDueDaysKeptNoticeComesBackWithTheVoid) {
    setReminderRule(*f.db, "rent_upcoming", "[5]");
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    addCommsInstallment(*f.db, "con-1", "soon", "2026-03-17", 150000);  // due in 3 days
    setLastBackupAt(*f.db, QString::number(march14().toMSecsSinceEpoch()));
    const NotificationsRepository repository(*f.db, *f.clock);
    const PaymentsRepository payments(*f.db);
    auto bell = repository.watchUnreadCount();
    ASSERT_EQ(keys(evaluate()), QStringList{"rent_upcoming/soon"});
    const auto r = awaitResult(payments.recordPayment(Money(150000), QStringLiteral("con-1"), QStringLiteral("cash"), march14().date(), std::nullopt));
    ASSERT_TRUE(r.isOk());
    const QString paid = f.text(QStringLiteral("SELECT id FROM payments WHERE receipt_no = ?1"), {r.value().receiptNo});
    const auto state = [&] { return f.text(QStringLiteral("SELECT (read_at IS NULL) || ' ' || (kept_at IS NOT NULL) FROM notifications")); };
    EXPECT_TRUE(evaluate().empty());
    EXPECT_EQ(state(), "1 1") << "unread, kept";
    settleLiveQueries(*f.db);
    EXPECT_EQ(bell->value().value_or(-1), 0);
    ASSERT_TRUE(awaitResult(payments.voidPayment(paid, QStringLiteral("سند مكرر"))).isOk());
    EXPECT_EQ(state(), "1 0") << "back at once, unread";
    settleLiveQueries(*f.db);
    EXPECT_EQ(bell->value().value_or(-1), 1);
}

// A lease's notice that will not show again is made read, so the bell reads
// it no longer: the 90-day one once the 60-day one is told, an expired
// lease's once it is renewed (neither state comes back). Rows and keys stay.
TEST_F(NotificationEngineTest, ALeasesNoticesThatWillNotShowAgainAreSettledRead) {
    setReminderRule(*f.db, "backup_stale", "[]");
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2026-06-01")});  // 79 days on 14 March
    writeCommsLease(*f.db, {.contractId = QStringLiteral("con-2"), .contractNo = QStringLiteral("C-2025-002"),
                            .tenantId = QStringLiteral("ten-2"), .status = QStringLiteral("expired"),
                            .ownerId = QStringLiteral("own-2"), .unitNames = {QStringLiteral("شقة 2")}});
    EXPECT_EQ(keysByRule(evaluate()), (QStringList{"contract_expiring/con-1/90", "contract_expired/con-2"}));
    f.clock->set(march14().addDays(20));  // 59 days left
    exec("UPDATE contracts SET status = 'renewed' WHERE id = 'con-2'");
    EXPECT_EQ(keys(evaluate()), QStringList{"contract_expiring/con-1/60"});
    EXPECT_EQ(f.text(QStringLiteral("SELECT group_concat(dedup_key, ' ') FROM (SELECT dedup_key FROM notifications "
                                    "WHERE read_at IS NULL ORDER BY dedup_key)")),
              QStringLiteral("contract_expiring/con-1/60"));
    EXPECT_EQ(rowCount(), 3);
}

// A record told anew reads its older unread notice in the same write, not at
// the run's end: a read between the run's jobs (the bell woken by another
// write) finds one unread notice per record, as the bell's own count assumes.
// With the clock set back, the row told of the earlier time is the older one.
TEST_F(NotificationEngineTest, ARecordToldAnewReadsItsOlderNoticeInTheSameWrite) {
    for (const char* rule : {"rent_upcoming", "contract_expired", "document_expiry", "maintenance_due", "backup_stale"})
        setReminderRule(*f.db, QString::fromLatin1(rule), QStringLiteral("[0]"), false);
    setReminderRule(*f.db, QStringLiteral("contract_expiring"), QStringLiteral("[]"));
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    addCommsInstallment(*f.db, "con-1", "late", "2026-03-10", 200000);  // 4 days late
    const auto unreadKeys = [&] {
        return f.text(QStringLiteral("SELECT group_concat(dedup_key, ' ') FROM (SELECT dedup_key FROM notifications "
                                     "WHERE read_at IS NULL ORDER BY dedup_key)"));
    };
    const struct {
        int days;
        const char* unread;
    } weeks[] = {{0, "rent_overdue/late/0"}, {14, "rent_overdue/late/2"}, {7, "rent_overdue/late/2"}};
    for (const auto& w : weeks) {
        f.clock->set(march14().addDays(w.days));
        const QFuture<std::vector<Notification>> run = engine.evaluate(textsFrom(AppLocalizationsEn()));
        // Posted now: after the run's first job (its findings), before the next (the settling).
        EXPECT_EQ(unreadKeys(), QString::fromLatin1(w.unread)) << w.days << " days on, between the run's jobs";
        awaitResult(run);
        EXPECT_EQ(unreadKeys(), QString::fromLatin1(w.unread)) << w.days << " days on, after the run";
    }
    EXPECT_EQ(rowCount(), 3) << "the rows and keys stay";
}

// A file told before older notices were read at once may hold an unread
// notice under a later one the user has since read: the run's settling reads
// it, or the bell would count what the list hides.
TEST_F(NotificationEngineTest, AnOlderNoticeLeftUnreadUnderAReadLaterOneIsSettledRead) {
    for (const char* rule : {"rent_upcoming", "contract_expired", "document_expiry", "maintenance_due", "backup_stale"})
        setReminderRule(*f.db, QString::fromLatin1(rule), QStringLiteral("[0]"), false);
    setReminderRule(*f.db, QStringLiteral("contract_expiring"), QStringLiteral("[]"));
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    addCommsInstallment(*f.db, "con-1", "late", "2026-03-10", 200000);
    f.clock->set(march14());
    evaluate();
    f.clock->set(march14().addDays(14));
    evaluate();
    exec(QStringLiteral("UPDATE notifications SET read_at = NULL WHERE dedup_key = 'rent_overdue/late/0'"));
    exec(QStringLiteral("UPDATE notifications SET read_at = 1 WHERE dedup_key = 'rent_overdue/late/2'"));
    evaluate();
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE read_at IS NULL")), 0);
}

TEST_F(NotificationEngineTest, BackupStaleByContractsAndLastBackup) {
    setLastBackupAt(*f.db, "0");
    EXPECT_TRUE(evaluate().empty()) << "no contract rows at all";
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    const qint64 now = march14().toMSecsSinceEpoch();
    setLastBackupAt(*f.db, QString::number(now - (7LL * 24 - 1) * 3600 * 1000));  // 6 days 23 hours
    EXPECT_TRUE(evaluate().empty());
    setLastBackupAt(*f.db, QString::number(now - 9LL * 24 * 3600 * 1000));
    const auto rows = evaluate();
    ASSERT_EQ(keys(rows), QStringList{"backup_stale/2026-03/w2"});
    EXPECT_EQ(rows.front().body, "Last backup 9 days ago — back up now");
    setLastBackupAt(*f.db, "not a time");
    f.clock->set(QDateTime(QDate(2026, 3, 28), QTime(10, 0), Qt::UTC));
    const auto later = evaluate();
    ASSERT_EQ(keys(later), QStringList{"backup_stale/2026-03/w4"});
    EXPECT_EQ(later.front().body, "No backup has been made yet — back up now") << "no readable time is no backup";
}

TEST_F(NotificationEngineTest, AFailureEndsTheRunKeepingWhatWasInserted) {
    writeOffice();
    setLastBackupAt(*f.db, "9223372036854775807");
    EXPECT_EQ(keysByRule(evaluate()).size(), allKeys.size() - 1);
}

TEST_F(NotificationEngineTest, ClosingTheDatabaseStopsALongRunBetweenWholeBatches) {
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    setLastBackupAt(*f.db, QString::number(march14().toMSecsSinceEpoch()));
    exec("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 1700) "
         "INSERT INTO installments (id, created_at, updated_at, contract_id, seq_no, period_start, period_end, due_date, "
         "base_amount_minor, vat_amount_minor, paid_amount_minor) "
         "SELECT 'late-' || k, 1, 1, 'con-1', k, '2026-01-01', '2026-01-01', '2026-01-01', 1000, 0, 0 FROM n");
    // The worker holds still part-way through the second batch of writes until the close has begun.
    std::atomic<int> statements{0};
    std::atomic<bool> holding{false};
    ASSERT_TRUE(awaitResult(f.db->run<Unit>([&](DbSession& s) -> VoidResult {
                    s.setStatementObserver([&] {
                        if (++statements != 800) return;
                        holding = true;
                        QDeadlineTimer limit(kAwaitLimitMs);
                        while (!databaseClosing() && !limit.hasExpired()) QThread::yieldCurrentThread();
                    });
                    return okVoid();
                })).isOk());
    const NotificationEngine batchesOf500(*f.db, *f.clock, AppLogger::of(QStringLiteral("notifications")), {500, 20000});
    auto run = batchesOf500.evaluate(textsFrom(AppLocalizationsEn()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, kAwaitLimitMs));
    f.db.reset();  // returns once the run has seen the stop
    ASSERT_TRUE(run.isFinished());
    const std::vector<Notification> rows = run.result();

    f.db = std::make_unique<AppDatabase>(appDatabaseConfig(f.path, kFixtureKey, f.clock));
    const std::int64_t written = rowCount();
    EXPECT_EQ(written, 1000) << "the held batch finishes, the next is never begun";
    EXPECT_EQ(std::int64_t(rows.size()), written) << "the run gives what it committed";
    EXPECT_EQ(f.scalar("SELECT count(*) FROM notifications WHERE rule_key = 'rent_overdue' AND title <> '' AND body <> ''"), written);
    const NotificationEngine next(*f.db, *f.clock);
    EXPECT_EQ(awaitResult(next.evaluate(textsFrom(AppLocalizationsEn()))).size(), 700u) << "the next run writes the rest";
}

TEST_F(NotificationEngineTest, TwoInterleavedEvaluationsInsertEachFindingOnce) {
    writeOffice();
    auto first = engine.evaluate(textsFrom(AppLocalizationsEn()));
    auto second = engine.evaluate(textsFrom(AppLocalizationsAr()));
    const auto a = awaitResult(first), b = awaitResult(second);
    EXPECT_EQ(a.size() + b.size(), std::size_t(allKeys.size()));
    EXPECT_EQ(rowCount(), allKeys.size() + foldedKeys.size());
}

// However a run is sliced, it inserts what one whole run does, in the same
// order, and a contract reached inside three leads in three jobs is told once.
TEST_F(NotificationEngineTest, SlicedRunsInsertTheSameFindingsAcrossBatchBoundaries) {
    writeOffice();
    const QStringList whole = keys(evaluate());
    struct Case {
        const char* name;
        NotificationEngine::Slices slices;
    };
    for (const Case& c : {Case{"a row a job, a rowid a scan", {1, 1}}, Case{"two rows, three rowids", {2, 3}},
                          Case{"one row, any rowid", {1, 1000}}}) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM notifications");
        const NotificationEngine sliced(*f.db, *f.clock, AppLogger::of(QStringLiteral("notifications")), c.slices);
        const auto rows = awaitResult(sliced.evaluate(textsFrom(AppLocalizationsEn())));
        EXPECT_EQ(keys(rows), whole);
        for (const QString& key : foldedKeys)
            EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM notifications WHERE dedup_key = '%1' AND dismissed_at IS NOT NULL "
                                              "AND read_at IS NOT NULL").arg(key)),
                      1) << key.toStdString();
        EXPECT_EQ(rowCount(), allKeys.size() + foldedKeys.size());
        EXPECT_TRUE(awaitResult(sliced.evaluate(textsFrom(AppLocalizationsEn()))).empty());
    }
}

// A run walks what its rules may find (the installments still owed, the
// leases running or expired), not everything years of renewals have stored:
// 300 installments paid and a lease renewed away cost it no more jobs than
// none, however finely it is sliced.
std::atomic<int> gJobs{0};
void countJob(std::int64_t, std::int64_t) { gJobs.fetch_add(1); }

TEST(NotificationEngineWalk, ARunsJobsDoNotGrowWithWhatIsPaidOrRenewed) {
    setJobTimeObserver(countJob);  // before the database opens
    {
        AppDbFixture f;
        f.clock->set(march14());
        writeCommsLease(*f.db, {.endDate = QStringLiteral("2026-04-04")});
        addCommsInstallment(*f.db, "con-1", "late", "2026-03-04", 1000);
        addCommsInstallment(*f.db, "con-1", "soon", "2026-03-16", 1000);
        const NotificationEngine sliced(*f.db, *f.clock, AppLogger::of(QStringLiteral("notifications")), {1, 1});
        const auto jobsOfARun = [&] {
            settleLiveQueries(*f.db);
            runSql(*f.db, {"DELETE FROM notifications"});
            const int before = gJobs.load();
            const auto rows = awaitResult(sliced.evaluate(textsFrom(AppLocalizationsEn())));
            EXPECT_EQ(rows.size(), 4u) << "upcoming, overdue, the lease once (of its three leads), the backup";
            return gJobs.load() - before;
        };
        // A slow machine may end a job's time budget early and add a job, never take one away:
        // the fewest of a few runs is the run's own count.
        const auto fewestJobs = [&] { return std::min({jobsOfARun(), jobsOfARun(), jobsOfARun()}); };
        const int few = fewestJobs();
        runSql(*f.db, {"WITH RECURSIVE k(n) AS (SELECT 0 UNION ALL SELECT n + 1 FROM k WHERE n < 299) "
                       "INSERT INTO installments (id, created_at, updated_at, contract_id, seq_no, period_start, period_end, due_date, "
                       "base_amount_minor, paid_amount_minor) SELECT 'paid-' || n, 1, 1, 'con-1', n + 3, '2025-06-01', '2025-06-01', "
                       "'2025-06-01', 1000, 1000 FROM k"});
        writeCommsLease(*f.db, {.contractId = QStringLiteral("con-0"), .contractNo = QStringLiteral("C-2024-001"),
                                .tenantId = QStringLiteral("ten-0"), .status = QStringLiteral("renewed")});
        EXPECT_EQ(fewestJobs(), few);
    }
    setJobTimeObserver(nullptr);
}

// A job posted while a run is under way runs after the run's first slice,
// before its second: the run posts each slice when the one before has ended.
TEST_F(NotificationEngineTest, AnotherJobRunsBetweenSlices) {
    writeOffice();
    const NotificationEngine sliced(*f.db, *f.clock, AppLogger::of(QStringLiteral("notifications")), {1, 1000});
    auto run = sliced.evaluate(textsFrom(AppLocalizationsEn()));
    const auto seen = awaitResult(f.db->run<std::pair<std::int64_t, bool>>([&run](DbSession& s) -> Result<std::pair<std::int64_t, bool>> {
        return std::pair{std::get<std::int64_t>(s.select(QStringLiteral("SELECT COUNT(*) FROM notifications")).at(0, 0)), run.isFinished()};
    }));
    ASSERT_TRUE(seen.isOk());
    EXPECT_EQ(seen.value().first, 1) << "the first slice's one row";
    EXPECT_FALSE(seen.value().second);
    EXPECT_EQ(keysByRule(awaitResult(run)), allKeys);
}

TEST(ReminderLeads, ParsesOrFallsBack) {
    const std::vector<int> fb = {9};
    EXPECT_EQ(parseReminderLeads("[90,60,30]", fb), (std::vector<int>{90, 60, 30}));
    EXPECT_EQ(parseReminderLeads(" [ 5 ,, 7 ]\n", fb), (std::vector<int>{5, 7}));
    EXPECT_EQ(parseReminderLeads("[5,a]", fb), fb);
    EXPECT_EQ(parseReminderLeads("[5.5]", fb), fb);
    EXPECT_TRUE(parseReminderLeads("[]", fb).empty());
    EXPECT_TRUE(parseReminderLeads("", fb).empty());
}

}  // namespace
