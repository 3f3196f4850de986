#pragma once

#include "core/db/tables/contracts_table.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace dv {

// One row of the contracts list. Of the contract, only what the list shows and
// filters on is read: id, number, status, end date and rent (the other members
// keep their defaults).
struct ContractRowData {
    Contract contract;
    std::optional<QString> tenantName{};  // the primary tenant's Arabic name
    std::optional<QString> unitNames{};   // "property — unit" labels joined by " + "
    std::int64_t overdueMinor = 0;
    std::optional<std::int64_t> daysLeft{};  // active contracts only: calendar days to the end date

    bool operator==(const ContractRowData&) const = default;
};

// The parties and premises of one contract.
struct ContractContext {
    std::optional<QString> tenantId;
    std::optional<QString> tenantName;
    std::optional<QString> tenantPhone;
    std::vector<std::pair<QString, QString>> units;  // property id, unit label
    std::optional<QString> ownerName;

    bool operator==(const ContractContext&) const = default;
};

// The money position of one contract.
struct ContractFinancials {
    std::int64_t totalDueMinor = 0;
    std::int64_t paidMinor = 0;
    std::int64_t overdueMinor = 0;

    // Never negative, however much was paid.
    std::int64_t outstandingMinor() const { return std::clamp<std::int64_t>(totalDueMinor - paidMinor, 0, std::max<std::int64_t>(totalDueMinor, 0)); }
    bool operator==(const ContractFinancials&) const = default;
};

// One journal line about a contract, its installments or its payments.
struct ContractHistoryRow {
    QString op;
    QString entityTable;
    std::optional<QString> summaryKey;
    std::int64_t changedAt = 0;

    bool operator==(const ContractHistoryRow&) const = default;
};

// The figures of the contracts page.
struct ContractsSummary {
    std::int64_t total = 0;
    std::int64_t active = 0;
    std::int64_t expiring = 0;  // active, ending from today to 90 days on
    std::int64_t overdueMinor = 0;

    bool operator==(const ContractsSummary&) const = default;
};

}  // namespace dv
