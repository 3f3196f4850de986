#pragma once

#include <QString>

#include <optional>

namespace dv {

enum class ContractStatusFilter { All, Active, ExpiringSoon, Ended };
enum class ContractSortColumn { No, Tenant, Property, Status, Rent, Overdue, End };

// The search, filters and sort of the contracts list. A value: the controller
// replaces it whole on every change.
struct ContractsListState {
    QString query{};                    // as typed, not trimmed
    std::optional<QString> property{};  // a property name; none for every property
    ContractStatusFilter status = ContractStatusFilter::All;
    ContractSortColumn sortColumn = ContractSortColumn::End;
    bool ascending = true;

    bool isFiltered() const { return !query.isEmpty() || property || status != ContractStatusFilter::All; }
    bool operator==(const ContractsListState&) const = default;
};

}  // namespace dv
