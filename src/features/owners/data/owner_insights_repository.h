#pragma once

#include "core/db/live_query.h"
#include "core/domain/result.h"
#include "features/owners/data/owner_insight_rows.h"
#include "features/owners/domain/owner_figures.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// The read side of owners: list rows, figures, one owner's properties,
// payments, expenses, history and statement. A query that compares with today
// binds the run's date (the database's DateSource) and binds it again, and
// runs, when the date moves.
class OwnerInsightsRepository {
public:
    OwnerInsightsRepository(AppDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

    // The live owners, the default first, then by name.
    std::unique_ptr<LiveQuery<std::vector<OwnerRowData>>> watchListRows() const;
    std::unique_ptr<LiveQuery<OwnersSummary>> watchSummary() const;
    // An id without an owners row (deleted ones count) is NotFoundFailure("owners", id).
    std::unique_ptr<LiveQuery<OwnerFinancials>> watchFinancials(const QString& ownerId) const;
    std::unique_ptr<LiveQuery<std::vector<OwnerPropertyRow>>> watchProperties(const QString& ownerId) const;
    // Newest first, voided ones flagged; at most 200.
    std::unique_ptr<LiveQuery<std::vector<OwnerPaymentRow>>> watchPayments(const QString& ownerId) const;
    // Newest first; at most 200.
    std::unique_ptr<LiveQuery<std::vector<OwnerExpenseRow>>> watchExpenses(const QString& ownerId) const;
    // Newest first; at most 50.
    std::unique_ptr<LiveQuery<std::vector<OwnerHistoryRow>>> watchHistory(const QString& ownerId) const;

    // Payments in and expenses out from `fromIso` to `toIso` (both included),
    // by date, a day's payments before its expenses, with the running net.
    QFuture<Result<std::vector<OwnerLedgerEntry>>> ownerLedger(const QString& ownerId, const QString& fromIso,
                                                               const QString& toIso) const;

    // The statement of the list rows (today bound as ?1); benchmarks run it
    // raw beside the typed layer.
    static const QString& listRowsSql();

private:
    QString todayIso() const;

    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
