#pragma once

#include "features/expenses/data/expense_list_item.h"

#include <QString>

#include <optional>
#include <vector>

namespace dv {

enum class ExpenseSortColumn { date, amount, category };

// What the expenses page's toolbar holds. The property filter is a property's
// name: expenses of every property of that name pass it.
struct ExpensesListState {
    QString query{};
    std::optional<QString> categoryId{};
    std::optional<QString> property{};
    ExpenseSortColumn sortColumn = ExpenseSortColumn::date;
    bool ascending = false;

    // The fields to replace; an outer none keeps the field, so a filter is
    // cleared with an inner none: `.categoryId = std::optional<QString>()`.
    struct Changes {
        std::optional<QString> query{};
        std::optional<std::optional<QString>> categoryId{};
        std::optional<std::optional<QString>> property{};
        std::optional<ExpenseSortColumn> sortColumn{};
        std::optional<bool> ascending{};
    };
    ExpensesListState copyWith(const Changes& changes) const;

    // A query of blanks counts: the field is not empty.
    bool isFiltered() const;
    // The same column flips the direction; a new one starts ascending for the
    // category, descending for date and amount.
    ExpensesListState toggledSort(ExpenseSortColumn column) const;

    bool operator==(const ExpensesListState&) const = default;
};

// Whether a row passes the state's category, property and text filters.
bool expensePassesFilters(const ExpenseListItem& row, const ExpensesListState& state);
// The state's order on one key (amounts spent, dates, categories' Arabic names
// by code unit); equal keys come in no defined order.
bool expenseSortsBefore(const ExpenseListItem& a, const ExpenseListItem& b, const ExpensesListState& state);
// The rows that pass, in the state's order; the input is left as it is.
std::vector<ExpenseListItem> applyFilterSort(const std::vector<ExpenseListItem>& rows, const ExpensesListState& state);

}  // namespace dv
