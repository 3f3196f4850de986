#include "core/db/commit_notice_hold.h"
#include "features/comms/application/comms_draft_engine.h"
#include "features/comms/application/comms_draft_loop.h"
#include "features/comms/data/comms_repository.h"
#include "features/backup/application/integrity_service.h"
#include "features/comms/domain/draft_rules.h"
#include "features/contracts/data/contracts_repository.h"
#include "features/payments/data/payments_repository.h"

#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/date_change.h"
#include "support/live_query_waits.h"
#include "support/test_env.h"

#include "core/os/app_folders.h"


using namespace dv;
using namespace dv::test;

namespace {

const QDate kToday(2026, 3, 10);

class CommsDraftEngineTest : public ::testing::Test, protected AppDbFixture {
protected:
    void SetUp() override {
        setToday(kToday);
        writeCommsLease(*db, {.endDate = QStringLiteral("2027-01-31")});
    }

    void setToday(QDate day) { clock->set(QDateTime(day, QTime(9, 0), Qt::UTC)); }
    static QString iso(QDate d) { return d.toString(Qt::ISODate); }

    void enable(const QString& ruleKey, const std::optional<QString>& leadDays = std::nullopt) {
        execSql(*db, {QStringLiteral("UPDATE automation_rules SET enabled = 1 WHERE rule_key = '%1'").arg(ruleKey)});
        if (leadDays)
            execSql(*db, {QStringLiteral("UPDATE automation_rules SET lead_days = '%1' WHERE rule_key = '%2'").arg(*leadDays, ruleKey)});
    }
    void installment(const QString& id, QDate due, std::int64_t paid = 0, bool cancelled = false) {
        addCommsInstallment(*db, "con-1", id, iso(due), 100000, 15000, paid, cancelled);
    }

    int evaluate() { return awaitResult(engine.evaluate()); }
    // The dedup keys of the outbox, sorted, as one text.
    QString keys() { return text("SELECT ifnull(group_concat(k, ' '), '') FROM (SELECT dedup_key AS k FROM message_outbox ORDER BY k)"); }
    std::int64_t drafts() { return scalar("SELECT count(*) FROM message_outbox"); }

    // The dedup keys of the drafts the review queue offers, sorted; its count agrees.
    QString waitingKeys() {
        settleLiveQueries(*db);
        QStringList keys;
        for (const MessageOutboxData& d : queue->value().value_or(std::vector<MessageOutboxData>{})) keys << d.dedupKey.value_or(QString());
        EXPECT_EQ(queueCount->value().value_or(-1), keys.size());
        keys.sort();
        return keys.join(' ');
    }
    void moveTo(QDate day) { moveClockTo(*clock, db->dates(), QDateTime(day, QTime(9, 0), Qt::UTC)); }

    CommsDraftEngine engine{*db, *clock};
    CommsRepository repo{*db};
    std::unique_ptr<LiveQuery<std::vector<MessageOutboxData>>> queue = repo.watchQueue();
    std::unique_ptr<LiveQuery<std::int64_t>> queueCount = repo.watchQueueCount();
};

}  // namespace

TEST_F(CommsDraftEngineTest, SeededRulesAreOffAndDraftNothing) {
    installment("i1", kToday);
    installment("i2", kToday.addDays(-20));
    EXPECT_EQ(evaluate(), 0);
    EXPECT_EQ(drafts(), 0);
}

TEST_F(CommsDraftEngineTest, OverdueDraftsOncePerWeekPastTheGraceDays) {
    writeCommsOrg(*db, QStringLiteral("مكتب"), std::nullopt, QStringLiteral("ar"), 5);
    enable("tnt.rent_overdue");
    const QDate due(2026, 3, 1);
    installment("i1", due);
    struct Step {
        int daysLate;
        QString newKey;
    };
    const std::vector<Step> steps = {
        {5, ""}, {6, "msg/tnt.rent_overdue/i1/0"}, {7, "msg/tnt.rent_overdue/i1/1"}, {13, ""}, {14, "msg/tnt.rent_overdue/i1/2"}};
    QStringList expected;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.daysLate);
        setToday(due.addDays(s.daysLate));
        if (!s.newKey.isEmpty()) expected << s.newKey;
        EXPECT_EQ(evaluate(), s.newKey.isEmpty() ? 0 : 1);
        EXPECT_EQ(keys(), expected.join(' '));
    }
    EXPECT_EQ(text("SELECT rule_key || '|' || template_key || '|' || entity_table || '|' || entity_id || '|' || locale "
                   "FROM message_outbox LIMIT 1"),
              QStringLiteral("tnt.rent_overdue|tnt.rent_overdue|installments|i1|ar"));
}

TEST_F(CommsDraftEngineTest, WithoutGraceDaysTheFirstOverdueDraftComesAtOneDayLate) {
    enable("tnt.rent_overdue", "[30]");  // its lead list plays no part
    installment("today", kToday);
    installment("yesterday", kToday.addDays(-1));
    installment("paid", kToday.addDays(-9), 115000);
    installment("cancelled", kToday.addDays(-9), 0, true);
    installment("part-paid", kToday.addDays(-9), 100000);
    EXPECT_EQ(evaluate(), 2);
    EXPECT_EQ(keys(), QStringLiteral("msg/tnt.rent_overdue/part-paid/1 msg/tnt.rent_overdue/yesterday/0"));
}

TEST_F(CommsDraftEngineTest, UpcomingDraftsOncePerInstallmentAndLead) {
    enable("tnt.rent_upcoming", "[3, 1]");
    installment("tomorrow", kToday.addDays(1));
    installment("in2", kToday.addDays(2));
    installment("in4", kToday.addDays(4));
    installment("today", kToday);
    installment("paid", kToday.addDays(1), 115000);
    EXPECT_EQ(evaluate(), 3);
    EXPECT_EQ(keys(), QStringLiteral("msg/tnt.rent_upcoming/in2/3 msg/tnt.rent_upcoming/tomorrow/1 msg/tnt.rent_upcoming/tomorrow/3"));
    EXPECT_EQ(evaluate(), 0);
    EXPECT_EQ(drafts(), 3);
}

TEST_F(CommsDraftEngineTest, LeadListsThatAreEmptyOrUnreadable) {
    installment("tomorrow", kToday.addDays(1));
    installment("today", kToday);
    enable("tnt.rent_due_today");
    enable("tnt.rent_upcoming", "[]");  // nothing for this rule only
    EXPECT_EQ(evaluate(), 1);
    EXPECT_EQ(keys(), QStringLiteral("msg/tnt.rent_due_today/today"));

    enable("tnt.rent_upcoming", "[1, x]");  // a piece that is no number: the default 3
    EXPECT_EQ(evaluate(), 1);
    EXPECT_EQ(keys(), QStringLiteral("msg/tnt.rent_due_today/today msg/tnt.rent_upcoming/tomorrow/3"));
}

TEST_F(CommsDraftEngineTest, ALeaseEndingTodayIsDraftedOnceUnderItsLead) {
    writeCommsLease(*db, {.contractId = "ends-today", .tenantId = "t2", .endDate = iso(kToday), .ownerId = "own-2"});
    writeCommsLease(*db, {.contractId = "ends-in-31", .tenantId = "t3", .endDate = iso(kToday.addDays(31)), .ownerId = "own-3"});
    writeCommsLease(*db, {.contractId = "ended", .tenantId = "t4", .endDate = iso(kToday), .status = "expired", .ownerId = "own-4"});
    enable("tnt.lease_expiring");
    EXPECT_EQ(evaluate(), 1);
    EXPECT_EQ(evaluate(), 0);
    EXPECT_EQ(keys(), QStringLiteral("msg/tnt.lease_expiring/ends-today/30"));
    EXPECT_EQ(text("SELECT entity_table || '|' || entity_id FROM message_outbox"), QStringLiteral("contracts|ends-today"));
}

TEST_F(CommsDraftEngineTest, TheOfficeLanguageChoosesTheTemplateWithFallback) {
    writeCommsOrg(*db, QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QStringLiteral("en"));
    enable("tnt.rent_due_today");
    enable("tnt.rent_upcoming");
    installment("today", kToday);
    installment("soon", kToday.addDays(2));
    execSql(*db, {"UPDATE message_templates SET enabled = 0 WHERE template_key = 'tnt.rent_upcoming' AND locale = 'en'"});
    EXPECT_EQ(evaluate(), 2);
    EXPECT_EQ(text("SELECT locale || '|' || substr(rendered_body, 1, 10) FROM message_outbox WHERE entity_id = 'today'"),
              QStringLiteral("en|Dear أحمد,"));
    EXPECT_EQ(text("SELECT locale FROM message_outbox WHERE entity_id = 'soon'"), QStringLiteral("ar"));
}

TEST_F(CommsDraftEngineTest, AFailedDraftIsSkippedAndTheRunGoesOn) {
    writeCommsLease(*db, {.contractId = "no-tenant", .tenantId = "t9", .ownerId = "own-9"});
    execSql(*db, {"UPDATE contract_tenants SET deleted_at = 1 WHERE contract_id = 'no-tenant'"});
    addCommsInstallment(*db, "no-tenant", "orphan", iso(kToday), 1000);
    installment("today", kToday);
    enable("tnt.rent_due_today");
    EXPECT_EQ(evaluate(), 1);
    EXPECT_EQ(keys(), QStringLiteral("msg/tnt.rent_due_today/today"));
}

TEST_F(CommsDraftEngineTest, EvaluationsStartedTogetherDraftEachKeyOnce) {
    enable("tnt.rent_upcoming", "[3,1]");
    enable("tnt.rent_due_today");
    enable("tnt.rent_overdue");
    enable("tnt.lease_expiring", "[400]");
    for (int d = -15; d <= 3; ++d) installment(QStringLiteral("i%1").arg(d + 100), kToday.addDays(d));

    const CommsDraftLoop loop(engine);
    QFuture<int> a = engine.evaluate();
    QFuture<int> b = engine.evaluate();
    QFuture<void> c = loop.runOnce();
    const int created = awaitResult(a) + awaitResult(b);
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.isFinished(); }, test::kAwaitLimitMs));
    // The runs take turns slice by slice: the loop's may draft some of the keys.
    EXPECT_LE(created, drafts());
    EXPECT_GT(created, 0);
    EXPECT_EQ(drafts(), 15 + 1 + 4 + 1);  // overdue, due today, upcoming (3 + 1), lease
    EXPECT_EQ(scalar("SELECT count(DISTINCT dedup_key) FROM message_outbox"), drafts());
    EXPECT_EQ(scalar("SELECT count(*) FROM change_log WHERE summary_key = 'comm.drafted'"), drafts());
}

// Each week's follow-up settles the last: every week's key is drafted once and
// its row stays, but the queue and its count hold one draft per installment.
TEST_F(CommsDraftEngineTest, WeeklyFollowUpsLeaveOneWaitingDraftPerInstallment) {
    enable("tnt.rent_overdue");
    installment("a", kToday.addDays(-1));
    installment("b", kToday.addDays(-10));
    for (int week = 0; week < 3; ++week) {
        SCOPED_TRACE(week);
        moveTo(kToday.addDays(7 * week));
        EXPECT_EQ(evaluate(), 2);
        EXPECT_EQ(drafts(), 2 * (week + 1));
        EXPECT_EQ(waitingKeys(), QStringLiteral("msg/tnt.rent_overdue/a/%1 msg/tnt.rent_overdue/b/%2").arg(week).arg(week + 1));
    }
    // Skipped, the newest still settles the older ones; a part-payment keeps the one.
    execSql(*db, {"UPDATE message_outbox SET status = 'cancelled' WHERE dedup_key = 'msg/tnt.rent_overdue/a/2'",
                  "UPDATE installments SET paid_amount_minor = 50000 WHERE id = 'b'"});
    EXPECT_EQ(waitingKeys(), QStringLiteral("msg/tnt.rent_overdue/b/3"));
    EXPECT_EQ(drafts(), 6) << "rows and keys stay";
    EXPECT_EQ(scalar("SELECT count(*) FROM message_outbox WHERE status = 'superseded'"), 4) << "out of the queue's index";
}

// A second lead reaches an occasion the first already drafted: both keys are
// drafted, the later one waits alone (or, drafted in one run, one of the two).
TEST_F(CommsDraftEngineTest, TwoLeadsOfOneOccasionLeaveOneWaitingDraft) {
    writeCommsLease(*db, {.contractId = "ends", .tenantId = "t2", .endDate = iso(kToday.addDays(30)), .ownerId = "own-2"});
    installment("due", kToday.addDays(3));
    installment("tomorrow", kToday.addDays(1));
    enable("tnt.rent_upcoming", "[3, 1]");
    enable("tnt.lease_expiring", "[30, 7]");
    const struct {
        QDate day;
        int drafted;
        QString waiting;
    } days[] = {
        {kToday, 4, "msg/tnt.lease_expiring/ends/30 msg/tnt.rent_upcoming/due/3 "},
        {kToday.addDays(2), 1, "msg/tnt.lease_expiring/ends/30 msg/tnt.rent_upcoming/due/1"},
        {kToday.addDays(23), 1, "msg/tnt.lease_expiring/ends/7"},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(iso(d.day).toStdString());
        moveTo(d.day);
        EXPECT_EQ(evaluate(), d.drafted);
        QString waiting = waitingKeys();
        // "tomorrow" was reached by both leads in the first run, at one moment: either key waits.
        if (d.day == kToday) {
            EXPECT_TRUE(waiting.endsWith(QStringLiteral(" msg/tnt.rent_upcoming/tomorrow/1")) ||
                        waiting.endsWith(QStringLiteral(" msg/tnt.rent_upcoming/tomorrow/3")))
                << waiting.toStdString();
            waiting.chop(QStringLiteral("msg/tnt.rent_upcoming/tomorrow/1").size());
        }
        EXPECT_EQ(waiting, d.waiting);
    }
}

// The user's text is what waits for its rule and record: the next week's
// follow-up, or the shorter lead's reminder, is drafted (its key taken) and set
// aside; the edited draft keeps its text and says when its figures change.
TEST_F(CommsDraftEngineTest, AnEditedDraftStillWaitsAfterNextWeeksCopyAndAShorterLeads) {
    writeCommsLease(*db, {.contractId = "ends", .tenantId = "t2", .endDate = iso(kToday.addDays(30)), .ownerId = "own-2"});
    installment("late", kToday.addDays(-1));
    installment("soon", kToday.addDays(3));
    enable("tnt.rent_overdue");
    enable("tnt.rent_upcoming", "[3, 1]");
    enable("tnt.lease_expiring", "[30, 7]");
    const struct {
        const char* edited;
        const char* later;
        int days;
        const char* record;
    } cases[] = {
        {"msg/tnt.rent_overdue/late/0", "msg/tnt.rent_overdue/late/1", 7, "installments"},
        {"msg/tnt.rent_upcoming/soon/3", "msg/tnt.rent_upcoming/soon/1", 2, "installments"},
        {"msg/tnt.lease_expiring/ends/30", "msg/tnt.lease_expiring/ends/7", 23, "contracts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited);
        execSql(*db, {"DELETE FROM message_outbox"});
        moveTo(kToday);
        evaluate();
        const QString id = text(QStringLiteral("SELECT id FROM message_outbox WHERE dedup_key = '%1'").arg(c.edited));
        ASSERT_TRUE(awaitResult(repo.saveDraftText(id, QStringLiteral("As I wrote it"))).isOk());
        moveTo(kToday.addDays(c.days));
        evaluate();
        EXPECT_EQ(text(QStringLiteral("SELECT status FROM message_outbox WHERE dedup_key = '%1'").arg(c.later)), QStringLiteral("superseded"))
            << "drafted, its key taken, and set aside";
        const QString waiting = waitingKeys();
        EXPECT_TRUE(waiting.contains(QLatin1String(c.edited))) << waiting.toStdString();
        EXPECT_FALSE(waiting.contains(QLatin1String(c.later))) << waiting.toStdString();

        execSql(*db, {QStringLiteral("UPDATE %1 SET updated_at = 4102444800000 WHERE id = (SELECT entity_id FROM message_outbox "
                                     "WHERE id = '%2')").arg(QLatin1String(c.record), id)});
        const auto now = awaitResult(repo.queueDraftNow(id)).value();
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->draft.renderedBody, QStringLiteral("As I wrote it"));
        EXPECT_TRUE(now->currentText.has_value()) << "its figures changed: the text of the moment is offered beside it";
    }
}

// A reminder before a day waits only within the lead it was drafted with:
// the clock set back outside it takes it out of the queue (the engine's run
// sets it aside), and the clock set forward again brings it back.
TEST_F(CommsDraftEngineTest, ADraftBeforeADayLeavesWhenTheClockGoesBackOutsideItsLeadAndReturns) {
    writeCommsLease(*db, {.contractId = "ends", .tenantId = "t2", .endDate = iso(kToday.addDays(20)), .ownerId = "own-2"});
    installment("soon", kToday.addDays(2));
    enable("tnt.rent_upcoming", "[3]");
    enable("tnt.lease_expiring", "[30]");
    const QString lease = QStringLiteral("msg/tnt.lease_expiring/ends/30"), rent = QStringLiteral("msg/tnt.rent_upcoming/soon/3");
    const struct {
        int days;
        QString waiting;
    } steps[] = {{0, lease + ' ' + rent}, {-31, ""}, {-5, lease}, {0, lease + ' ' + rent}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.days);
        moveTo(kToday.addDays(step.days));
        EXPECT_EQ(evaluate(), &step == steps ? 2 : 0);
        EXPECT_EQ(waitingKeys(), step.waiting);
    }
    EXPECT_EQ(drafts(), 2);
}

// Sent or skipped, the waiting copy answers the copies made before it: none of
// them comes back with the engine's next run; the next week's copy waits.
TEST_F(CommsDraftEngineTest, ASkippedCopyAnswersTheCopiesMadeBeforeIt) {
    enable("tnt.rent_overdue");
    installment("late", kToday.addDays(-1));
    moveTo(kToday);
    evaluate();
    const auto idOf = [&](const char* key) { return text(QStringLiteral("SELECT id FROM message_outbox WHERE dedup_key = '%1'").arg(key)); };
    ASSERT_TRUE(awaitResult(repo.saveDraftText(idOf("msg/tnt.rent_overdue/late/0"), QStringLiteral("As I wrote it"))).isOk());
    moveTo(kToday.addDays(7));
    evaluate();
    EXPECT_EQ(waitingKeys(), QStringLiteral("msg/tnt.rent_overdue/late/0"));
    ASSERT_TRUE(awaitResult(repo.cancelDraft(idOf("msg/tnt.rent_overdue/late/0"))).isOk());
    evaluate();
    EXPECT_EQ(waitingKeys(), QString()) << "week 1's copy stays aside";
    moveTo(kToday.addDays(14));
    evaluate();
    EXPECT_EQ(waitingKeys(), QStringLiteral("msg/tnt.rent_overdue/late/2"));
}

// The user's text saved on a copy set aside while the send dialog had it open
// ("Open WhatsApp") puts it first at once; "Not sent" leaves it waiting, and
// the other copy sent afterwards answers it: nothing waits for that week.
TEST_F(CommsDraftEngineTest, TheUsersTextOnACopySetAsideWhileOpenWaitsAndASendAfterItAnswersIt) {
    enable("tnt.rent_overdue");
    installment("late", kToday.addDays(-1));
    moveTo(kToday);
    evaluate();
    const auto idOf = [&](const char* key) { return text(QStringLiteral("SELECT id FROM message_outbox WHERE dedup_key = '%1'").arg(key)); };
    const QString opened = idOf("msg/tnt.rent_overdue/late/0");
    moveTo(kToday.addDays(7));
    evaluate();
    EXPECT_EQ(waitingKeys(), QStringLiteral("msg/tnt.rent_overdue/late/1")) << "next week's copy set the open one aside";
    ASSERT_TRUE(awaitResult(repo.saveDraftText(opened, QStringLiteral("As I wrote it"))).isOk());
    EXPECT_EQ(waitingKeys(), QStringLiteral("msg/tnt.rent_overdue/late/0")) << "the user's copy first, with no run";
    ASSERT_TRUE(awaitResult(repo.markSentManual(idOf("msg/tnt.rent_overdue/late/1"), std::nullopt)).isOk());
    EXPECT_EQ(waitingKeys(), QString()) << "the send answers the copy edited before it";
    evaluate();
    EXPECT_EQ(waitingKeys(), QString());
}

// A reminder sent while the computer's clock ran three weeks ahead: once the
// clock is put right the copies made before the send stay answered, and the
// next week's copy waits on its day, not three weeks later.
TEST_F(CommsDraftEngineTest, AClockPutRightAfterASendHoldsNoCopyPastItsDay) {
    enable("tnt.rent_overdue");
    installment("late", kToday.addDays(-1));
    moveTo(kToday);
    evaluate();
    moveTo(kToday.addDays(20));
    evaluate();
    ASSERT_EQ(waitingKeys(), QStringLiteral("msg/tnt.rent_overdue/late/3"));
    ASSERT_TRUE(awaitResult(repo.markSentManual(text("SELECT id FROM message_outbox WHERE dedup_key = 'msg/tnt.rent_overdue/late/3'"),
                                                std::nullopt))
                    .isOk());
    moveTo(kToday);
    evaluate();
    EXPECT_EQ(waitingKeys(), QString()) << "this week's copy was made before the send";
    moveTo(kToday.addDays(6));
    evaluate();
    EXPECT_EQ(waitingKeys(), QStringLiteral("msg/tnt.rent_overdue/late/1")) << "made after the send, on its day";
}

namespace {

class WriteSettlesTest;

// A write that changes whether a reminder's occasion holds, with no run of
// the engine after it: the queue follows the write's own commit.
struct WriteCase {
    const char* name;
    const char* rule;
    const char* leads;
    int dueIn;             // the installment's due date from kToday (the lease is con-1's)
    QString waitingBefore;
    QString waitingAfter;
    std::function<void(WriteSettlesTest&)> write;
    friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class WriteSettlesTest : public CommsDraftEngineTest, public ::testing::WithParamInterface<WriteCase> {
public:
    PaymentsRepository payments{*db};
    ContractsRepository contracts{*db};
    FixedFolders folders{tempDir(QStringLiteral("write-settles"))};
    IntegrityService integrity{*db, folders, *clock};
    using CommsDraftEngineTest::evaluate;
    using CommsDraftEngineTest::moveTo;
    using AppDbFixture::db;
    using AppDbFixture::text;
};

}  // namespace

TEST_P(WriteSettlesTest, EachWriteLeavesTheQueueRightWithNoRunOfTheEngine) {
    const WriteCase& c = GetParam();
    enable(c.rule, c.leads ? std::optional<QString>(c.leads) : std::nullopt);
    if (QLatin1String(c.rule) != draft_rule::kLeaseExpiring) installment("i", kToday.addDays(c.dueIn));
    moveTo(kToday);
    evaluate();
    ASSERT_EQ(waitingKeys(), c.waitingBefore);
    c.write(*this);
    EXPECT_EQ(waitingKeys(), c.waitingAfter);
    EXPECT_EQ(scalar("SELECT count(*) FROM message_outbox WHERE status = 'draft'"), c.waitingAfter.isEmpty() ? 0 : 1) << "as stored";
}

INSTANTIATE_TEST_SUITE_P(
    Drafts, WriteSettlesTest,
    ::testing::Values(
        WriteCase{"AReceiptRecorded", "tnt.rent_overdue", nullptr, -3, "msg/tnt.rent_overdue/i/0", "",
                  [](WriteSettlesTest& t) {
                      ASSERT_TRUE(awaitResult(t.payments.recordPayment(Money(115000), QStringLiteral("con-1"), QStringLiteral("cash"),
                                                                       QDate(2026, 3, 10), std::nullopt))
                                      .isOk());
                  }},
        WriteCase{"AReceiptVoided", "tnt.rent_overdue", nullptr, -3, "msg/tnt.rent_overdue/i/0", "msg/tnt.rent_overdue/i/0",
                  [](WriteSettlesTest& t) {
                      ASSERT_TRUE(awaitResult(t.payments.recordPayment(Money(115000), QStringLiteral("con-1"), QStringLiteral("cash"),
                                                                       QDate(2026, 3, 10), std::nullopt))
                                      .isOk());
                      t.evaluate();
                      ASSERT_TRUE(awaitResult(t.payments.voidPayment(t.text("SELECT id FROM payments"), QStringLiteral("bounced"))).isOk());
                  }},
        WriteCase{"TheRepairLowersWhatWasPaid", "tnt.rent_overdue", nullptr, -3, "msg/tnt.rent_overdue/i/0", "msg/tnt.rent_overdue/i/0",
                  [](WriteSettlesTest& t) {
                      // A paid total no receipt bears out: the run lapses the draft, the repair brings it back.
                      execSql(*t.db, {"UPDATE installments SET paid_amount_minor = 115000 WHERE id = 'i'"});
                      t.evaluate();
                      ASSERT_EQ(t.text("SELECT status FROM message_outbox"), QStringLiteral("lapsed"));
                      ASSERT_TRUE(awaitResult(t.integrity.repair()).isOk());
                  }},
        WriteCase{"TheLeaseTerminated", "tnt.lease_expiring", "[400]", 0, "msg/tnt.lease_expiring/con-1/400", "",
                  [](WriteSettlesTest& t) {
                      ASSERT_TRUE(
                          awaitResult(t.contracts.terminate(QStringLiteral("con-1"), std::nullopt, std::nullopt, std::nullopt, QDate(2026, 3, 10)))
                              .isOk());
                  }},
        WriteCase{"AnInstallmentCancelledByTheTermination", "tnt.rent_upcoming", "[3]", 2, "msg/tnt.rent_upcoming/i/3", "",
                  [](WriteSettlesTest& t) {
                      ASSERT_TRUE(
                          awaitResult(t.contracts.terminate(QStringLiteral("con-1"), std::nullopt, std::nullopt, std::nullopt, QDate(2026, 3, 10)))
                              .isOk());
                  }},
        WriteCase{"TheLeaseRenewed", "tnt.lease_expiring", "[400]", 0, "msg/tnt.lease_expiring/con-1/400", "",
                  [](WriteSettlesTest& t) {
                      ASSERT_TRUE(awaitResult(t.contracts.renew(QStringLiteral("con-1"), QDate(2028, 1, 31), std::nullopt, QDate(2027, 2, 1))).isOk());
                  }},
        WriteCase{"TheLeaseMarkedExpired", "tnt.lease_expiring", "[400]", 0, "msg/tnt.lease_expiring/con-1/400", "",
                  [](WriteSettlesTest& t) {
                      // Its end went by with no run since; marking it expired ends the reminder.
                      t.moveTo(QDate(2027, 2, 1));
                      const auto expired = awaitResult(t.contracts.markExpired());
                      ASSERT_TRUE(expired.isOk());
                      ASSERT_EQ(expired.value(), 1);
                  }}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// A paid installment's reminder is settled as lapsed by the next run; should
// the receipt be voided, the run after finds the occasion and puts it back.
TEST_F(CommsDraftEngineTest, ADraftOfAPaidInstallmentLapsesAndWaitsAgainWhenItOwesAgain) {
    enable("tnt.rent_overdue");
    installment("late", kToday.addDays(-3));
    moveTo(kToday);
    EXPECT_EQ(evaluate(), 1);
    const QString key = QStringLiteral("msg/tnt.rent_overdue/late/0");
    const auto status = [&] { return text(QStringLiteral("SELECT status FROM message_outbox WHERE dedup_key = '%1'").arg(key)); };
    EXPECT_EQ(waitingKeys(), key);
    const struct {
        const char* what;
        std::int64_t paid;
        QString status;
        QString waiting;
    } steps[] = {
        {"paid", 115000, "lapsed", ""},
        {"the receipt voided", 0, "draft", key},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        execSql(*db, {QStringLiteral("UPDATE installments SET paid_amount_minor = %1 WHERE id = 'late'").arg(step.paid)});
        EXPECT_EQ(evaluate(), 0);
        EXPECT_EQ(status(), step.status);
        EXPECT_EQ(waitingKeys(), step.waiting);
    }
    EXPECT_EQ(drafts(), 1) << "one row, one key";
}

// At the large office a run is many slices, each one job that commits: the
// live queue hears of a run's commits together. With the hold telling only at
// a run's end, however slow the slices, its count runs once per run that
// wrote, not once per slice.
TEST_F(CommsDraftEngineTest, ARunOfManySlicesRerunsALiveCountOncePerRun) {
    const CommitNoticeHold::EveryForTests atRunsEnd(std::chrono::hours(1));
    enable("tnt.rent_overdue");
    for (int k = 0; k < 40; ++k) installment(QStringLiteral("late-%1").arg(k), kToday.addDays(-1 - k));
    engine.setSlices({.budget = std::chrono::hours(1), .maxCandidates = 1, .pageRows = 1});
    moveTo(kToday);
    settleLiveQueries(*db);
    int runs = 0;
    QObject::connect(queueCount.get(), &LiveQueryBase::changed, [&runs] { ++runs; });
    EXPECT_EQ(evaluate(), 40);
    settleLiveQueries(*db);
    EXPECT_EQ(queueCount->value().value_or(-1), 40);
    EXPECT_EQ(runs, 1) << "40 slices wrote in one run";
    // A week later each installment is a week later: 40 new drafts, the older copies set aside.
    moveTo(kToday.addDays(7));
    settleLiveQueries(*db);
    runs = 0;
    EXPECT_EQ(evaluate(), 40);
    settleLiveQueries(*db);
    EXPECT_EQ(queueCount->value().value_or(-1), 40);
    EXPECT_EQ(runs, 1) << "the next run, over 40 slices of writes, once";
}

// At the large office a run is many slices, each one job that commits: a job
// posted while the run goes runs between two of them and already sees the
// drafts of the first. The run drafts what one job drafted, each key once.
TEST_F(CommsDraftEngineTest, TheRunDraftsInSlicesAndLetsOtherJobsThrough) {
    enable("tnt.rent_upcoming", "[3,1]");
    enable("tnt.rent_due_today");
    enable("tnt.rent_overdue");
    enable("tnt.lease_expiring", "[400]");
    for (int d = -15; d <= 3; ++d) installment(QStringLiteral("i%1").arg(d + 100), kToday.addDays(d));
    engine.setSlices({.budget = std::chrono::hours(1), .maxCandidates = 2, .pageRows = 3});

    QFuture<int> run = engine.evaluate();
    QFuture<Result<std::int64_t>> between = db->run<std::int64_t>([](DbSession& s) -> Result<std::int64_t> {
        return std::get<std::int64_t>(s.select(QStringLiteral("SELECT count(*) FROM message_outbox")).at(0, 0));
    });
    const int created = awaitResult(run);
    ASSERT_TRUE(between.isFinished());
    EXPECT_EQ(between.result().value(), 2) << "it ran after the first slice, before the second";
    EXPECT_EQ(created, 15 + 1 + 4 + 1);
    EXPECT_EQ(drafts(), created);
    EXPECT_EQ(keys().count(QStringLiteral("msg/")), created);
    EXPECT_EQ(scalar("SELECT count(DISTINCT dedup_key) FROM message_outbox"), created);

    // Two runs in slices at once draft nothing twice; an engine may go before its run ends.
    execSql(*db, {"DELETE FROM message_outbox"});
    QFuture<int> first = engine.evaluate();
    QFuture<int> second = CommsDraftEngine(*db, *clock).evaluate();
    EXPECT_EQ(awaitResult(first) + awaitResult(second), created);
    EXPECT_EQ(drafts(), created);
}

namespace {

// What happens to an office's reminders, one step at a time.
enum class Do { Run, Clock, Edit, Pay, Void };
struct Step {
    Do what;
    int days = 0;     // Clock: to kToday + days
    QString key = {};  // Edit: the draft whose text the user keeps
};

struct WaitingAgainCase {
    const char* name;
    const char* rule;
    const char* leads;
    int dueIn;  // the installment's due date, or the lease's end, from kToday
    std::vector<Step> steps;
    QString waiting;  // the one draft that waits at the end
    bool edited;      // with the user's text
    friend void PrintTo(const WaitingAgainCase& c, std::ostream* os) { *os << c.name; }
};

class WaitingAgainTest : public CommsDraftEngineTest, public ::testing::WithParamInterface<WaitingAgainCase> {
protected:
    void pay() {
        ASSERT_TRUE(awaitResult(payments.recordPayment(Money(115000), QStringLiteral("con-1"), QStringLiteral("cash"), clock->today(),
                                                       std::nullopt))
                        .isOk());
    }
    void voidLast() {
        const QString id = text("SELECT id FROM payments WHERE voided_at IS NULL ORDER BY created_at DESC LIMIT 1");
        ASSERT_TRUE(awaitResult(payments.voidPayment(id, QStringLiteral("bounced"))).isOk());
    }
    // One copy of the rule and record waits, in the queue and in the rows.
    void expectWaiting(const WaitingAgainCase& c) {
        EXPECT_EQ(waitingKeys(), c.waiting);
        EXPECT_EQ(scalar("SELECT count(*) FROM message_outbox WHERE status = 'draft'"), 1);
        const QString body = text(QStringLiteral("SELECT rendered_body FROM message_outbox WHERE dedup_key = '%1'").arg(c.waiting));
        EXPECT_EQ(body == QStringLiteral("As I wrote it"), c.edited) << body.toStdString();
    }

    PaymentsRepository payments{*db};
};

}  // namespace

// A copy set aside (by a later copy, a payment, the day it was made for) waits
// again whenever its rule finds its occasion again: a void brings it back with
// the void itself, before any run of the engine, the user's text first.
TEST_P(WaitingAgainTest, ACopySetAsideWaitsAgainWhenItsOccasionHoldsAgain) {
    const WaitingAgainCase& c = GetParam();
    enable(c.rule, c.leads ? std::optional<QString>(c.leads) : std::nullopt);
    if (QLatin1String(c.rule) == draft_rule::kLeaseExpiring)
        writeCommsLease(*db, {.contractId = "ends", .tenantId = "t2", .endDate = iso(kToday.addDays(c.dueIn)), .ownerId = "own-2"});
    else
        installment("i", kToday.addDays(c.dueIn));
    moveTo(kToday);
    for (const Step& step : c.steps) {
        switch (step.what) {
        case Do::Run: evaluate(); break;
        case Do::Clock: moveTo(kToday.addDays(step.days)); break;
        case Do::Edit: {
            const QString id = text(QStringLiteral("SELECT id FROM message_outbox WHERE dedup_key = '%1'").arg(step.key));
            ASSERT_TRUE(awaitResult(repo.saveDraftText(id, QStringLiteral("As I wrote it"))).isOk()) << step.key.toStdString();
            break;
        }
        case Do::Pay: pay(); break;
        case Do::Void: {
            voidLast();
            SCOPED_TRACE("the void alone, no run of the engine");
            expectWaiting(c);
            break;
        }
        }
    }
    SCOPED_TRACE("after a run");
    evaluate();
    expectWaiting(c);
}

INSTANTIATE_TEST_SUITE_P(
    Drafts, WaitingAgainTest,
    ::testing::Values(
        // 45 days late: a start 5 days back drafts week 5 (made at an earlier
        // moment, it comes after week 6); a payment sets both aside.
        WaitingAgainCase{"SetAsideAfterTheClockWentBackThenAVoid", "tnt.rent_overdue", nullptr, -45,
                         {{Do::Run}, {Do::Clock, -5}, {Do::Run}, {Do::Clock, 0}, {Do::Run}, {Do::Pay}, {Do::Run}, {Do::Void}},
                         "msg/tnt.rent_overdue/i/6", false},
        WaitingAgainCase{"EditedAfterTheClockWentBackThenAVoid", "tnt.rent_overdue", nullptr, -45,
                         {{Do::Run}, {Do::Clock, -31}, {Do::Run}, {Do::Edit, 0, "msg/tnt.rent_overdue/i/6"}, {Do::Clock, 0}, {Do::Run},
                          {Do::Pay}, {Do::Run}, {Do::Void}},
                         "msg/tnt.rent_overdue/i/6", true},
        WaitingAgainCase{"EditedFollowUpAWeekAPaymentARunAVoid", "tnt.rent_overdue", nullptr, -1,
                         {{Do::Run}, {Do::Edit, 0, "msg/tnt.rent_overdue/i/0"}, {Do::Clock, 7}, {Do::Run}, {Do::Pay}, {Do::Run}, {Do::Void}},
                         "msg/tnt.rent_overdue/i/0", true},
        WaitingAgainCase{"APaidInstallmentsDraftComesBackWithTheVoid", "tnt.rent_overdue", nullptr, -3,
                         {{Do::Run}, {Do::Pay}, {Do::Run}, {Do::Void}}, "msg/tnt.rent_overdue/i/0", false},
        WaitingAgainCase{"RentLeadsThreeAndOneWithTheClockBack", "tnt.rent_upcoming", "[3, 1]", 3,
                         {{Do::Run}, {Do::Clock, 2}, {Do::Run}, {Do::Clock, 1}, {Do::Run}}, "msg/tnt.rent_upcoming/i/3", false},
        WaitingAgainCase{"LeaseLeadsThirtyAndSevenWithTheClockBack", "tnt.lease_expiring", "[30, 7]", 30,
                         {{Do::Run}, {Do::Clock, 23}, {Do::Run}, {Do::Clock, 10}, {Do::Run}}, "msg/tnt.lease_expiring/ends/30", false}),
    [](const ::testing::TestParamInfo<WaitingAgainCase>& info) { return std::string(info.param.name); });
