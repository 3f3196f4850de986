#include "features/comms/application/comms_draft_engine.h"

#include "core/db/app_database.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/automation_rules_table.h"
#include "core/db/tables/organizations_table.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/comms/data/draft_composer.h"
#include "features/comms/domain/draft_rules.h"
#include "features/contracts/data/installment_sql.h"

#include <functional>

namespace dv {
namespace {

// One evaluation, inside one database job.
class DraftRun {
public:
    DraftRun(DbSession& s, const AppDatabaseTables& t, const AppLogger& log, QDateTime now)
        : s_(s), t_(t), log_(log), now_(std::move(now)), today_(formatIsoDate(now_.date())) {}

    int total() const { return total_; }

    void run() {
        const auto rules = s_.get(select(t_.automationRules()).where(QStringLiteral("enabled = 1 AND deleted_at IS NULL")));
        if (rules.empty()) return;
        const auto org = s_.getSingleOrNull(select(t_.organizations()).where(QStringLiteral("deleted_at IS NULL")).limit(1));
        locale_ = org && !org->defaultLocale.isEmpty() ? org->defaultLocale : QStringLiteral("ar");
        graceDays_ = org ? org->graceDays : 0;
        for (const AutomationRule& rule : rules) {
            if (rule.ruleKey == draft_rule::kRentUpcoming) rentUpcoming(rule);
            else if (rule.ruleKey == draft_rule::kRentDueToday) rentDueToday(rule);
            else if (rule.ruleKey == draft_rule::kRentOverdue) rentOverdue(rule);
            else if (rule.ruleKey == draft_rule::kLeaseExpiring) leaseExpiring(rule);
        }
    }

private:
    // Installments still owing something.
    static QString owingInstallments(const QString& extraColumns, const QString& dueCondition) {
        return QStringLiteral("SELECT id, contract_id") + extraColumns + QStringLiteral(" FROM installments WHERE ") +
               owingInstallmentSql(QStringLiteral("installments")) + QStringLiteral(" AND ") + dueCondition +
               QStringLiteral(" ORDER BY due_date, id");
    }

    // The local date `lead` days of 24 hours from now.
    QString horizon(int lead) const {
        const QDate d = now_.addMSecs(qint64(lead) * 24 * 3600 * 1000).date();
        if (!d.isValid()) return lead > 0 ? QStringLiteral("9999-12-31") : QStringLiteral("0000-01-01");
        return formatIsoDate(d);
    }

    static QString text(const SqlRows& rows, std::size_t i, const QString& label) {
        const SqlValue& v = rows.row(i).value(label);
        return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
    }

    void forInstallments(const AutomationRule& rule, const SqlRows& rows, const std::function<QString(std::size_t)>& key) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const QString id = text(rows, i, QStringLiteral("id"));
            draft(rule, key(i),
                  {.entityTable = QStringLiteral("installments"),
                   .entityId = id,
                   .contractId = text(rows, i, QStringLiteral("contract_id")),
                   .installmentId = id});
        }
    }

    void rentUpcoming(const AutomationRule& rule) {
        for (const int lead : parseLeadDays(rule.leadDays, defaultLeadDays(rule.ruleKey))) {
            const SqlRows rows =
                s_.select(owingInstallments({}, QStringLiteral("due_date > ?1 AND due_date <= ?2")), {today_, horizon(lead)});
            forInstallments(rule, rows, [&](std::size_t i) { return upcomingDedupKey(text(rows, i, QStringLiteral("id")), lead); });
        }
    }

    void rentDueToday(const AutomationRule& rule) {
        const SqlRows rows = s_.select(owingInstallments({}, QStringLiteral("due_date = ?1")), {today_});
        forInstallments(rule, rows, [&](std::size_t i) { return dueTodayDedupKey(text(rows, i, QStringLiteral("id"))); });
    }

    // Its lead list plays no part: lateness counts from the grace days alone.
    void rentOverdue(const AutomationRule& rule) {
        const QString daysLate = QStringLiteral("CAST(julianday(?1) - julianday(due_date) AS INTEGER)");
        const SqlRows rows = s_.select(owingInstallments(QStringLiteral(", ") + daysLate + QStringLiteral(" AS days_late"),
                                                         QStringLiteral("due_date < ?1 AND ") + daysLate + QStringLiteral(" > ?2")),
                                       {today_, graceDays_});
        forInstallments(rule, rows, [&](std::size_t i) {
            return overdueDedupKey(text(rows, i, QStringLiteral("id")),
                                   std::get<std::int64_t>(rows.row(i).value(QStringLiteral("days_late"))));
        });
    }

    // Unlike the installments' lead, today itself counts.
    void leaseExpiring(const AutomationRule& rule) {
        for (const int lead : parseLeadDays(rule.leadDays, defaultLeadDays(rule.ruleKey))) {
            const SqlRows rows = s_.select(QStringLiteral("SELECT id FROM contracts WHERE ") + runningContractSql(QStringLiteral("contracts")) +
                                               QStringLiteral(" AND end_date >= ?1 AND end_date <= ?2 ORDER BY end_date, id"),
                                           {today_, horizon(lead)});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const QString id = text(rows, i, QStringLiteral("id"));
                draft(rule, leaseExpiringDedupKey(id, lead),
                      {.entityTable = QStringLiteral("contracts"), .entityId = id, .contractId = id});
            }
        }
    }

    void draft(const AutomationRule& rule, const QString& dedupKey, const ComposeRefs& refs) {
        // A shortcut only: the unique key with insert-or-ignore is what keeps one draft per key.
        if (!s_.select(QStringLiteral("SELECT 1 AS x FROM message_outbox WHERE dedup_key = ?1"), {dedupKey}).empty()) return;
        QString cause;
        const auto r = catchUnexpected(
            [&] {
                return draft_composer::compose(s_, t_, QStringLiteral("tenant"), locale_, refs, rule.templateKey,
                                               {.dedupKey = dedupKey, .ruleKey = rule.ruleKey});
            },
            [&](const char* what) { cause = QString::fromUtf8(what); });
        if (r.isErr()) {
            log_.warn(QStringLiteral("draft skipped (%1): %2").arg(rule.ruleKey, r.failure().code()), cause);
            return;
        }
        if (r.value()) ++total_;
    }

    DbSession& s_;
    const AppDatabaseTables& t_;
    const AppLogger& log_;
    QDateTime now_;
    QString today_;
    QString locale_ = QStringLiteral("ar");
    std::int64_t graceDays_ = 0;
    int total_ = 0;
};

}  // namespace

CommsDraftEngine::CommsDraftEngine(AppDatabase& db, const Clock& clock, AppLogger log)
    : db_(db), clock_(clock), log_(std::move(log)) {}

QFuture<int> CommsDraftEngine::evaluate() const {
    const AppDatabaseTables* t = &db_.tables();
    const AppLogger log = log_;
    const QDateTime now = clock_.now();
    return db_.run<int>([t, log, now](DbSession& s) -> Result<int> {
                  DraftRun run(s, *t, log, now);
                  try {
                      run.run();
                  } catch (const std::exception& e) {
                      log.error(QStringLiteral("draft evaluation failed"), e);
                  }
                  return run.total();
              })
        .then([log](const Result<int>& r) {
            if (r.isErr()) log.error(QStringLiteral("draft evaluation failed"), r.failure().code());
            return r.isOk() ? r.value() : 0;
        });
}

}  // namespace dv
