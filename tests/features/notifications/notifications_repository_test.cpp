#include "features/notifications/data/notifications_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/fixtures/notification_fixtures.h"
#include "support/live_query_waits.h"

#include <gtest/gtest.h>

#include <algorithm>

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

    AppDbFixture f;
    NotificationsRepository repo{*f.db, *f.clock};
};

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

TEST_F(NotificationsRepositoryTest, ALiveListKeepsItsCutOff) {
    addNotification(*f.db, {.id = "s", .snoozedUntil = now() + kDay});
    auto active = repo.watchActive();
    EXPECT_TRUE(settled(*active).empty());
    f.clock->advanceMs(2 * kDay);
    addNotification(*f.db, {.id = "new"});
    ASSERT_EQ(settled(*active).size(), 1u) << "the old cut-off still hides the snoozed row";
    auto reopened = repo.watchActive();
    EXPECT_EQ(settled(*reopened).size(), 2u);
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
