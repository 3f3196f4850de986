#pragma once

#include "core/db/live_query.h"
#include "features/contracts/data/contract_read_models.h"

#include <QString>

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// The questions the contract screens ask, each a live query over the tables
// it reads. "Today" for the overdue test is the run's date (the database's
// DateSource): bound when a stream opens, bound again and run when the date
// moves; days left count from the clock's date when each result is made.
// Writes nothing.
class ContractInsightsRepository {
public:
    ContractInsightsRepository(AppDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

    // Every live contract, in the database's order (see ContractRowData for what it carries).
    std::unique_ptr<LiveQuery<std::vector<ContractRowData>>> watchListRows() const;
    std::unique_ptr<LiveQuery<ContractContext>> watchContext(const QString& contractId) const;
    std::unique_ptr<LiveQuery<ContractFinancials>> watchFinancials(const QString& contractId) const;
    // The 30 newest journal rows about the contract, its installments and its payments.
    std::unique_ptr<LiveQuery<std::vector<ContractHistoryRow>>> watchHistory(const QString& contractId) const;
    std::unique_ptr<LiveQuery<ContractsSummary>> watchSummary() const;

    // The statement of the list rows (today bound as ?1): the contracts, then
    // their tenant and unit links. Benchmarks run it raw beside the typed layer.
    static const QString& listRowsSql();

private:
    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
