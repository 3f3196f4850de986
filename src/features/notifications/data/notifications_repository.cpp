#include "features/notifications/data/notifications_repository.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/table_support.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "core/time/date_source.h"
#include "features/contracts/data/installment_sql.h"
#include "features/notifications/data/reminder_sql.h"
#include "features/notifications/domain/notification_retelling.h"
#include "features/notifications/domain/reminder_leads.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <limits>
#include <functional>
#include <map>

namespace dv {
namespace {

const QString kTable = QStringLiteral("notifications");
constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Whether the finding of row %1 holds today (?3): an installment still owed
// and still coming due by ?4 or past due, a contract still active and ending
// within the lead of its key or still expired, a document still live and
// expiring by ?2, a ticket still open and due on the scheduled day of its key,
// no backup since ?5 (now less the rule's lead). Judged against today, so a
// clock set back takes back what a later day found. A row no longer true
// neither shows nor counts; it keeps its key, so the engine never tells it
// again, and shows again should it come true again.
QString stillHolds(const QString& n) {
    return QStringLiteral(
               "CASE %1.rule_key "
               "WHEN 'rent_upcoming' THEN %2 AND i.due_date >= ?3 AND i.due_date <= ?4) "
               "WHEN 'rent_overdue' THEN %2 AND i.due_date < ?3) "
               "WHEN 'contract_expiring' THEN EXISTS (SELECT 1 FROM %3 AND c.end_date >= ?3 "
               "AND c.end_date <= date(?3, '+' || CAST(substr(%1.dedup_key, length('contract_expiring/' || c.id || '/') + 1) AS INTEGER) || ' days')) "
               "WHEN 'contract_expired' THEN EXISTS (SELECT 1 FROM contracts c INDEXED BY idx_perf_contracts_expired_id "
               "WHERE c.id = %1.entity_id AND c.deleted_at IS NULL AND c.status = 'expired') "
               "WHEN 'document_expiry' THEN EXISTS (SELECT 1 FROM attachments a WHERE a.id = %1.entity_id "
               "AND a.deleted_at IS NULL AND a.expiry_date IS NOT NULL AND a.expiry_date <= ?2) "
               "WHEN 'maintenance_due' THEN EXISTS (SELECT 1 FROM maintenance_tickets t WHERE t.id = %1.entity_id "
               "AND t.deleted_at IS NULL AND t.closed_at IS NULL AND t.scheduled_on <= ?3 "
               "AND %1.dedup_key = 'maintenance_due/' || t.id || '/' || t.scheduled_on) "
               "WHEN 'backup_stale' THEN NOT EXISTS (SELECT 1 FROM app_settings WHERE key = 'last_backup_at' "
               "AND CAST(value AS INTEGER) > ?5) "
               "ELSE 1 END")
        .arg(n,
             QStringLiteral("EXISTS (SELECT 1 FROM ") + owingInstallmentByIdSql(QStringLiteral("i"), n + QStringLiteral(".entity_id")),
             runningContractByIdSql(QStringLiteral("c"), n + QStringLiteral(".entity_id")));
}

// Whether row "n" shows: not kept for a void (its installment paid), still
// true, neither dismissed nor snoozed past the cut-off ?1, and of the rows
// still true of its rule and record (an installment overdue for weeks has a
// row per week; a contract one per lead; the backup one per week of a month)
// the last one told. Rows of one evaluation share their time: there the one
// not folded away speaks. A rule the store knows nothing of keeps every row,
// and so does one whose key is its record alone (an upcoming due day, an
// expired lease, a document), whose record has no other row: the key is
// unique. Asked per row, newest first, so a window stops at its last row
// (idx_perf_notifications_repeated, idx_perf_notifications_shown). `later`
// names the record's later rows looked at, as "m", ending in WHERE or AND.
QString visibleAmong(const QString& later) {
    return QStringLiteral("n.kept_at IS NULL AND n.dismissed_at IS NULL AND (n.snoozed_until IS NULL OR n.snoozed_until < ?1) AND ") +
           stillHolds(QStringLiteral("n")) +
           QStringLiteral(" AND NOT (n.rule_key IN ") + reminder_sql::kRepeatedRules + QStringLiteral(" AND EXISTS (SELECT 1 FROM ") +
           later + QStringLiteral(" m.rule_key IN ") + reminder_sql::kRepeatedRules +
           QStringLiteral(" AND m.rule_key = n.rule_key AND m.entity_table = n.entity_table AND m.entity_id = n.entity_id "
                          "AND (m.created_at > n.created_at OR (m.created_at = n.created_at AND m.dismissed_at IS NULL AND m.rowid > n.rowid)) AND ") +
           stillHolds(QStringLiteral("m")) + QStringLiteral("))");
}

// What the list shows, read rows included: every later row of the record counts.
const QString kVisible = visibleAmong(QStringLiteral("notifications m WHERE"));
// What the bell counts, of the unread rows: an unread row's later rows that
// speak for it are unread and not kept too, as the engine reads the older
// rows of a record as it tells a later one (NotificationEngine), so the bell
// asks its own few rows (idx_perf_notifications_unread_record), not every
// row years of weeks have told of the record.
const QString kVisibleUnread = visibleAmong(
    QStringLiteral("notifications m INDEXED BY idx_perf_notifications_unread_record WHERE m.read_at IS NULL AND m.kept_at IS NULL AND"));

// The tables whose rows decide whether a finding holds.
const QSet<QString> kReads = {kTable,
                              QStringLiteral("installments"),
                              QStringLiteral("contracts"),
                              QStringLiteral("attachments"),
                              QStringLiteral("maintenance_tickets"),
                              QStringLiteral("app_settings"),
                              QStringLiteral("reminder_rules")};
// And those of the names a shown row tells.
const QSet<QString> kShownReads = kReads | QSet<QString>{QStringLiteral("contract_tenants"), QStringLiteral("tenants")};

// The first lead of each rule, as the engine takes it (the rule's first
// default for an unreadable or empty list); the rules read once per run.
std::function<int(const QString&)> firstLeads(DbSession& s) {
    std::map<QString, std::optional<QString>> own;
    const SqlRows rules = s.select(QStringLiteral("SELECT rule_key, lead_days FROM reminder_rules WHERE deleted_at IS NULL"));
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const SqlRow r = rules.row(i);
        own.emplace(readText(r.value(QStringLiteral("rule_key"))).value_or(QString()), readText(r.value(QStringLiteral("lead_days"))));
    }
    return [own = std::move(own)](const QString& ruleKey) {
        const auto it = own.find(ruleKey);
        const std::vector<int> leads = reminderLeads(ruleKey, it == own.end() ? std::nullopt : it->second);
        return leads.empty() ? defaultReminderLeads(ruleKey).front() : leads.front();
    };
}

// The binds of kVisible for `today`, the clock read as the job runs.
std::vector<SqlValue> visibleBinds(DbSession& s, qint64 cutOff, QDate today) {
    const auto lead = firstLeads(s);
    return {cutOff, formatIsoDate(today.addDays(lead(QStringLiteral("document_expiry")))), formatIsoDate(today),
            formatIsoDate(today.addDays(lead(QStringLiteral("rent_upcoming")))),
            s.clock().nowMs() - qint64(lead(QStringLiteral("backup_stale"))) * kDayMs};
}

// When the first snooze still running at `cutOff` ends; 0 for none.
qint64 nextSnoozeEnd(DbSession& s, qint64 cutOff) {
    const SqlRows rows = s.select(QStringLiteral("SELECT MIN(snoozed_until) AS t FROM notifications WHERE snoozed_until IS NOT NULL "
                                                 "AND dismissed_at IS NULL AND snoozed_until >= ?1"),
                                  {cutOff});
    return rows.empty() ? 0 : readInteger(rows.row(0).value(QStringLiteral("t"))).value_or(0);
}

// The bell and the list take their cut-off from the clock at each run and run
// again when the next snooze ends, so they count and show the same rows at
// every moment. `next` is what the last run found (nextSnoozeEnd).
template <typename T>
std::unique_ptr<LiveQuery<T>> againAtSnoozeEnd(std::unique_ptr<LiveQuery<T>> q, AppDatabase& db, const Clock& clock,
                                               std::shared_ptr<std::atomic<qint64>> next,
                                               std::function<typename LiveQuery<T>::Query(QDate)> make) {
    auto* timer = new QTimer(q.get());
    timer->setSingleShot(true);
    LiveQuery<T>* live = q.get();
    QObject::connect(timer, &QTimer::timeout, live, [live, &db, make] { live->rebind(make(db.dates().today())); });
    QObject::connect(live, &LiveQueryBase::changed, timer, [timer, &clock, next] {
        const qint64 at = next->load();
        if (at <= 0) return timer->stop();
        timer->start(int(std::clamp<qint64>(at - clock.nowMs() + 1, 0, std::numeric_limits<int>::max())));
    });
    return q;
}

QString text(const SqlRow& r, const char* label) { return readText(r.value(QLatin1String(label))).value_or(QString()); }
std::optional<qint64> integer(const SqlRow& r, const char* label) { return readInteger(r.value(QLatin1String(label))); }

// The figures of the row's record now; none when its record has none to give.
std::optional<CurrentFigures> figuresOf(DbSession& s, const Notification& n, const QString& today) {
    const QString& rule = n.ruleKey;
    CurrentFigures figures;
    if (rule == QLatin1String("rent_upcoming") || rule == QLatin1String("rent_overdue")) {
        const SqlRows rows = s.select(QStringLiteral("SELECT t.full_name_ar, i.due_date, ") + remainingSql(QStringLiteral("i")) +
                                          QStringLiteral(" AS remaining, CAST(julianday(?2) - julianday(i.due_date) AS INTEGER) AS days "
                                                         "FROM installments i") +
                                          reminder_sql::kPrimaryTenant.arg(QStringLiteral("i.contract_id")) +
                                          QStringLiteral("WHERE i.id = ?1 LIMIT 1"),
                                      {n.entityId, today});
        if (rows.empty()) return std::nullopt;
        const SqlRow r = rows.row(0);
        figures.name = text(r, "full_name_ar");
        figures.remaining = Money(integer(r, "remaining").value_or(0));
        figures.date = text(r, "due_date");
        figures.days = integer(r, "days");
        return figures;
    }
    if (rule == QLatin1String("contract_expiring")) {
        const SqlRows rows = s.select(QStringLiteral("SELECT t.full_name_ar, c.contract_no, "
                                                     "CAST(julianday(c.end_date) - julianday(?2) AS INTEGER) AS days FROM contracts c") +
                                          reminder_sql::kPrimaryTenant.arg(QStringLiteral("c.id")) +
                                          QStringLiteral("WHERE c.id = ?1 LIMIT 1"),
                                      {n.entityId, today});
        if (rows.empty()) return std::nullopt;
        const SqlRow r = rows.row(0);
        figures.name = text(r, "full_name_ar");
        figures.contractNo = text(r, "contract_no");
        figures.days = integer(r, "days");
        return figures;
    }
    if (rule == QLatin1String("document_expiry")) {
        const SqlRows rows = s.select(QStringLiteral("SELECT COALESCE(title, original_name) AS name, expiry_date "
                                                     "FROM attachments WHERE id = ?1"),
                                      {n.entityId});
        if (rows.empty()) return std::nullopt;
        figures.name = text(rows.row(0), "name");
        figures.date = text(rows.row(0), "expiry_date");
        return figures;
    }
    if (rule == QLatin1String("backup_stale")) {
        // Never made, or no time: told as never made, as the engine tells it.
        const SqlRows rows = s.select(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_backup_at'"));
        bool ok = false;
        const qint64 last = rows.empty() ? 0 : text(rows.row(0), "value").toLongLong(&ok);
        if (ok) figures.days = (s.clock().nowMs() - last) / kDayMs;
        return figures;
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<LiveQuery<std::vector<Notification>>> NotificationsRepository::watchActive(std::optional<NotificationTexts> shownIn,
                                                                                          int window) const {
    using Rows = std::vector<Notification>;
    const int limit = std::clamp(window, 0, kMaxShown);
    const AppDatabaseTables* t = &db_.tables();
    auto in = shownIn ? std::make_shared<const NotificationTexts>(std::move(*shownIn)) : nullptr;
    auto next = std::make_shared<std::atomic<qint64>>(0);
    std::function<LiveQuery<Rows>::Query(QDate)> make = [t, limit, languages = languages_, in, next](QDate today) -> LiveQuery<Rows>::Query {
        return [t, limit, today, languages, in, next](DbSession& s) -> Result<Rows> {
            const qint64 cutOff = s.clock().nowMs();
            std::vector<SqlValue> binds = visibleBinds(s, cutOff, today);
            binds.emplace_back(std::int64_t(limit));
            const SqlRows rows = s.select(QStringLiteral("SELECT n.* FROM notifications n WHERE ") + kVisible +
                                              QStringLiteral(" ORDER BY n.created_at DESC, n.rowid DESC LIMIT ?6"),
                                          binds);
            Rows out;
            out.reserve(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                Notification n = t->notifications().map(rows.row(i));
                // Shown with the figures of the moment; the stored text stays as written.
                if (const auto now = figuresOf(s, n, formatIsoDate(today)))
                    if (const auto text = retold(n, *now, *languages, in.get())) {
                        n.title = text->title;
                        n.body = text->body;
                    }
                out.push_back(std::move(n));
            }
            next->store(nextSnoozeEnd(s, cutOff));
            return out;
        };
    };
    return againAtSnoozeEnd<Rows>(db_.watchDated<Rows>(kShownReads, make), db_, clock_, next, make);
}

std::unique_ptr<LiveQuery<std::int64_t>> NotificationsRepository::watchUnreadCount() const {
    auto next = std::make_shared<std::atomic<qint64>>(0);
    std::function<LiveQuery<std::int64_t>::Query(QDate)> make = [next](QDate today) -> LiveQuery<std::int64_t>::Query {
        return [today, next](DbSession& s) -> Result<std::int64_t> {
            const qint64 cutOff = s.clock().nowMs();
            // The unread rows that may show only, each asked whether it does, from their index alone.
            const SqlRows rows = s.select(QStringLiteral("SELECT COUNT(*) AS n FROM notifications n INDEXED BY idx_perf_notifications_bell "
                                                         "WHERE n.read_at IS NULL AND ") + kVisibleUnread,
                                          visibleBinds(s, cutOff, today));
            next->store(nextSnoozeEnd(s, cutOff));
            return rows.empty() ? 0 : readInteger(rows.row(0).value(QStringLiteral("n"))).value_or(0);
        };
    };
    return againAtSnoozeEnd<std::int64_t>(db_.watchDated<std::int64_t>(kReads, make), db_, clock_, next, make);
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
