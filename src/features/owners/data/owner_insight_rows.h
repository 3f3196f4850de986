#pragma once

#include "core/db/tables/owners_table.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace dv {

// One line of the owners list. An owner's contracts are the live contracts
// with a live unit in one of the owner's live properties; its units are the
// live leaf nodes of those properties.
struct OwnerRowData {
    Owner owner{};
    std::int64_t propertiesCount = 0;
    std::int64_t unitsCount = 0;
    std::int64_t activeContracts = 0;  // active today
    std::int64_t collectedMinor = 0;   // every payment, at any date, neither deleted nor voided
    std::int64_t overdueMinor = 0;
    bool operator==(const OwnerRowData&) const = default;
};

// The figures above the owners list, over every owner.
struct OwnersSummary {
    std::int64_t total = 0;
    std::int64_t propertiesCount = 0;
    std::int64_t collectedYear = 0;  // paid since the first of January
    std::int64_t overdueMinor = 0;
    std::int64_t ownersBehind = 0;  // live owners with something overdue
    bool operator==(const OwnersSummary&) const = default;
};

struct OwnerFinancials {
    std::int64_t collectedMinor = 0;
    std::int64_t expensesMinor = 0;  // without VAT
    std::int64_t overdueMinor = 0;
    std::int64_t propertiesCount = 0;
    std::int64_t unitsCount = 0;
    std::int64_t occupiedUnits = 0;  // units under a contract active today
    bool operator==(const OwnerFinancials&) const = default;
};

struct OwnerPropertyRow {
    QString id{};
    QString name{};
    QString code{};
    std::optional<QString> city{};
    std::int64_t unitsCount = 0;
    std::int64_t occupiedUnits = 0;
    std::int64_t activeContracts = 0;
    bool operator==(const OwnerPropertyRow&) const = default;
};

struct OwnerPaymentRow {
    QString receiptNo{};
    QString paidOn{};
    std::int64_t amountMinor = 0;
    QString contractNo{};
    QString tenantName{};  // the Arabic name, in every language
    bool voided = false;
    bool operator==(const OwnerPaymentRow&) const = default;
};

struct OwnerExpenseRow {
    QString expenseDate{};
    std::int64_t amountMinor = 0;  // without VAT
    QString categoryName{};          // Arabic
    QString categoryNameEn{};        // English, else the Arabic name
    QString propertyName{};
    std::optional<QString> description{};
    bool operator==(const OwnerExpenseRow&) const = default;
};

struct OwnerHistoryRow {
    std::int64_t changedAt = 0;
    QString op{};
    std::optional<QString> summaryKey{};
    bool operator==(const OwnerHistoryRow&) const = default;
};

}  // namespace dv
