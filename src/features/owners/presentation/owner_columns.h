#pragma once

#include "features/owners/application/owners_list_state.h"
#include "features/owners/data/owner_insight_rows.h"
#include "ui/table/table_column.h"

#include <optional>
#include <vector>

namespace dv {

// The owners table's seven columns: owner (with the "Default" pill), mobile,
// properties, units, contracts, collected, overdue.
std::vector<TableColumn<OwnerRowData>> ownerColumns();

// The column that sorts by `column`, and back; the mobile number does not sort.
int ownerColumnOf(OwnerSortColumn column);
std::optional<OwnerSortColumn> ownerSortOf(int column);

}  // namespace dv
