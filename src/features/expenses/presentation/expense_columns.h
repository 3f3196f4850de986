#pragma once

#include "features/expenses/data/expense_list_item.h"
#include "ui/table/table_column.h"

#include <vector>

namespace dv {

// The ledger's seven columns: date, category, description (a wrench when the
// row mirrors a maintenance request's cost), unit, payee, amount spent (VAT
// included) and the delete action.
std::vector<TableColumn<ExpenseListItem>> expenseColumns();

// The ledger's column of each sortable title, and back.
enum ExpenseColumn { DateColumn, CategoryColumn, DescriptionColumn, UnitColumn, PayeeColumn, AmountColumn, DeleteColumn };

// A category's name in the interface language: Arabic, else English or the Arabic when it has none.
QString categoryName(const QString& nameAr, const std::optional<QString>& nameEn);

}  // namespace dv
