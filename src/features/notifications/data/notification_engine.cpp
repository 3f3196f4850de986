#include "features/notifications/data/notification_engine.h"

#include "core/db/app_database.h"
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

#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace dv {
namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

const QString kOwingInstallments =
    QStringLiteral("SELECT i.id, i.due_date, ") + remainingSql(QStringLiteral("i")) +
    QStringLiteral(" AS remaining, t.full_name_ar, %2 AS days FROM installments i") +
    reminder_sql::kPrimaryTenant.arg(QStringLiteral("i.contract_id")) + QStringLiteral("WHERE ") + owingInstallmentSql(QStringLiteral("i")) +
    QStringLiteral(" AND %1");

// One finding; the row it gives back says it was new. Prepared once and kept
// by the connection, bound per row. A folded finding is stored read and
// dismissed: its key is kept, so it never comes again, and it never shows.
const QString kInsertFinding = QStringLiteral(
    "INSERT OR IGNORE INTO notifications (id, created_at, rule_key, entity_table, entity_id, dedup_key, title, body, "
    "read_at, dismissed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9) RETURNING id");

const QString kContracts = QStringLiteral("SELECT c.id, c.contract_no, t.full_name_ar, %2 AS days FROM contracts c") +
                           reminder_sql::kPrimaryTenant.arg(QStringLiteral("c.id")) + QStringLiteral("WHERE %1");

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

// One evaluation, inside one database job.
class Evaluation {
public:
    Evaluation(DbSession& s, const AppDatabaseTables& t, const NotificationTexts& texts, const QDateTime& now)
        : s_(s), t_(t), texts_(texts), now_(now), nowMs_(now.toMSecsSinceEpoch()), today_(formatIsoDate(now.date())) {}

    std::vector<Notification>& inserted() { return inserted_; }

    // Throws Stopped when the database closes part-way.
    void run() {
        for (const ReminderRule& r : s_.get(select(t_.reminderRules()).where(QStringLiteral("deleted_at IS NULL"))))
            rules_[r.ruleKey] = Rule{r.enabled, r.leadDays};
        rule(QStringLiteral("rent_upcoming"), &Evaluation::rentUpcoming);
        rule(QStringLiteral("rent_overdue"), &Evaluation::rentOverdue);
        rule(QStringLiteral("contract_expiring"), &Evaluation::contractExpiring);
        rule(QStringLiteral("contract_expired"), &Evaluation::contractExpired);
        rule(QStringLiteral("document_expiry"), &Evaluation::documentExpiry);
        rule(QStringLiteral("maintenance_due"), &Evaluation::maintenanceDue);
        rule(QStringLiteral("backup_stale"), &Evaluation::backupStale);
    }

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
        s_.transaction([&] {
            written.clear();
            shown = shownOnce_;
            for (const Finding& f : batch) {
                const Notification& n = f.row;
                const bool folded = f.showOnce && shown.count(n.entityId) > 0;
                const SqlRows wrote = s_.select(kInsertFinding, {n.id, n.createdAt, n.ruleKey, n.entityTable, n.entityId, n.dedupKey,
                                                                 n.title, n.body, folded ? SqlValue(std::int64_t{nowMs_}) : SqlValue()});
                if (wrote.empty() || folded) continue;
                if (f.showOnce) shown.insert(n.entityId);
                written.push_back(n);
            }
        });
        shownOnce_ = std::move(shown);
        std::move(written.begin(), written.end(), std::back_inserter(inserted_));
    }

private:
    // A batch is a few milliseconds of writing: the longest a closing waits.
    static constexpr std::size_t kBatchRows = 500;

    void rule(const QString& key, void (Evaluation::*body)()) {
        if (!enabled(key)) return;
        if (databaseClosing()) throw Stopped{};
        (this->*body)();
        flush();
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
    // the first shows (a contract inside several leads at once is told once).
    void add(const QString& ruleKey, const QString& entityTable, const QString& entityId, const QString& dedupKey,
             const NotificationText& text, bool showOnce = false) {
        pending_.push_back(Finding{Notification{.id = newEntityId(), .createdAt = nowMs_, .ruleKey = ruleKey,
                                                .entityTable = entityTable, .entityId = entityId, .dedupKey = dedupKey,
                                                .title = text.title, .body = text.body},
                                   showOnce});
        if (pending_.size() >= kBatchRows) flush();
    }

    // An empty lead list switches the rule off for this run.
    void rentUpcoming() {
        const auto l = leads(QStringLiteral("rent_upcoming"));
        if (l.empty()) return;
        const SqlRows rows = s_.select(kOwingInstallments.arg(QStringLiteral("i.due_date > ?1 AND i.due_date <= ?2"),
                                                              QStringLiteral("0")),
                                       {today_, todayPlus(l.front())});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("rent_upcoming"), QStringLiteral("installments"), id, QStringLiteral("rent_upcoming/") + id,
                texts_.rentUpcoming(text(r, "full_name_ar"), amount(r), formatShortDate(text(r, "due_date"))));
        }
    }

    void rentOverdue() {
        const SqlRows rows = s_.select(kOwingInstallments.arg(QStringLiteral("i.due_date < ?1"),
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
    }

    void contractExpiring() {
        for (const int lead : leads(QStringLiteral("contract_expiring"))) {
            const SqlRows rows = s_.select(
                kContracts.arg(runningContractSql(QStringLiteral("c")) + QStringLiteral(" AND c.end_date >= ?1 AND c.end_date <= ?2"),
                               QStringLiteral("CAST(julianday(c.end_date) - julianday(?1) AS INTEGER)")),
                {today_, todayPlus(lead)});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const SqlRow r = rows.row(i);
                const QString id = text(r, "id");
                add(QStringLiteral("contract_expiring"), QStringLiteral("contracts"), id,
                    QStringLiteral("contract_expiring/%1/%2").arg(id).arg(lead),
                    texts_.contractExpiring(text(r, "full_name_ar"), text(r, "contract_no"), integer(r, "days")), true);
            }
        }
    }

    void contractExpired() {
        const SqlRows rows = s_.select(kContracts.arg(QStringLiteral("c.deleted_at IS NULL AND c.status = 'expired'"), QStringLiteral("0")));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("contract_expired"), QStringLiteral("contracts"), id, QStringLiteral("contract_expired/") + id,
                texts_.contractExpired(text(r, "full_name_ar"), text(r, "contract_no")));
        }
    }

    void documentExpiry() {
        const auto l = leads(QStringLiteral("document_expiry"));
        if (l.empty()) return;
        const SqlRows rows = s_.select(QStringLiteral("SELECT id, COALESCE(title, original_name) AS name, expiry_date "
                                                      "FROM attachments WHERE deleted_at IS NULL AND expiry_date IS NOT NULL "
                                                      "AND expiry_date <= ?1"),
                                       {todayPlus(l.front())});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("document_expiry"), QStringLiteral("attachments"), id, QStringLiteral("document_expiry/") + id,
                texts_.documentExpiry(text(r, "name"), formatShortDate(text(r, "expiry_date"))));
        }
    }

    void maintenanceDue() {
        const SqlRows rows = s_.select(QStringLiteral("SELECT id, title, scheduled_on FROM maintenance_tickets "
                                                      "WHERE deleted_at IS NULL AND closed_at IS NULL "
                                                      "AND scheduled_on IS NOT NULL AND scheduled_on <= ?1"),
                                       {today_});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SqlRow r = rows.row(i);
            const QString id = text(r, "id");
            add(QStringLiteral("maintenance_due"), QStringLiteral("maintenance_tickets"), id,
                QStringLiteral("maintenance_due/%1/%2").arg(id, text(r, "scheduled_on")), texts_.maintenanceDue(text(r, "title")));
        }
    }

    void backupStale() {
        const auto l = leads(QStringLiteral("backup_stale"));
        if (l.empty()) return;
        const int lead = l.front();
        const SqlRows setting =
            s_.select(QStringLiteral("SELECT value FROM app_settings WHERE key = 'last_backup_at'"));
        std::optional<qint64> last;
        if (!setting.empty()) {
            bool ok = false;
            const qint64 v = readText(setting.row(0).value(QStringLiteral("value"))).value_or(QString()).toLongLong(&ok);
            if (ok) last = v;
        }
        const SqlRows count = s_.select(QStringLiteral("SELECT COUNT(*) AS n FROM contracts"));
        if (integer(count.row(0), "n") == 0) return;
        // Never made counts as due, and is told as never made.
        std::optional<qint64> days;
        if (last) {
            if (!QDateTime::fromMSecsSinceEpoch(*last).isValid()) throw std::range_error("last backup time outside the range of dates");
            days = (nowMs_ - *last) / kDayMs;
            if (*days < lead) return;
        }
        add(QStringLiteral("backup_stale"), QStringLiteral("backups"), QStringLiteral("backup"),
            QStringLiteral("backup_stale/%1/w%2").arg(today_.left(7)).arg(now_.date().day() / 7), texts_.backupStale(days));
    }

    DbSession& s_;
    const AppDatabaseTables& t_;
    const NotificationTexts& texts_;
    QDateTime now_;
    qint64 nowMs_;
    QString today_;
    std::map<QString, Rule> rules_;
    std::vector<Finding> pending_;  // found, not yet written
    std::set<QString> shownOnce_;   // records of `showOnce` findings shown by this evaluation
    std::vector<Notification> inserted_;
};

}  // namespace

NotificationEngine::NotificationEngine(AppDatabase& db, const Clock& clock, AppLogger log)
    : db_(db), clock_(clock), log_(std::move(log)) {}

QFuture<std::vector<Notification>> NotificationEngine::evaluate(const NotificationTexts& texts) const {
    using Rows = std::vector<Notification>;
    const AppDatabaseTables* t = &db_.tables();
    const AppLogger log = log_;
    const QDateTime now = clock_.now();
    return db_.run<Rows>([t, log, now, texts](DbSession& s) -> Result<Rows> {
                  Evaluation run(s, *t, texts, now);
                  try {
                      run.run();
                  } catch (const Stopped&) {
                      // What it gives back was committed; the findings not yet written are found again next run.
                      log.info(QStringLiteral("rule evaluation stopped: the database is closing"));
                      return std::move(run.inserted());
                  } catch (const std::exception& e) {
                      log.error(QStringLiteral("rule evaluation failed"), e);
                      try {
                          run.flush();
                      } catch (const Stopped&) {
                      } catch (const std::exception& again) {
                          log.error(QStringLiteral("rule evaluation failed"), again);
                      }
                  }
                  return std::move(run.inserted());
              })
        .then([log](const Result<Rows>& r) {
            if (r.isErr()) log.error(QStringLiteral("rule evaluation failed"), r.failure().code());
            return r.isOk() ? r.value() : Rows{};
        });
}

}  // namespace dv
