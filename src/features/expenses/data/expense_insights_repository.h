#pragma once

#include "core/db/live_query.h"
#include "features/expenses/domain/expenses_summary.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// The read-only figures of the expenses page, each a live query over live
// expenses. The calendar bounds are taken from the run's date when a stream is
// created and again when the date moves; an expense dated after today counts nowhere.
class ExpenseInsightsRepository {
public:
    ExpenseInsightsRepository(AppDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

    std::unique_ptr<LiveQuery<ExpensesSummary>> watchSummary() const;
    // This month by category, largest first, at most 6.
    std::unique_ptr<LiveQuery<std::vector<SpendSlice>>> watchCategoryBreakdown() const;
    // This month by exact payee text, largest first, at most 5.
    std::unique_ptr<LiveQuery<std::vector<SpendSlice>>> watchPayeeBreakdown() const;
    // Payees ever used, most recently used first, at most 30.
    std::unique_ptr<LiveQuery<QStringList>> watchPayees() const;

private:
    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
