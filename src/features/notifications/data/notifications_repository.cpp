#include "features/notifications/data/notifications_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/table_support.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/notifications/domain/reminder_leads.h"

namespace dv {
namespace {

const QString kTable = QStringLiteral("notifications");

// Whether a row's finding still holds: an installment still owed, a contract
// still in the state it was told in, a document still live and expiring by
// ?2, a ticket still open on the scheduled day of its key, no backup made
// since. A row no longer true neither shows nor counts; it keeps its key, so
// the engine never tells it again, and shows again should it come true again.
const QString kStillHolds = QStringLiteral(
    "CASE rule_key "
    "WHEN 'rent_upcoming' THEN %1 WHEN 'rent_overdue' THEN %1 "
    "WHEN 'contract_expiring' THEN %2 "
    "WHEN 'contract_expired' THEN %3 "
    "WHEN 'document_expiry' THEN EXISTS (SELECT 1 FROM attachments a WHERE a.id = notifications.entity_id "
    "AND a.deleted_at IS NULL AND a.expiry_date IS NOT NULL AND a.expiry_date <= ?2) "
    "WHEN 'maintenance_due' THEN EXISTS (SELECT 1 FROM maintenance_tickets t WHERE t.id = notifications.entity_id "
    "AND t.deleted_at IS NULL AND t.closed_at IS NULL "
    "AND notifications.dedup_key = 'maintenance_due/' || t.id || '/' || t.scheduled_on) "
    "WHEN 'backup_stale' THEN NOT EXISTS (SELECT 1 FROM app_settings WHERE key = 'last_backup_at' "
    "AND CAST(value AS INTEGER) >= notifications.created_at) "
    "ELSE 1 END")
    .arg(QStringLiteral("EXISTS (SELECT 1 FROM installments i WHERE i.id = notifications.entity_id AND i.deleted_at IS NULL "
                        "AND i.cancelled_at IS NULL AND i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor)"),
         QStringLiteral("EXISTS (SELECT 1 FROM contracts c WHERE c.id = notifications.entity_id AND c.deleted_at IS NULL "
                        "AND c.status = 'active')"),
         QStringLiteral("EXISTS (SELECT 1 FROM contracts c WHERE c.id = notifications.entity_id AND c.deleted_at IS NULL "
                        "AND c.status = 'expired')"));

// ?1 is the cut-off, ?2 the last expiry day a document reminder counts.
const QString kVisible =
    QStringLiteral("dismissed_at IS NULL AND (snoozed_until IS NULL OR snoozed_until < ?1) AND ") + kStillHolds;

// The tables whose rows decide whether a finding holds.
const QSet<QString> kReads = {kTable,
                              QStringLiteral("installments"),
                              QStringLiteral("contracts"),
                              QStringLiteral("attachments"),
                              QStringLiteral("maintenance_tickets"),
                              QStringLiteral("app_settings"),
                              QStringLiteral("reminder_rules")};

// The day up to which a document's expiry is told on `today`: the rule's
// first lead, as the engine takes it.
QString documentHorizon(DbSession& s, QDate today) {
    const std::vector<int> fallback = {30};
    const SqlRows rule = s.select(QStringLiteral("SELECT lead_days FROM reminder_rules "
                                                 "WHERE rule_key = 'document_expiry' AND deleted_at IS NULL"));
    std::vector<int> leads = fallback;
    if (!rule.empty())
        if (const auto text = readText(rule.row(0).value(QStringLiteral("lead_days")))) leads = parseReminderLeads(*text, fallback);
    return formatIsoDate(today.addDays(leads.empty() ? fallback.front() : leads.front()));
}

}  // namespace

std::unique_ptr<LiveQuery<std::vector<Notification>>> NotificationsRepository::watchActive() const {
    using Rows = std::vector<Notification>;
    const qint64 cutOff = clock_.nowMs();
    const AppDatabaseTables* t = &db_.tables();
    return db_.watchDated<Rows>(kReads, [t, cutOff](QDate today) -> LiveQuery<Rows>::Query {
        return [t, cutOff, today](DbSession& s) -> Result<Rows> {
            const SqlRows rows = s.select(QStringLiteral("SELECT * FROM notifications WHERE ") + kVisible +
                                              QStringLiteral(" ORDER BY created_at DESC LIMIT 100"),
                                          {cutOff, documentHorizon(s, today)});
            Rows out;
            out.reserve(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(t->notifications().map(rows.row(i)));
            return out;
        };
    });
}

std::unique_ptr<LiveQuery<std::int64_t>> NotificationsRepository::watchUnreadCount() const {
    // The bell lives for the run: a new day moves the cut-off, so what was
    // snoozed until then is counted again.
    return db_.watchDated<std::int64_t>(kReads, [clock = &clock_](QDate today) -> LiveQuery<std::int64_t>::Query {
        return [cutOff = clock->nowMs(), today](DbSession& s) -> Result<std::int64_t> {
            const SqlRows rows = s.select(QStringLiteral("SELECT COUNT(id) AS n FROM notifications WHERE read_at IS NULL AND ") +
                                              kVisible,
                                          {cutOff, documentHorizon(s, today)});
            return rows.empty() ? 0 : readInteger(rows.row(0).value(QStringLiteral("n"))).value_or(0);
        };
    });
}

QFuture<VoidResult> NotificationsRepository::update(const QString& set, const QString& where,
                                                    std::vector<SqlValue> binds) const {
    const QString sql = QStringLiteral("UPDATE notifications SET ") + set + QStringLiteral(" WHERE ") + where;
    // A write made inside a transaction is what wakes the live queries.
    return db_.transaction<Unit>([sql, binds](DbSession& s) -> VoidResult {
        s.execute(sql, binds);
        return okVoid();
    });
}

QFuture<VoidResult> NotificationsRepository::markRead(const QString& id) const {
    return update(QStringLiteral("read_at = ?1"), QStringLiteral("id = ?2 AND read_at IS NULL"), {clock_.nowMs(), id});
}

QFuture<VoidResult> NotificationsRepository::markAllRead() const {
    return update(QStringLiteral("read_at = ?1"), QStringLiteral("read_at IS NULL"), {clock_.nowMs()});
}

QFuture<VoidResult> NotificationsRepository::dismiss(const QString& id) const {
    return update(QStringLiteral("dismissed_at = ?1"), QStringLiteral("id = ?2"), {clock_.nowMs(), id});
}

QFuture<VoidResult> NotificationsRepository::snooze(const QString& id) const {
    const qint64 now = clock_.nowMs();
    return update(QStringLiteral("snoozed_until = ?1, read_at = ?2"), QStringLiteral("id = ?3"), {now + kSnoozeMs, now, id});
}

QFuture<Result<std::optional<RecordRef>>> NotificationsRepository::attachmentOwner(const QString& attachmentId) const {
    using Owner = std::optional<RecordRef>;
    return db_.run<Owner>([attachmentId](DbSession& s) -> Result<Owner> {
        const SqlRows rows = s.select(QStringLiteral("SELECT entity_table, entity_id FROM attachments "
                                                     "WHERE id = ?1 AND deleted_at IS NULL"),
                                      {attachmentId});
        if (rows.empty()) return Owner{};
        const SqlRow r = rows.row(0);
        return Owner{RecordRef{readText(r.value(QStringLiteral("entity_table"))).value_or(QString()),
                               readText(r.value(QStringLiteral("entity_id"))).value_or(QString())}};
    });
}

}  // namespace dv
