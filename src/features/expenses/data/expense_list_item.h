#pragma once

#include "core/db/tables/expense_categories_table.h"
#include "core/db/tables/expenses_table.h"

#include <QString>

#include <optional>

namespace dv {

// One row of the ledger: the expense with its category and the names of the
// property and unit it was spent on (deleted ones are still named).
struct ExpenseListItem {
    Expense expense{};
    ExpenseCategory category{};
    std::optional<QString> propertyName{};
    std::optional<QString> nodeName{};

    // What the office spent on the row: the net amount plus VAT, none as 0.
    std::int64_t spentMinor() const { return expense.amountMinor + expense.vatAmountMinor.value_or(0); }

    bool operator==(const ExpenseListItem&) const = default;
};

}  // namespace dv
