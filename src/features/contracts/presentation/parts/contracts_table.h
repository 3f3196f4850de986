#pragma once

#include "features/contracts/application/contracts_list_state.h"
#include "features/contracts/data/contract_read_models.h"
#include "ui/table/table_column.h"

#include <optional>
#include <vector>

namespace dv {

// The contracts table's seven columns: number, tenant, units, status pill,
// rent, overdue ("—" when none) and lease end with its expiry note.
std::vector<TableColumn<ContractRowData>> contractColumns();

// The sort column of a table column and back.
std::optional<ContractSortColumn> contractSortOfColumn(int column);
int contractColumnOfSort(ContractSortColumn sort);

}  // namespace dv
