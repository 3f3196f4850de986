#pragma once

#include "features/contracts/application/contracts_list_state.h"
#include "features/contracts/data/contract_read_models.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace dv {

// An active contract ending from today to 90 days on, both days included.
bool isExpiringSoon(const ContractRowData& row);
// The status sort's rank: active 0, expiring soon 1, draft 2, expired 3,
// renewed 4, anything else (terminated) 5.
int contractStatusRank(const ContractRowData& row);

// The visible contracts: the rows kept by the state's filters, sorted by its
// column. Pure; the input is not changed.
std::vector<ContractRowData> applyFilterSort(const std::vector<ContractRowData>& rows, const ContractsListState& state);
// The state's filters as one test per row, the search key prepared once: a
// table model's filter.
std::function<bool(const ContractRowData&)> contractFilter(const ContractsListState& state);
// The same per row, for a table model's filter and order.
bool contractPassesFilters(const ContractRowData& row, const ContractsListState& state);
bool contractSortsBefore(const ContractRowData& a, const ContractRowData& b, const ContractsListState& state);

// The property names in the rows' unit labels, each once, by code units: what
// the property filter offers, whatever the other filters keep.
QStringList contractPropertyOptions(const std::vector<ContractRowData>& rows);

// Holds the contracts list's search, filters and sort for the run
// (`ListChoices`); each operation replaces the state, announces it and returns it.
class ContractsListController : public QObject {
    Q_OBJECT
public:
    explicit ContractsListController(QObject* parent = nullptr) : QObject(parent) {}

    const ContractsListState& state() const { return state_; }

    ContractsListState reset() { return replace(ContractsListState{}); }  // back to the defaults
    ContractsListState setQuery(const QString& query);
    ContractsListState setStatus(ContractStatusFilter status);
    ContractsListState setProperty(const std::optional<QString>& property);
    // Empties the query, property and status; the sort stays.
    ContractsListState clearFilters();
    // The current column flips its direction; another column starts ascending.
    ContractsListState toggleSort(ContractSortColumn column);

signals:
    void stateChanged(const dv::ContractsListState& state);

private:
    ContractsListState replace(ContractsListState next);

    ContractsListState state_;
};

}  // namespace dv
