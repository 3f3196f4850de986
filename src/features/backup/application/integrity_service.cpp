/*
 * Counts nine kinds of inconsistency, remembers the outcome, and mends what can be derived from
 * other rows. A check runs on the service's own pool: one database job gathers the counts and
 * attachment lists, the blobs are decrypted outside that job, and a second job stores the outcome.
 * A repair first commits its mend, then rebuilds the search index if asked, then runs the same
 * check again. Counts, keys and repairable flags are matched by position alone, so their order
 * must agree.
 */
#include "features/backup/application/integrity_service.h"

#include "core/db/app_database.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "features/attachments/data/attachment_store.h"
#include "features/comms/data/comms_repository.h"
#include "features/notifications/data/kept_notices.h"
#include "features/search/data/search_index_audit.h"
#include "features/settings_branding/data/settings_keys.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>


namespace dv {
namespace {

// Reads the first column of the first row. No row, NULL or a value that is not an integer gives 0,
// which the callers report as nothing found.
std::int64_t scalarOf(DbSession& s, const QString& sql) {
    const SqlRows rows = s.select(sql);
    if (rows.empty()) return 0;
    const SqlValue& v = rows.at(0, 0);
    return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0;
}

// The allocations repair soft-deletes: payment missing, soft-deleted or voided,
// or installment missing or soft-deleted.
const QString kDanglingAllocation = QStringLiteral(
    "a.deleted_at IS NULL AND ("
    "NOT EXISTS (SELECT 1 FROM payments p WHERE p.id = a.payment_id AND p.deleted_at IS NULL AND p.voided_at IS NULL) OR "
    "NOT EXISTS (SELECT 1 FROM installments i WHERE i.id = a.installment_id AND i.deleted_at IS NULL))");

// What an installment's paid total should be.
const QString kPaidSum = QStringLiteral(
    "(SELECT COALESCE(SUM(a.amount_minor), 0) FROM payment_allocations a JOIN payments p ON p.id = a.payment_id "
    "WHERE a.installment_id = installments.id AND a.deleted_at IS NULL AND p.voided_at IS NULL)");

// A sound database answers with the single row "ok"; otherwise SQLite sends a row per problem, and
// the row count is the result. A query that throws counts as 1 instead of failing the whole check.
std::int64_t databaseIntegrity(DbSession& s) {
    try {
        const SqlRows rows = s.connection().queryUncached(QStringLiteral("PRAGMA quick_check"));
        if (rows.empty()) return 0;
        const SqlValue& first = rows.at(0, 0);
        const QString text = std::holds_alternative<QString>(first) ? std::get<QString>(first) : QString();
        return text == QStringLiteral("ok") ? 0 : static_cast<std::int64_t>(rows.size());
    } catch (const std::exception&) {
        return 1;
    }
}

// A block's gap is the span of its numbers less its rows: 3, 4 and 7 give (7 - 3 + 1) - 3 = 2.
// RCP-2024-0007 would split into block RCP-2024- and number 7. Soft-deleted and voided payments
// are included, since they still hold their number.
std::int64_t receiptSequenceGaps(DbSession& s) {
    return scalarOf(s, QStringLiteral(
        "SELECT COALESCE(SUM(gap), 0) FROM ("
        "SELECT (MAX(n) - MIN(n) + 1) - COUNT(*) AS gap FROM ("
        "SELECT substr(receipt_no, 1, 9) AS block, CAST(substr(receipt_no, 10) AS INTEGER) AS n "
        "FROM payments WHERE receipt_no LIKE 'RCP-%') GROUP BY block)"));
}

// Allocations may use up a payment but not exceed it: for an amount of 100, live shares of 60 and
// 40 pass, 60 and 41 count.
std::int64_t overAllocatedPayments(DbSession& s) {
    return scalarOf(s, QStringLiteral(
        "SELECT count(*) FROM payments p WHERE p.deleted_at IS NULL AND "
        "(SELECT COALESCE(SUM(a.amount_minor), 0) FROM payment_allocations a "
        "WHERE a.payment_id = p.id AND a.deleted_at IS NULL) > p.amount_minor"));
}

std::int64_t orphanAllocations(DbSession& s) {
    return scalarOf(s, QStringLiteral("SELECT count(*) FROM payment_allocations a WHERE ") + kDanglingAllocation);
}

// The sum refers to installments.id by table name, so the table must stay without an alias. A
// stored total of 500 beside live allocations of 300 and 100 is one drifted row.
std::int64_t paidCacheDrift(DbSession& s) {
    return scalarOf(s, QStringLiteral("SELECT count(*) FROM installments WHERE deleted_at IS NULL AND paid_amount_minor <> ") +
                           kPaidSum);
}

std::int64_t ownerlessProperties(DbSession& s) {
    return scalarOf(s, QStringLiteral(
        "SELECT count(*) FROM properties pr WHERE pr.deleted_at IS NULL AND "
        "NOT EXISTS (SELECT 1 FROM owners o WHERE o.id = pr.owner_id AND o.deleted_at IS NULL)"));
}

// A content hash that is no hash counts as missing: no path is built from it.
// The missing rows' file names go to `missing`; the address and name of the
// rows whose file is there go to `present`, one per row.
void orphanAttachmentRows(DbSession& s, const QString& supportFolder, QStringList& missing,
                          QList<std::pair<QString, QString>>& present) {
    const SqlRows rows = s.select(QStringLiteral(
        "SELECT file_sha256, original_name FROM attachments WHERE deleted_at IS NULL ORDER BY original_name, id"));
    if (rows.empty() || supportFolder.isEmpty()) return;
    static const QRegularExpression kHash(QStringLiteral("^[0-9a-f]{64}$"));
    const auto text = [](const SqlValue& v) { return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString(); };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString sha = text(rows.at(i, 0));
        const QString name = text(rows.at(i, 1));
        if (!kHash.match(sha).hasMatch()) {
            missing << name;
            continue;
        }
        const QString file = AttachmentStore::blobPath(supportFolder + QStringLiteral("/attachments"), sha);
        if (QFileInfo(file).isFile())
            present.append({sha, name});
        else
            missing << name;
    }
}

// Compared by content, so that an old name or a missed change shows too.
std::int64_t staleSearchIndex(DbSession& s) {
    try {
        return staleSearchDocuments(s);
    } catch (const std::exception&) {
        return 0;  // an index the engine cannot read is rebuilt by its own start
    }
}

}  // namespace

// checkNow() fills its counts in this order and addresses positions 6 and 7 directly, so a key
// added or moved here needs the same change there.
const QStringList IntegrityService::kCheckKeys = {
    QStringLiteral("databaseIntegrity"),    QStringLiteral("receiptSequenceGaps"),
    QStringLiteral("overAllocatedPayments"), QStringLiteral("orphanAllocations"),
    QStringLiteral("paidCacheDrift"),       QStringLiteral("ownerlessProperties"),
    QStringLiteral("orphanAttachmentRows"), QStringLiteral("unreadableAttachmentFiles"),
    QStringLiteral("staleSearchIndex")};

QFuture<Result<IntegrityReport>> IntegrityService::check() const {
    return QtConcurrent::run(&pool_, [this] { return checkNow(); });
}

// The database's counts in one job; then, off the worker, each present blob is
// decrypted (a file that does not is damaged); then the run is remembered.
Result<IntegrityReport> IntegrityService::checkNow() const {
    struct Counts {
        std::vector<std::int64_t> counts;
        QStringList missing;
        QList<std::pair<QString, QString>> present;
    };
    const QString support = folders_.applicationSupport();
    const Result<Counts> gathered = db_.run<Counts>([support](DbSession& s) -> Result<Counts> {
        Counts c;
        c.counts = {databaseIntegrity(s), receiptSequenceGaps(s), overAllocatedPayments(s),
                    orphanAllocations(s), paidCacheDrift(s),      ownerlessProperties(s)};
        orphanAttachmentRows(s, support, c.missing, c.present);
        c.counts.push_back(c.missing.size());
        // Holds position 7, so that the search count lands at 8, the place of its key.
        c.counts.push_back(0);  // unreadable files: counted below
        c.counts.push_back(staleSearchIndex(s));
        return c;
    }).result();
    if (gathered.isErr()) return gathered.failure();
    std::vector<std::int64_t> counts = gathered.value().counts;
    const QStringList unreadable = unreadableFiles(gathered.value().present);
    counts[7] = unreadable.size();

    const bool repairable[] = {false, false, false, true, true, false, false, false, true};
    IntegrityReport report;
    for (int i = 0; i < kCheckKeys.size(); ++i) report.issues.push_back({kCheckKeys[i], counts[i], repairable[i]});
    report.issues[6].names = gathered.value().missing;
    report.issues[7].names = unreadable;
    report.checkedAt = clock_.now();

    const Clock* clock = &clock_;
    const bool ok = report.ok();
    // Both settings go in one transaction, so a stored time never stands beside the verdict of
    // another run.
    const VoidResult remembered = db_.run<Unit>([clock, ok](DbSession& s) -> VoidResult {
        const QString remember = QStringLiteral(
            "INSERT INTO app_settings(key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        s.transaction([&] {
            s.execute(remember, {settings_keys::kLastHealthCheckAt, QString::number(clock->nowMs())});
            s.execute(remember, {settings_keys::kLastHealthOk, ok ? QStringLiteral("1") : QStringLiteral("0")});
        });
        return Unit{};
    }).result();
    if (remembered.isErr()) return remembered.failure();
    return report;
}

// Rows whose blob is there but does not decrypt to its content. Blobs never
// change once written, so one that read well keeps its verdict for the run
// while its length and time stay the same.
QStringList IntegrityService::unreadableFiles(const QList<std::pair<QString, QString>>& present) const {
    if (!attachments_) return {};
    QStringList unreadable;
    // Rows can share one content. It is judged once per run, but each row's name is listed: three
    // rows on one damaged blob cost one decryption and give three names.
    QHash<QString, bool> seen;
    for (const auto& [hex, name] : present) {
        auto found = seen.constFind(hex);
        if (found == seen.constEnd()) {
            const QFileInfo fi(attachments_->fileFor(hex));
            // Taken before the blob is read, so a file whose length or time changes during the
            // read is read again at the next check. A 2048-byte file gives something like "2048
            // 1700000000000".
            const QString stamp = QString::number(fi.size()) + QLatin1Char(' ') + QString::number(fi.lastModified().toMSecsSinceEpoch());
            bool readable = false;
            {
                const QMutexLocker lock(&readableLock_);
                readable = readable_.value(hex) == stamp;
            }
            // Only good verdicts are kept. A blob that failed is tried again by the next check, so
            // a file put right since then is noticed.
            if (!readable && attachments_->isReadable(hex)) {
                readable = true;
                const QMutexLocker lock(&readableLock_);
                readable_.insert(hex, stamp);
            }
            found = seen.insert(hex, readable);
        }
        if (!*found) unreadable << name;
    }
    return unreadable;
}

QFuture<Result<IntegrityReport>> IntegrityService::repair(Rebuild rebuildSearchIndex) const {
    const Clock* clock = &clock_;
    QFuture<VoidResult> mended = db_.transaction<Unit>([clock](DbSession& s) -> VoidResult {
        const std::int64_t now = clock->nowMs();
        // This must come before the totals: the paid sum does not look at a payment's deleted_at,
        // so an allocation of a soft-deleted payment leaves the sum only once it is deleted
        // itself. With 300 live and 200 dangling this way, the next statement then writes 300.
        s.execute(QStringLiteral("UPDATE payment_allocations AS a SET deleted_at = ?1, updated_at = ?1 WHERE ") +
                      kDanglingAllocation,
                  {now});
        // Only rows that differ are updated, and RETURNING hands back their ids for the steps
        // below. Despite the name, a total can also rise.
        const SqlRows lowered = s.select(QStringLiteral("UPDATE installments SET paid_amount_minor = ") + kPaidSum +
                                         QStringLiteral(" WHERE deleted_at IS NULL AND paid_amount_minor <> ") + kPaidSum +
                                         QStringLiteral(" RETURNING id"));
        // What owes again after the mend has its kept notices told again.
        QStringList ids;
        for (std::size_t i = 0; i < lowered.size(); ++i) ids << std::get<QString>(lowered.at(i, 0));
        kept_notices::showAgainOf(s, ids);
        // And their reminders wait again with this commit.
        for (const QString& id : ids) CommsRepository::settleDraftsInTransaction(s, QStringLiteral("installments"), id);
        // Written inside the transaction, so the entry commits together with the mend. It is
        // written even when nothing needed mending.
        s.journal(QStringLiteral("integrity"), QStringLiteral("system"), QStringLiteral("U"), std::nullopt,
                  QStringLiteral("integrity_repaired"));
        return Unit{};
    });
    return QtConcurrent::run(&pool_, [this, mended, rebuildSearchIndex]() mutable -> Result<IntegrityReport> {
        const VoidResult first = mended.result();
        if (first.isErr()) return first.failure();
        // A failed rebuild ends here with the mend already committed; the caller gets the failure
        // instead of a report.
        if (rebuildSearchIndex) {
            const VoidResult rebuilt = rebuildSearchIndex().result();
            if (rebuilt.isErr()) return rebuilt.failure();
        }
        // Called directly rather than through check(), since this task already occupies a pool
        // thread and would have to wait for another.
        return checkNow();
    });
}

}  // namespace dv
