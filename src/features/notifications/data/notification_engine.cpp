#include "features/notifications/data/notification_engine.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/commit_notice_hold.h"
#include "core/db/db_closing.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/reminder_rules_table.h"
#include "core/db/tables/table_support.h"
#include "core/domain/entity_id.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/dual_date.h"
#include "core/formatting/money_text.h"
#include "core/time/clock.h"
#include "features/contracts/data/installment_sql.h"
#include "features/notifications/data/reminder_sql.h"
#include "features/notifications/domain/reminder_leads.h"

#include <QElapsedTimer>
#include <QPromise>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <memory>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace dv {
namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// How a rule walks its candidates: in the order of `key` over the index that
// holds only what the rule can find (the installments still owed, the leases
// running or expired), so that a run reads what may be told, not every
// installment and lease that years of renewals have stored. `terms` are the
// index's own, so the window of a slice is read from it alone.
struct Walk {
    QString from;  // the table under its alias, and the index named
    QString alias;
    QString key;  // "id" over a partial index, "rowid" over the whole table
    QString terms;
};

const Walk kOwingWalk{QStringLiteral("installments i INDEXED BY idx_perf_installments_owing_id"), QStringLiteral("i"), QStringLiteral("id"),
                      owingInstallmentSql(QStringLiteral("i"))};
const Walk kRunningWalk{QStringLiteral("contracts c INDEXED BY idx_perf_contracts_running_id"), QStringLiteral("c"), QStringLiteral("id"),
                        runningContractSql(QStringLiteral("c"))};
const Walk kExpiredWalk{QStringLiteral("contracts c INDEXED BY idx_perf_contracts_expired_id"), QStringLiteral("c"), QStringLiteral("id"),
                        QStringLiteral("c.deleted_at IS NULL AND c.status = 'expired'")};
const Walk kAttachmentsWalk{QStringLiteral("attachments a"), QStringLiteral("a"), QStringLiteral("rowid"), QStringLiteral("1")};
const Walk kTicketsWalk{QStringLiteral("maintenance_tickets m"), QStringLiteral("m"), QStringLiteral("rowid"), QStringLiteral("1")};

const QString kOwingInstallments =
    QStringLiteral("SELECT i.id AS slice_key, i.id, i.due_date, ") + remainingSql(QStringLiteral("i")) +
    QStringLiteral(" AS remaining, t.full_name_ar, %2 AS days FROM ") + kOwingWalk.from +
    reminder_sql::kPrimaryTenant.arg(QStringLiteral("i.contract_id")) + QStringLiteral("WHERE ") + kOwingWalk.terms +
    QStringLiteral(" AND %1");

// One finding; the row it gives back says it was new. Prepared once and kept
// by the connection, bound per row. A folded finding is stored read and
// dismissed: its key is kept, so it never comes again, and it never shows.
const QString kInsertFinding = QStringLiteral(
    "INSERT OR IGNORE INTO notifications (id, created_at, rule_key, entity_table, entity_id, dedup_key, title, body, "
    "read_at, dismissed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9) RETURNING rowid");

// The leases of `walk` with their primary tenant: %1 the rule's terms, %2 its days.
QString contractsOf(const Walk& walk) {
    return QStringLiteral("SELECT c.id AS slice_key, c.id, c.contract_no, t.full_name_ar, %2 AS days FROM ") + walk.from +
           reminder_sql::kPrimaryTenant.arg(QStringLiteral("c.id")) + QStringLiteral("WHERE ") + walk.terms + QStringLiteral(" AND %1");
}

// Of a candidate whose key `key` (an SQL expression) names, whether no row
// has it yet: one seek into the keys' index, so that a run renders and writes
// what it finds anew, not every finding it told in the weeks before.
QString untold(const QString& key) {
    return QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM notifications told WHERE told.dedup_key = ") + key + QStringLiteral(")");
}

// The database is closing: the evaluation ends where it is.
struct Stopped {};

struct Finding {
    Notification row;
    bool showOnce = false;
};

struct Rule {
    bool enabled = true;
    std::optional<QString> leadDays;
};

// One evaluation, a database job per slice: the state between the jobs lives
// here, and only the job under way touches it.
class Evaluation {
public:
    Evaluation(const AppDatabaseTables& t, const NotificationTexts& texts, const QDateTime& now, AppLogger log,
               NotificationEngine::Slices slices)
        : t_(t), texts_(texts), now_(now), nowMs_(now.toMSecsSinceEpoch()), today_(formatIsoDate(now.date())),
          log_(std::move(log)), slices_(slices) {}

    std::vector<Notification>& inserted() { return inserted_; }
    const AppLogger& log() const { return log_; }

    // One slice of the rule under way, written in one transaction. False when
    // the run is over: every rule done and what will not show again settled, a failure (logged, what was found
    // before it written) or the database closing.
    bool step(DbSession& s) {
        s_ = &s;
        try {
            if (databaseClosing()) throw Stopped{};
            if (!rulesRead_) readRules();
            while (rule_ < std::size(kRules) && !enabled(QLatin1String(kRules[rule_].key))) nextRule();
            if (rule_ == std::size(kRules)) return settleSlice();
            if (!(this->*kRules[rule_].body)()) nextRule();
            flush();
            if (databaseClosing()) throw Stopped{};
            return true;  // the next rule, or the settling once the rules are done
        } catch (const Stopped&) {
            // What it gives back was committed; the findings not yet written are found again next run.
            log_.info(QStringLiteral("rule evaluation stopped: the database is closing"));
        } catch (const std::exception& e) {
            log_.error(QStringLiteral("rule evaluation failed"), e);
            try {
                flush();
            } catch (const Stopped&) {
            } catch (const std::exception& again) {
                log_.error(QStringLiteral("rule evaluation failed"), again);
            }
        }
        return false;
    }

private:
    // A rule gathers one slice and says whether it has more.
    struct RuleStep {
        const char* key;
        bool (Evaluation::*body)();
    };

    void readRules() {
        for (const ReminderRule& r : s_->get(select(t_.reminderRules()).where(QStringLiteral("deleted_at IS NULL"))))
            rules_[r.ruleKey] = Rule{r.enabled, r.leadDays};
        rulesRead_ = true;
    }

    // Once the rules are done: pages of the unread rows that may show,
    // oldest first, of which those that will not show again are made read, so
    // that the bell counts what may show rather than every row ever told: a
    // notice with a later one of its rule and record (told before
    // readOlderOf did so at once), a reminder before a day that has gone by, a
    // lease's once it no longer runs or is no longer expired (those states do
    // not come back). A rent notice of an installment no longer owed is kept
    // instead (`kept_at`): out of the bell's and the list's reads, still
    // unread, until a void makes it owe again and brings it back
    // (kept_notices.h). Their rows and keys stay. A job settles pages until
    // its time is spent (a steady timer: what is settled never depends on
    // it) or it has marked enough rows that its commit would take long, so no
    // one job grows with the unread rows. True while unread rows are left to
    // look at.
    bool settleSlice() {
        QElapsedTimer took;
        took.start();
        bool more = true;
        std::size_t marked = 0;
        s_->transaction([&] {
            while (more && took.elapsed() < kSettleBudget.count() && marked < kSettleMarks) more = settlePage(marked);
        });
        return more;
    }

    // One page of the settling, its marks written and counted into `marked`;
    // true when it was full. The page is picked from the index first: ordered
    // by rowid within a run's time, which the index does not hold, the whole
    // run's rows would be sorted, and asked about, for every page.
    bool settlePage(std::size_t& marked) {
        const SqlRows rows = s_->select(
            QStringLiteral("SELECT n.rowid AS r, n.created_at, CASE n.rule_key "
                           "WHEN 'rent_overdue' THEN %1 "
                           "WHEN 'backup_stale' THEN %1 "
                           "WHEN 'rent_upcoming' THEN EXISTS (SELECT 1 FROM installments i WHERE i.id = n.entity_id AND i.due_date < ?1) "
                           "WHEN 'contract_expiring' THEN %1 OR NOT EXISTS (SELECT 1 FROM %3 AND c.end_date >= ?1) "
                           "WHEN 'contract_expired' THEN NOT EXISTS (SELECT 1 FROM contracts c INDEXED BY idx_perf_contracts_expired_id "
                           "WHERE c.id = n.entity_id AND c.deleted_at IS NULL AND c.status = 'expired') "
                           "ELSE 0 END AS settled, n.rule_key IN ('rent_overdue', 'rent_upcoming') AND NOT EXISTS "
                           "(SELECT 1 FROM %2) AS kept "
                           "FROM notifications n WHERE n.rowid IN (SELECT rowid FROM notifications INDEXED BY idx_perf_notifications_bell "
                           "WHERE read_at IS NULL AND kept_at IS NULL AND dismissed_at IS NULL AND (created_at, rowid) > (?2, ?3) "
                           "ORDER BY created_at, rowid LIMIT ?4) ORDER BY n.created_at, n.rowid")
                // Any later row, read ones too: a file whose older rows were
                // left unread under a later one the user has since read is
                // settled here (one seek per row into the record's index).
                .arg(QStringLiteral("EXISTS (SELECT 1 FROM notifications m WHERE m.rule_key IN ") + reminder_sql::kRepeatedRules +
                         QStringLiteral(" AND m.rule_key = n.rule_key AND m.entity_table = n.entity_table "
                                        "AND m.entity_id = n.entity_id AND m.created_at > n.created_at)"),
                     owingInstallmentByIdSql(QStringLiteral("i"), QStringLiteral("n.entity_id")),
                     runningContractByIdSql(QStringLiteral("c"), QStringLiteral("n.entity_id"))),
            {today_, settledAt_, settledRowid_, std::int64_t(kSettleRows)});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            settledAt_ = integer(r, "created_at");
            settledRowid_ = integer(r, "r");
            if (integer(r, "settled") != 0)
                s_->execute(QStringLiteral("UPDATE notifications SET read_at = ?1 WHERE rowid = ?2"), {nowMs_, settledRowid_});
            else if (integer(r, "kept") != 0)
                s_->execute(QStringLiteral("UPDATE notifications SET kept_at = ?1 WHERE rowid = ?2"), {nowMs_, settledRowid_});
            else
                continue;
            ++marked;
        }
        return rows.size() == kSettleRows;
    }
    static constexpr std::size_t kSettleRows = 200;
    static constexpr std::size_t kSettleMarks = 400;
    static constexpr std::chrono::milliseconds kSettleBudget{20};

    void nextRule() {
        ++rule_;
        lead_ = 0;
        restartSlices();
    }
    void restartSlices() {
        cursor_.reset();
        windowFull_ = rowsFull_ = false;
    }

    // The next slice of `sql` (carrying slice_key) along `walk`: the window
    // of at most `scan` index entries past the cursor, of which at most `rows`
    // findings; `binds` fill ?1 and ?2.
    SqlRows nextSlice(const Walk& walk, const QString& sql, std::vector<SqlValue> binds) {
        if (!cursor_) cursor_ = walk.key == QLatin1String("rowid") ? SqlValue(std::numeric_limits<std::int64_t>::min()) : SqlValue(QString());
        const QString key = walk.alias + QLatin1Char('.') + walk.key;
        const SqlRows window = s_->select(QStringLiteral("SELECT max(k) AS last, count(*) AS n FROM (SELECT %1 AS k FROM %2 WHERE %3 "
                                                         "AND %1 > ?1 ORDER BY %1 LIMIT ?2)")
                                              .arg(key, walk.from, walk.terms),
                                          {*cursor_, slices_.scan});
        const SqlValue last = window.at(0, 0);
        windowFull_ = integer(window.row(0), "n") == slices_.scan;
        rowsFull_ = false;
        if (std::holds_alternative<std::monostate>(last)) return SqlRows();
        binds.resize(2);
        binds.insert(binds.end(), {*cursor_, last, std::int64_t(slices_.rows)});
        SqlRows rows = s_->select(sql + QStringLiteral(" AND %1 > ?3 AND %1 <= ?4 ORDER BY %1 LIMIT ?5").arg(key), binds);
        rowsFull_ = rows.size() == slices_.rows;
        cursor_ = rowsFull_ ? rows.at(rows.size() - 1, 0) : last;
        return rows;
    }
    bool slicesLeft() const { return windowFull_ || rowsFull_; }

    // Writes the findings gathered so far: after a failure, what was found
    // before it still counts.
    void flush() {
        const std::vector<Finding> batch = std::exchange(pending_, {});
        if (batch.empty()) return;
        if (databaseClosing()) throw Stopped{};
        // One transaction per batch: each commit is a sync of the file, and a
        // batch is written whole or not at all.
        std::vector<Notification> written;
        std::set<QString> shown = shownOnce_;
        s_->transaction([&] {
            written.clear();
            shown = shownOnce_;
            std::optional<std::pair<std::int64_t, std::int64_t>> told;  // the rowids of its retold rows
            for (const Finding& f : batch) {
                const Notification& n = f.row;
                const bool folded = f.showOnce && shown.count(n.entityId) > 0;
                const SqlRows wrote = s_->select(kInsertFinding, {n.id, n.createdAt, n.ruleKey, n.entityTable, n.entityId, n.dedupKey,
                                                                  n.title, n.body, folded ? SqlValue(std::int64_t{nowMs_}) : SqlValue()});
                if (wrote.empty() || folded) continue;
                if (f.showOnce) shown.insert(n.entityId);
                if (kRetold.count(n.ruleKey) > 0) {
                    const std::int64_t rowid = std::get<std::int64_t>(wrote.at(0, 0));
                    told = told ? std::pair{std::min(told->first, rowid), std::max(told->second, rowid)} : std::pair{rowid, rowid};
                }
                written.push_back(n);
            }
            if (told) readOlderOf(told->first, told->second);
        });
        shownOnce_ = std::move(shown);
        std::move(written.begin(), written.end(), std::back_inserter(inserted_));
    }

    // A rule that tells one record more than once: its later row speaks for
    // the record, so the older unread ones are read as it is told, in its
    // batch's transaction (the settling's mark, made at once; `first` to
    // `last` the rowids of the batch's rows of such rules), and the bell
    // never finds an unread row with a later one (NotificationsRepository).
    // With the clock set back, a row told of an earlier time than the
    // record's last is itself the older one. The batch's rows are read by
    // their rowids alone (NOT INDEXED, CROSS JOIN: the planner would
    // otherwise walk every row years have told of the rules, by rule_key)
    // and each looks up its record's rows by seeks.
    inline static const std::set<QString> kRetold = {QStringLiteral("rent_overdue"), QStringLiteral("contract_expiring"),
                                                     QStringLiteral("backup_stale")};
    inline static const QString kRetoldSql = QStringLiteral("('rent_overdue', 'contract_expiring', 'backup_stale')");
    void readOlderOf(std::int64_t firstRowid, std::int64_t lastRowid) {
        s_->execute(QStringLiteral("UPDATE notifications SET read_at = ?1 WHERE rowid IN (SELECT o.rowid FROM notifications n NOT INDEXED "
                                   "CROSS JOIN notifications o INDEXED BY idx_perf_notifications_unread_record ON o.read_at IS NULL "
                                   "AND o.kept_at IS NULL AND o.dismissed_at IS NULL AND o.rule_key = n.rule_key "
                                   "AND o.entity_table = n.entity_table AND o.entity_id = n.entity_id AND o.created_at < n.created_at "
                                   "WHERE n.rowid BETWEEN ?2 AND ?3 AND n.dismissed_at IS NULL AND n.rule_key IN %1)").arg(kRetoldSql),
                    {nowMs_, firstRowid, lastRowid});
        s_->execute(QStringLiteral("UPDATE notifications NOT INDEXED SET read_at = ?1 WHERE rowid BETWEEN ?2 AND ?3 AND read_at IS NULL AND rule_key IN %1 "
                                   "AND EXISTS (SELECT 1 FROM notifications m WHERE m.rule_key IN %2 AND m.rule_key = notifications.rule_key "
                                   "AND m.entity_table = notifications.entity_table AND m.entity_id = notifications.entity_id "
                                   "AND m.created_at > notifications.created_at)").arg(kRetoldSql, reminder_sql::kRepeatedRules),
                    {nowMs_, firstRowid, lastRowid});
    }

    bool enabled(const QString& key) const {
        const auto it = rules_.find(key);
        return it == rules_.end() || it->second.enabled;
    }

    std::vector<int> leads(const QString& key) const {
        const auto it = rules_.find(key);
        return reminderLeads(key, it == rules_.end() ? std::nullopt : it->second.leadDays);
    }

    // The local date `days` spans of 24 hours from now.
    QString todayPlus(int days) const {
        const QDate d = now_.addMSecs(qint64(days) * kDayMs).date();
        if (!d.isValid()) throw std::range_error("lead outside the range of dates");
        return formatIsoDate(d);
    }

    QString amount(const SqlRow& r) const {
        return formatMoney(Money(readInteger(r.value(QStringLiteral("remaining"))).value_or(0)), texts_.currencyWord);
    }

    static QString text(const SqlRow& r, const char* label) {
        return readText(r.value(QLatin1String(label))).value_or(QString());
    }
    static qint64 integer(const SqlRow& r, const char* label) {
        return readInteger(r.value(QLatin1String(label))).value_or(0);
    }

    // `showOnce`: of the new findings of one record in this evaluation only
    // the first shows (a contract inside several leads at once is told once,
    // whichever slices its leads fall in).
    void add(const QString& ruleKey, const QString& entityTable, const QString& entityId, const QString& dedupKey,
             const NotificationText& text, bool showOnce = false) {
        pending_.push_back(Finding{Notification{.id = newEntityId(), .createdAt = nowMs_, .ruleKey = ruleKey,
                                                .entityTable = entityTable, .entityId = entityId, .dedupKey = dedupKey,
                                                .title = text.title, .body = text.body},
                                   showOnce});
    }

    // An empty lead list switches the rule off for this run.
    bool rentUpcoming() {
        const auto l = leads(QStringLiteral("rent_upcoming"));
        if (l.empty()) return false;
        const SqlRows rows = nextSlice(kOwingWalk, kOwingInstallments.arg(QStringLiteral("i.due_date > ?1 AND i.due_date <= ?2") +
                                                                               untold(QStringLiteral("'rent_upcoming/' || i.id")),
                                                                           QStringLiteral("0")),
                                       {today_, todayPlus(l.front())});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("rent_upcoming"), QStringLiteral("installments"), id, QStringLiteral("rent_upcoming/") + id,
                texts_.rentUpcoming(text(r, "full_name_ar"), amount(r), formatShortDate(text(r, "due_date"))));
        }
        return slicesLeft();
    }

    bool rentOverdue() {
        const SqlRows rows = nextSlice(kOwingWalk, kOwingInstallments.arg(QStringLiteral("i.due_date < ?1") +
                                                                  untold(QStringLiteral("'rent_overdue/' || i.id || '/' || "
                                                                                        "(CAST(julianday(?1) - julianday(i.due_date) AS INTEGER) / 7)")),
                                                              QStringLiteral("CAST(julianday(?1) - julianday(i.due_date) AS INTEGER)")),
                                       {today_});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            const qint64 days = integer(r, "days");
            add(QStringLiteral("rent_overdue"), QStringLiteral("installments"), id,
                QStringLiteral("rent_overdue/%1/%2").arg(id).arg(days / 7),
                texts_.rentOverdue(text(r, "full_name_ar"), amount(r), days));
        }
        return slicesLeft();
    }

    // Lead by lead, each over every contract in slices.
    bool contractExpiring() {
        const auto l = leads(QStringLiteral("contract_expiring"));
        if (lead_ >= l.size()) return false;
        const int lead = l[lead_];
        const SqlRows rows = nextSlice(kRunningWalk,
                                       contractsOf(kRunningWalk).arg(QStringLiteral("c.end_date >= ?1 AND c.end_date <= ?2") +
                                                                         untold(QStringLiteral("'contract_expiring/' || c.id || '/%1'").arg(lead)),
                                                                     QStringLiteral("CAST(julianday(c.end_date) - julianday(?1) AS INTEGER)")),
                                       {today_, todayPlus(lead)});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("contract_expiring"), QStringLiteral("contracts"), id,
                QStringLiteral("contract_expiring/%1/%2").arg(id).arg(lead),
                texts_.contractExpiring(text(r, "full_name_ar"), text(r, "contract_no"), integer(r, "days")), true);
        }
        if (slicesLeft()) return true;
        ++lead_;
        restartSlices();
        return lead_ < l.size();
    }

    bool contractExpired() {
        const SqlRows rows = nextSlice(kExpiredWalk, contractsOf(kExpiredWalk).arg(QStringLiteral("1") + untold(QStringLiteral("'contract_expired/' || c.id")),
                                                                  QStringLiteral("0")), {});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("contract_expired"), QStringLiteral("contracts"), id, QStringLiteral("contract_expired/") + id,
                texts_.contractExpired(text(r, "full_name_ar"), text(r, "contract_no")));
        }
        return slicesLeft();
    }

    bool documentExpiry() {
        const auto l = leads(QStringLiteral("document_expiry"));
        if (l.empty()) return false;
        const SqlRows rows = nextSlice(kAttachmentsWalk,
                                       QStringLiteral("SELECT a.rowid AS slice_key, a.id, COALESCE(a.title, a.original_name) AS name, "
                                                      "a.expiry_date FROM attachments a WHERE a.deleted_at IS NULL "
                                                      "AND a.expiry_date IS NOT NULL AND a.expiry_date <= ?1") +
                                           untold(QStringLiteral("'document_expiry/' || a.id")),
                                       {todayPlus(l.front())});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("document_expiry"), QStringLiteral("attachments"), id, QStringLiteral("document_expiry/") + id,
                texts_.documentExpiry(text(r, "name"), formatShortDate(text(r, "expiry_date"))));
        }
        return slicesLeft();
    }

    bool maintenanceDue() {
        const SqlRows rows = nextSlice(kTicketsWalk,
                                       QStringLiteral("SELECT m.rowid AS slice_key, m.id, m.title, m.scheduled_on "
                                                      "FROM maintenance_tickets m WHERE m.deleted_at IS NULL AND m.closed_at IS NULL "
                                                      "AND m.scheduled_on IS NOT NULL AND m.scheduled_on <= ?1") +
                                           untold(QStringLiteral("'maintenance_due/' || m.id || '/' || m.scheduled_on")),
                                       {today_});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("maintenance_due"), QStringLiteral("maintenance_tickets"), id,
                QStringLiteral("maintenance_due/%1/%2").arg(id, text(r, "scheduled_on")), texts_.maintenanceDue(text(r, "title")));
        }
        return slicesLeft();
    }

    // One finding at most: a job of its own.
    bool backupStale() {
        const auto l = leads(QStringLiteral("backup_stale"));
        if (l.empty()) return false;
        const int lead = l.front();
        const SqlRows setting =
            s_->select(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_backup_at'"));
        std::optional<qint64> last;
        if (!setting.empty()) {
            bool ok = false;
            const qint64 v = readText(setting.row(0).value(QStringLiteral("value"))).value_or(QString()).toLongLong(&ok);
            if (ok) last = v;
        }
        const SqlRows any = s_->select(QStringLiteral("SELECT EXISTS (SELECT 1 FROM contracts) AS n"));
        if (integer(any.row(0), "n") == 0) return false;
        // Never made counts as due, and is told as never made.
        std::optional<qint64> days;
        if (last) {
            if (!QDateTime::fromMSecsSinceEpoch(*last).isValid()) throw std::range_error("last backup time outside the range of dates");
            days = (nowMs_ - *last) / kDayMs;
            if (*days < lead) return false;
        }
        add(QStringLiteral("backup_stale"), QStringLiteral("backups"), QStringLiteral("backup"),
            QStringLiteral("backup_stale/%1/w%2").arg(today_.left(7)).arg(now_.date().day() / 7), texts_.backupStale(days));
        return false;
    }

    static constexpr RuleStep kRules[] = {
        {"rent_upcoming", &Evaluation::rentUpcoming},         {"rent_overdue", &Evaluation::rentOverdue},
        {"contract_expiring", &Evaluation::contractExpiring}, {"contract_expired", &Evaluation::contractExpired},
        {"document_expiry", &Evaluation::documentExpiry},     {"maintenance_due", &Evaluation::maintenanceDue},
        {"backup_stale", &Evaluation::backupStale},
    };

    DbSession* s_ = nullptr;  // the session of the job under way
    const AppDatabaseTables& t_;
    const NotificationTexts texts_;
    QDateTime now_;
    qint64 nowMs_;
    QString today_;
    AppLogger log_;
    NotificationEngine::Slices slices_;
    bool rulesRead_ = false;
    std::map<QString, Rule> rules_;
    std::size_t rule_ = 0;        // the rule under way, in kRules
    std::size_t lead_ = 0;        // its lead under way (contract_expiring)
    std::optional<SqlValue> cursor_;  // the last key of its walk done
    bool windowFull_ = false, rowsFull_ = false;  // the last slice may have more behind it
    std::int64_t settledAt_ = std::numeric_limits<std::int64_t>::min();  // the key set of the settling
    std::int64_t settledRowid_ = 0;
    std::vector<Finding> pending_;  // found, not yet written
    std::set<QString> shownOnce_;   // records of `showOnce` findings shown by this evaluation
    std::vector<Notification> inserted_;
};

// Runs the evaluation's slices as jobs one after another: each posted from
// the UI thread when the one before has ended, so the jobs others posted
// meanwhile run between. The last job ends the run itself: a closing
// database (gone before its next turn) still gives what was committed.
void runSlices(AppDatabase* db, std::shared_ptr<Evaluation> run, std::shared_ptr<CommitNoticeHold> notices,
               std::shared_ptr<QPromise<std::vector<Notification>>> done) {
    const auto finish = [run, done] {
        done->addResult(std::move(run->inserted()));
        done->finish();
    };
    // The slices' commits reach the live queries (the bell's count, the
    // centre's list) together, not once per slice.
    continueOn(db->run<bool>([db, run, notices, finish](DbSession& s) -> Result<bool> {
          const bool more = notices->during(s, [&] { return run->step(s); });
          if (!more) {
              notices->runEnded(*db);
              finish();
          }
          return more;
      }), db, [db, run, notices, done, finish](const Result<bool>& more) {
            if (more.isOk() && more.value()) {
                notices->sliceEnded(*db);
                runSlices(db, run, notices, done);
                return;
            }
            if (more.isOk()) return;
            notices->runEnded(*db);
            run->log().error(QStringLiteral("rule evaluation failed"), more.failure().code());
            finish();
        });
}

}  // namespace

NotificationEngine::NotificationEngine(AppDatabase& db, const Clock& clock, AppLogger log)
    : NotificationEngine(db, clock, std::move(log), Slices{}) {}

NotificationEngine::NotificationEngine(AppDatabase& db, const Clock& clock, AppLogger log, Slices slices)
    : db_(db), clock_(clock), log_(std::move(log)),
      // A slice of no rows would never move on.
      slices_{std::max<std::size_t>(slices.rows, 1), std::max<std::int64_t>(slices.scan, 1)} {}

QFuture<std::vector<Notification>> NotificationEngine::evaluate(const NotificationTexts& texts) const {
    auto done = std::make_shared<QPromise<std::vector<Notification>>>();
    done->start();
    QFuture<std::vector<Notification>> rows = done->future();
    runSlices(&db_, std::make_shared<Evaluation>(db_.tables(), texts, clock_.now(), log_, slices_), std::make_shared<CommitNoticeHold>(),
              done);
    return rows;
}

}  // namespace dv
