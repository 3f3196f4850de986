#include "features/notifications/data/notifications_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/table_support.h"
#include "core/time/clock.h"

namespace dv {
namespace {

const QString kTable = QStringLiteral("notifications");
// ?1 is the cut-off.
const QString kVisible = QStringLiteral("dismissed_at IS NULL AND (snoozed_until IS NULL OR snoozed_until < ?1)");

}  // namespace

std::unique_ptr<LiveQuery<std::vector<Notification>>> NotificationsRepository::watchActive() const {
    using Rows = std::vector<Notification>;
    const qint64 cutOff = clock_.nowMs();
    const AppDatabaseTables* t = &db_.tables();
    return db_.watch<Rows>({kTable}, [t, cutOff](DbSession& s) -> Result<Rows> {
        const SqlRows rows = s.select(
            QStringLiteral("SELECT * FROM notifications WHERE ") + kVisible + QStringLiteral(" ORDER BY created_at DESC LIMIT 100"),
            {cutOff});
        Rows out;
        out.reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(t->notifications().map(rows.row(i)));
        return out;
    });
}

std::unique_ptr<LiveQuery<std::int64_t>> NotificationsRepository::watchUnreadCount() const {
    // The bell lives for the run: a new day moves the cut-off, so what was
    // snoozed until then is counted again.
    return db_.watchDated<std::int64_t>({kTable}, [clock = &clock_](QDate) -> LiveQuery<std::int64_t>::Query {
        return [cutOff = clock->nowMs()](DbSession& s) -> Result<std::int64_t> {
            const SqlRows rows = s.select(
                QStringLiteral("SELECT COUNT(id) AS n FROM notifications WHERE read_at IS NULL AND ") + kVisible, {cutOff});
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
