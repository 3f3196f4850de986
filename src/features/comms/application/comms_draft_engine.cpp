#include "features/comms/application/comms_draft_engine.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/commit_notice_hold.h"
#include "core/db/db_closing.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/tables/automation_rules_table.h"
#include "core/db/tables/organizations_table.h"
#include "core/db/tables/table_support.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"
#include "features/comms/data/comms_repository.h"
#include "features/comms/data/draft_composer.h"
#include "features/comms/data/queue_drafts.h"
#include "features/comms/domain/draft_rules.h"
#include "features/contracts/data/installment_sql.h"

#include <QElapsedTimer>
#include <QPromise>

#include <deque>
#include <functional>
#include <limits>

namespace dv {
namespace {

// One occasion a rule found, to be drafted once under its key.
struct Occasion {
    QString dedupKey;
    ComposeRefs refs;
    const AutomationRule* rule = nullptr;
};

// One rule (and lead) over its candidates, read a page at a time in the order
// of their date and id, so that no one query grows with the office.
struct Pass {
    const AutomationRule* rule = nullptr;
    QString sql;                   // ends with the key set's ?N+1 (date), ?N+2 (id) and ?N+3 (limit)
    std::vector<SqlValue> binds;   // ?1..?N
    std::function<QString(const SqlRow&)> dedupKey;
    bool aboutContracts = false;
};

QString text(const SqlRow& row, const char* label) { return readText(row.value(QLatin1String(label))).value_or(QString()); }

// One evaluation, carried from slice to slice; only ever touched by the job
// running its slice.
class DraftRun {
public:
    DraftRun(const AppDatabaseTables& t, AppLogger log, QDateTime now, DraftSlices slices)
        : t_(t), log_(std::move(log)), now_(std::move(now)), today_(formatIsoDate(now_.date())), slices_(slices) {}

    int total() const { return total_; }
    const AppLogger& log() const { return log_; }

    // Drafts for about the slice's budget, in one transaction; true when the
    // run is over. Throws on an error outside a single draft: that slice's
    // drafts roll back, the earlier slices' stay.
    bool slice(DbSession& s) {
        if (databaseClosing()) return stopped();
        QElapsedTimer clock;
        clock.start();
        if (!planned_) plan(s);
        bool over = false;
        int drafted = 0;
        s.transaction([&] {
            // What no longer waits is settled first, so that the queue counts what waits.
            while (!settled_ && clock.elapsed() < slices_.budget.count()) settled_ = !settlePage(s, clock);
            if (!settled_) return;
            for (int looked = 0; looked < slices_.maxCandidates && clock.elapsed() < slices_.budget.count(); ++looked) {
                if (pending_.empty() && !readPage(s)) {
                    over = true;
                    break;
                }
                const Occasion o = std::move(pending_.front());
                pending_.pop_front();
                if (draft(s, o)) ++drafted;
            }
        });
        total_ += drafted;  // committed
        return over || (databaseClosing() && stopped());
    }

private:
    bool stopped() const {
        log_.info(QStringLiteral("draft evaluation stopped: the database is closing"));
        return true;
    }

    // Walks a page of the waiting drafts, in their index's order, and settles
    // the record of each whose occasion no longer holds today (a date moved:
    // paid or its day gone by is settled by the write itself): it lapses, and
    // another copy of its rule and record may wait instead. A copy set aside
    // whose occasion holds again is settled when its rule finds it (draft).
    // Rows and keys stay. Stops part-way once the slice's time is spent, the
    // next slice going on after the last row settled. False once all were seen.
    bool settlePage(DbSession& s, const QElapsedTimer& clock) {
        const SqlRows rows = s.select(
            QStringLiteral("SELECT d.id, d.rule_key, d.created_at, d.entity_table, d.entity_id, ") + queue_drafts::occasionHoldsSql(QStringLiteral("d")) +
                QStringLiteral(" AS holds FROM message_outbox d WHERE ") + queue_drafts::waitingRowSql(QStringLiteral("d")) +
                QStringLiteral(" AND (d.rule_key, d.created_at, d.id) > (?2, ?3, ?4) ORDER BY d.rule_key, d.created_at, d.id LIMIT ?5"),
            {today_, settledRule_, settledAt_, settledId_, std::int64_t{slices_.pageRows}});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0 && clock.elapsed() >= slices_.budget.count()) return true;
            const SqlRow r = rows.row(i);
            settledRule_ = text(r, "rule_key");
            settledAt_ = readInteger(r.value(QStringLiteral("created_at"))).value_or(0);
            settledId_ = text(r, "id");
            if (readInteger(r.value(QStringLiteral("holds"))).value_or(0) == 0)
                queue_drafts::settle(s, settledRule_, text(r, "entity_table"), text(r, "entity_id"), today_);
        }
        return int(rows.size()) == slices_.pageRows;
    }

    void plan(DbSession& s) {
        planned_ = true;
        rules_ = s.get(select(t_.automationRules()).where(QStringLiteral("enabled = 1 AND deleted_at IS NULL")));
        // What waits is settled on a new date even with every rule off: a rule
        // switched off leaves its drafts in the queue until their day goes by.
        if (rules_.empty()) return;
        const auto org = s.getSingleOrNull(select(t_.organizations()).where(QStringLiteral("deleted_at IS NULL")).limit(1));
        locale_ = org && !org->defaultLocale.isEmpty() ? org->defaultLocale : QStringLiteral("ar");
        const std::int64_t graceDays = org ? org->graceDays : 0;
        for (const AutomationRule& rule : rules_) {
            if (rule.ruleKey == draft_rule::kRentUpcoming) {
                for (const int lead : parseLeadDays(rule.leadDays, defaultLeadDays(rule.ruleKey)))
                    passes_.push_back({&rule, installments({}, QStringLiteral("due_date > ?1 AND due_date <= ?2"), 2),
                                       {today_, horizon(lead)},
                                       [lead](const SqlRow& r) { return upcomingDedupKey(text(r, "id"), lead); }});
            } else if (rule.ruleKey == draft_rule::kRentDueToday) {
                passes_.push_back({&rule, installments({}, QStringLiteral("due_date = ?1"), 1), {today_},
                                   [](const SqlRow& r) { return dueTodayDedupKey(text(r, "id")); }});
            } else if (rule.ruleKey == draft_rule::kRentOverdue) {
                // Its lead list plays no part: lateness counts from the grace days alone.
                const QString daysLate = QStringLiteral("CAST(julianday(?1) - julianday(due_date) AS INTEGER)");
                passes_.push_back({&rule,
                                   installments(QStringLiteral(", ") + daysLate + QStringLiteral(" AS days_late"),
                                                QStringLiteral("due_date < ?1 AND ") + daysLate + QStringLiteral(" > ?2"), 2),
                                   {today_, graceDays}, [](const SqlRow& r) {
                                       return overdueDedupKey(text(r, "id"), readInteger(r.value(QStringLiteral("days_late"))).value_or(0));
                                   }});
            } else if (rule.ruleKey == draft_rule::kLeaseExpiring) {
                // Unlike the installments' lead, today itself counts.
                for (const int lead : parseLeadDays(rule.leadDays, defaultLeadDays(rule.ruleKey)))
                    passes_.push_back({&rule,
                                       QStringLiteral("SELECT id, end_date AS k FROM contracts WHERE ") +
                                           runningContractSql(QStringLiteral("contracts")) +
                                           QStringLiteral(" AND end_date >= ?1 AND end_date <= ?2") + keySet(QStringLiteral("end_date"), 2),
                                       {today_, horizon(lead)},
                                       [lead](const SqlRow& r) { return leaseExpiringDedupKey(text(r, "id"), lead); }, true});
            }
        }
    }

    // After the last row read: `column` then id, `params` placeholders before.
    static QString keySet(const QString& column, int params) {
        return QStringLiteral(" AND %1 >= ?%2 AND (%1 > ?%2 OR id > ?%3) ORDER BY %1, id LIMIT ?%4")
            .arg(column)
            .arg(params + 1)
            .arg(params + 2)
            .arg(params + 3);
    }

    // Installments still owing something.
    static QString installments(const QString& extraColumns, const QString& dueCondition, int params) {
        return QStringLiteral("SELECT id, contract_id, due_date AS k") + extraColumns + QStringLiteral(" FROM installments WHERE ") +
               owingInstallmentSql(QStringLiteral("installments")) + QStringLiteral(" AND ") + dueCondition +
               keySet(QStringLiteral("due_date"), params);
    }

    // The local date `lead` days of 24 hours from now.
    QString horizon(int lead) const {
        const QDate d = now_.addMSecs(qint64(lead) * 24 * 3600 * 1000).date();
        if (!d.isValid()) return lead > 0 ? QStringLiteral("9999-12-31") : QStringLiteral("0000-01-01");
        return formatIsoDate(d);
    }

    // The next page of the current pass, else of the next one; false when
    // every pass is read.
    bool readPage(DbSession& s) {
        for (; pass_ < passes_.size(); ++pass_, afterKey_.clear(), afterId_.clear()) {
            const Pass& p = passes_[pass_];
            std::vector<SqlValue> binds = p.binds;
            binds.insert(binds.end(), {afterKey_, afterId_, std::int64_t{slices_.pageRows}});
            const SqlRows rows = s.select(p.sql, binds);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const SqlRow r = rows.row(i);
                const QString id = text(r, "id");
                pending_.push_back({p.dedupKey(r),
                                    p.aboutContracts ? ComposeRefs{.entityTable = QStringLiteral("contracts"), .entityId = id, .contractId = id}
                                                     : ComposeRefs{.entityTable = QStringLiteral("installments"),
                                                                   .entityId = id,
                                                                   .contractId = text(r, "contract_id"),
                                                                   .installmentId = id},
                                    p.rule});
                afterKey_ = text(r, "k");
                afterId_ = id;
            }
            if (!rows.empty()) return true;
        }
        return false;
    }

    // True when a draft was made.
    bool draft(DbSession& s, const Occasion& o) {
        // A shortcut only: the unique key with insert-or-ignore is what keeps one draft per key.
        // An occasion found again whose copy does not wait (set aside, sent or
        // skipped; the clock set back or forward, a receipt voided): the waiting
        // rule says which copy of its rule and record waits now, if any.
        const SqlRows drafted = s.select(QStringLiteral("SELECT status FROM message_outbox WHERE dedup_key = ?1"), {o.dedupKey});
        if (!drafted.empty()) {
            if (text(drafted.row(0), "status") != outbox_status::kDraft)
                queue_drafts::settle(s, o.rule->ruleKey, o.refs.entityTable, o.refs.entityId, today_);
            return false;
        }
        const AutomationRule& rule = *o.rule;
        QString cause;
        const auto r = catchUnexpected(
            [&] {
                return draft_composer::compose(s, t_, QStringLiteral("tenant"), locale_, o.refs, rule.templateKey,
                                               {.dedupKey = o.dedupKey, .ruleKey = rule.ruleKey});
            },
            [&](const char* what) { cause = QString::fromUtf8(what); });
        if (r.isErr()) {
            log_.warn(QStringLiteral("draft skipped (%1): %2").arg(rule.ruleKey, r.failure().code()), cause);
            return false;
        }
        return r.value().has_value();
    }

    const AppDatabaseTables& t_;
    AppLogger log_;
    QDateTime now_;
    QString today_;
    DraftSlices slices_;
    bool planned_ = false;
    bool settled_ = false;
    QString settledRule_;  // the key set of the settling: its last row seen
    std::int64_t settledAt_ = std::numeric_limits<std::int64_t>::min();
    QString settledId_;
    std::vector<AutomationRule> rules_;
    QString locale_ = QStringLiteral("ar");
    std::vector<Pass> passes_;
    std::size_t pass_ = 0;
    QString afterKey_;  // the key set of the current pass: its last row read
    QString afterId_;
    std::deque<Occasion> pending_;  // read, not yet drafted
    int total_ = 0;
};

// Runs one slice as a job and, once it has ended, posts the next: the jobs
// posted meanwhile run in between. The step back on the UI thread (the
// database's own thread) ends the chain with the database.
// The slices' commits reach the live queries (the queue's count, groups and
// window) together, not once per slice.
void runSlices(AppDatabase& db, std::shared_ptr<DraftRun> run, std::shared_ptr<CommitNoticeHold> notices,
               std::shared_ptr<QPromise<int>> done) {
    continueOn(db.run<bool>([run, notices](DbSession& s) -> Result<bool> {
          return notices->during(s, [&]() -> Result<bool> {
              try {
                  return run->slice(s);
              } catch (const std::exception& e) {
                  run->log().error(QStringLiteral("draft evaluation failed"), e);
                  return true;
              }
          });
      }), &db, [&db, run, notices, done](const Result<bool>& over) {
            if (over.isErr()) run->log().error(QStringLiteral("draft evaluation failed"), over.failure().code());
            if (over.isOk() && !over.value()) {
                notices->sliceEnded(db);
                return runSlices(db, run, notices, done);
            }
            notices->runEnded(db);
            done->addResult(run->total());
            done->finish();
        });
}

}  // namespace

CommsDraftEngine::CommsDraftEngine(AppDatabase& db, const Clock& clock, AppLogger log)
    : db_(db), clock_(clock), log_(std::move(log)) {}

QFuture<int> CommsDraftEngine::evaluate() const {
    auto done = std::make_shared<QPromise<int>>();
    done->start();
    runSlices(db_, std::make_shared<DraftRun>(db_.tables(), log_, clock_.now(), slices_), std::make_shared<CommitNoticeHold>(), done);
    return done->future();
}

}  // namespace dv
