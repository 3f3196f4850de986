#pragma once

#include "core/db/list_statement.h"
#include "core/db/live_query.h"
#include "core/domain/result.h"
#include "features/owners/application/owners_list_state.h"
#include "features/owners/data/owner_insight_rows.h"
#include "features/owners/domain/owner_figures.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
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

    // The live owners, the default first, then by name (UTF-16 code units).
    std::unique_ptr<LiveQuery<std::vector<OwnerRowData>>> watchListRows() const;
    // The list a window at a time: the first `limit` rows (all for a negative
    // limit) the state's query finds, in its order, on `today`, worked out in
    // SQL the same as ownerFilter / ownerSortsBefore (ties in the order
    // above); a row's figures are gathered only for the rows in the window.
    std::unique_ptr<LiveQuery<std::vector<OwnerRowData>>> watchListRows(const OwnersListState& state, QDate today,
                                                                        int limit) const;
    std::unique_ptr<LiveQuery<ListCounts>> watchListCounts(const OwnersListState& state) const;
    // One live owner's list row, none for a deleted or unknown id: the owner page.
    std::unique_ptr<LiveQuery<std::optional<OwnerRowData>>> watchListRow(const QString& ownerId) const;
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

    // The statements of the list and of the summary (today bound as ?1);
    // benchmarks run them raw beside the typed layer.
    static ListStatement listWindowSql(const OwnersListState& state, QDate today, int limit);
    static ListStatement listCountsSql(const OwnersListState& state);
    static ListStatement listRowSql(const QString& ownerId, QDate today);
    static const QString& summarySql();

private:
    QString todayIso() const;

    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
