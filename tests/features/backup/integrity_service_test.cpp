/*
 * Plants damage in a fixture's database and files, then compares the counts the integrity service
 * reports with the number of rows damaged. A check reads the office's data and records its time
 * and result in app_settings; a repair changes rows and reports what remains afterwards. Each
 * test, and each case of the receipt table, builds its own fixture, so the counts come only from
 * the rows written there. Expected times come from the fixture's clock.
 */
#include "backup_test_fixture.h"

#include "features/backup/application/integrity_service.h"
#include "features/search/data/search_service.h"

#include <QFile>

#include <gtest/gtest.h>

namespace dv::test {
namespace {

// The base is built before the member, so db, folders and clock exist when the service receives
// them, and the service is destroyed before they are.
struct IntegrityFixture : BackupFixture {
    IntegrityFixture() : integrity(*db, folders, *clock) {}
    // A failed check fails the test but hands back a default report, so the caller runs on without
    // reading the value of an error.
    IntegrityReport check() {
        const Result<IntegrityReport> r = awaitResult(integrity.check());
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : IntegrityReport{};
    }
    // The counts returned are those left after the repair. With no rebuild given, a stale search
    // index stays stale.
    IntegrityReport repair(IntegrityService::Rebuild rebuild = {}) {
        const Result<IntegrityReport> r = awaitResult(integrity.repair(std::move(rebuild)));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : IntegrityReport{};
    }
    IntegrityService integrity;
};

// 2 + 62 = 64 lower-case hex digits, the form of a content hash; its first two, "ab", name the
// folder its file lies in.
const QString kSha = QStringLiteral("ab") + QString(62, QLatin1Char('c'));

TEST(IntegrityService, AnEmptyDatabaseIsCleanAndTheRunIsRemembered) {
    IntegrityFixture f;
    const IntegrityReport report = f.check();
    // Stops here on another size, because the fixed positions read below would run past the end.
    ASSERT_EQ(report.issues.size(), 9u);
    EXPECT_EQ(report.issues[0].key, QStringLiteral("databaseIntegrity"));
    EXPECT_EQ(report.issues[7].key, QStringLiteral("unreadableAttachmentFiles"));
    EXPECT_EQ(report.issues[8].key, QStringLiteral("staleSearchIndex"));
    for (const auto& issue : report.issues) EXPECT_EQ(issue.count, 0) << issue.key.toStdString();
    EXPECT_TRUE(report.ok());
    EXPECT_EQ(report.checkedAt, f.clock->now());
    EXPECT_EQ(f.text(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_health_ok'")), QStringLiteral("1"));
    EXPECT_EQ(f.text(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_health_check_at'")),
              QString::number(f.clock->nowMs()));
}

// Numbers are compared within one year, from the lowest present and not from 1: a lone 000007
// leaves no gap. The expected values fit highest - lowest + 1 - rows: 1, 2 and 5 give 5 - 1 + 1 -
// 3 = 2, and 1 twice gives 1 - 1 + 1 - 2 = -1.
TEST(IntegrityService, ReceiptGapsCountPerYearBlock) {
    const struct Case {
        const char* name;
        QStringList receipts;
        QStringList voidedOrDeleted;  // SQL run after the payments
        std::int64_t gaps;
    } cases[] = {
        {"one block with two missing", {"RCP-2026-000001", "RCP-2026-000002", "RCP-2026-000005"}, {}, 2},
        {"two blocks", {"RCP-2025-000007", "RCP-2026-000001"}, {}, 0},
        {"voided and deleted still fill", {"RCP-2026-000001", "RCP-2026-000002", "RCP-2026-000003"},
         {"UPDATE payments SET voided_at = 5 WHERE receipt_no = 'RCP-2026-000002'", "UPDATE payments SET deleted_at = 5 WHERE receipt_no = 'RCP-2026-000003'"}, 0},
        {"a duplicate goes below zero", {"RCP-2026-000001", "RCP-2026-000001"}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntegrityFixture f;
        const LeaseRows lease = writeLease(*f.db, 1);
        int n = 0;
        // The payment ids stay distinct even where a case repeats a receipt number.
        for (const QString& r : c.receipts) addPayment(*f.db, lease, QStringLiteral("pay-%1").arg(++n), r, 100);
        if (!c.voidedOrDeleted.isEmpty()) execSql(*f.db, c.voidedOrDeleted);
        const IntegrityReport report = f.check();
        EXPECT_EQ(report.count(QStringLiteral("receiptSequenceGaps")), c.gaps);
        // A count below zero also makes the report not ok, though nothing in it can be repaired or
        // is critical.
        if (c.gaps < 0) {
            EXPECT_FALSE(report.ok());
            EXPECT_FALSE(report.hasRepairable());
            EXPECT_FALSE(report.hasCritical());
        }
    }
}

TEST(IntegrityService, OneRepairClearsOrphanAllocationsAndPaidDriftButNotOverAllocation) {
    IntegrityFixture f;
    const LeaseRows lease = writeLease(*f.db, 2);
    // 6000 + 5000 = 11000 allocated from a payment of 10000: the one over-allocation, which the
    // repair must leave for a person to settle.
    addPayment(*f.db, lease, QStringLiteral("pay-1"), QStringLiteral("RCP-2026-000001"), 10000,
               {{QStringLiteral("inst-1"), 6000}, {QStringLiteral("inst-2"), 5000}});
    addPayment(*f.db, lease, QStringLiteral("pay-2"), QStringLiteral("RCP-2026-000002"), 4000,
               {{QStringLiteral("inst-1"), 2000}, {QStringLiteral("inst-2"), 2000}});
    // Voided without removing its allocations.
    execSql(*f.db, {QStringLiteral("UPDATE payments SET voided_at = 7 WHERE id = 'pay-2'")});

    const IntegrityReport before = f.check();
    EXPECT_EQ(before.count(QStringLiteral("overAllocatedPayments")), 1);
    EXPECT_EQ(before.count(QStringLiteral("orphanAllocations")), 2);
    // Both installments still count 2000 from the voided pay-2, so both drift; without it inst-1
    // comes to 6000.
    EXPECT_EQ(before.count(QStringLiteral("paidCacheDrift")), 2);
    EXPECT_TRUE(before.hasRepairable());
    EXPECT_TRUE(before.hasCritical());
    EXPECT_EQ(f.text(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_health_ok'")), QStringLiteral("0"));

    const IntegrityReport after = f.repair();
    EXPECT_EQ(after.count(QStringLiteral("orphanAllocations")), 0);
    EXPECT_EQ(after.count(QStringLiteral("paidCacheDrift")), 0);
    EXPECT_EQ(after.count(QStringLiteral("overAllocatedPayments")), 1);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT paid_amount_minor FROM installments WHERE id = 'inst-1'")), 6000);
    // The repair marks the two allocations deleted at the clock's time and keeps their rows.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM payment_allocations WHERE deleted_at = updated_at AND deleted_at = ")
                       + QString::number(f.clock->nowMs())), 2);
    EXPECT_EQ(f.text(QStringLiteral("SELECT entity_id || '|' || entity_table || '|' || op FROM change_log "
                                    "WHERE summary_key = 'integrity_repaired'")),
              QStringLiteral("integrity|system|U"));
}

TEST(IntegrityService, AFailureInsideTheRepairChangesNothing) {
    IntegrityFixture f;
    const LeaseRows lease = writeLease(*f.db, 1);
    addPayment(*f.db, lease, QStringLiteral("pay-1"), QStringLiteral("RCP-2026-000001"), 10000, {{QStringLiteral("inst-1"), 10000}});
    // The trigger aborts only the repair's own log row, so the failure strikes inside the repair
    // while other log writes pass.
    execSql(*f.db, {QStringLiteral("UPDATE payments SET voided_at = 7 WHERE id = 'pay-1'"),
                    QStringLiteral("CREATE TRIGGER fail_repair BEFORE INSERT ON change_log WHEN NEW.summary_key = 'integrity_repaired' "
                                   "BEGIN SELECT RAISE(ABORT, 'injected'); END")});
    const Result<IntegrityReport> r = awaitResult(f.integrity.repair());
    EXPECT_TRUE(r.isErr());
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM payment_allocations WHERE deleted_at IS NULL")), 1);
    // Still the amount from before the repair, although its only payment is voided: the
    // recalculation was undone together with the deletion of the allocation.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT paid_amount_minor FROM installments WHERE id = 'inst-1'")), 10000);
    const IntegrityReport report = f.check();
    EXPECT_EQ(report.count(QStringLiteral("orphanAllocations")), 1);
    EXPECT_EQ(report.count(QStringLiteral("paidCacheDrift")), 1);
}

TEST(IntegrityService, OwnerlessPropertiesAndMissingAttachmentContent) {
    IntegrityFixture f;
    const LeaseRows lease = writeLease(*f.db, 1);
    EXPECT_EQ(f.check().count(QStringLiteral("orphanAttachmentRows")), 0);  // no rows, no attachments folder
    execSql(*f.db, {QStringLiteral("UPDATE owners SET deleted_at = 3")});
    addAttachment(*f.db, lease, QStringLiteral("att-1"), kSha);
    addAttachment(*f.db, lease, QStringLiteral("att-2"), kSha);
    // A stored value that is no hash counts as a row without content.
    addAttachment(*f.db, lease, QStringLiteral("att-3"), QStringLiteral("../../../etc/passwd"));
    addAttachment(*f.db, lease, QStringLiteral("att-4"), kSha.toUpper());
    IntegrityReport report = f.check();
    EXPECT_EQ(report.count(QStringLiteral("ownerlessProperties")), 1);
    EXPECT_EQ(report.count(QStringLiteral("orphanAttachmentRows")), 4);

    const QString folder = f.folders.applicationSupport() + QStringLiteral("/attachments/ab");
    QDir().mkpath(folder);
    // An empty file is enough, since this count asks only whether the content is there. It serves
    // att-1 and att-2, which share the hash.
    QFile content(folder + QLatin1Char('/') + kSha);
    ASSERT_TRUE(content.open(QIODevice::WriteOnly));
    content.close();
    execSql(*f.db, {QStringLiteral("UPDATE attachments SET deleted_at = 9 WHERE id = 'att-3'")});
    EXPECT_EQ(f.check().count(QStringLiteral("orphanAttachmentRows")), 1);  // the upper-case hash
}

TEST(IntegrityService, SearchIndexComparedByContentAndTheRebuild) {
    IntegrityFixture f;
    const LeaseRows lease = writeLease(*f.db, 1);
    addUnits(*f.db, lease, 3, 1);
    EXPECT_EQ(f.check().count(QStringLiteral("staleSearchIndex")), 0);  // no index table
    SearchService search(*f.db);
    ASSERT_TRUE(awaitResult(search.start()).isOk());
    EXPECT_EQ(f.check().count(QStringLiteral("staleSearchIndex")), 0);
    createSearchIndex(*f.db, {"extra"});  // a row that stands for no record
    EXPECT_EQ(f.check().count(QStringLiteral("staleSearchIndex")), 1);
    // Without a rebuild function the repair runs but leaves the extra row counted.
    EXPECT_EQ(f.repair().count(QStringLiteral("staleSearchIndex")), 1);

    // The rebuild finishes before the counts are taken, so the report already shows the new index.
    const IntegrityReport rebuilt = f.repair([&search] { return search.rebuildAll(); });
    EXPECT_EQ(rebuilt.count(QStringLiteral("staleSearchIndex")), 0);
}

}  // namespace
}  // namespace dv::test
