#pragma once

#include "features/properties/domain/properties_list_state.h"
#include "features/properties/domain/property_list_row.h"
#include "ui/table/table_column.h"

#include <vector>

namespace dv {

// The seven columns of the properties table, in the order of PropertySortColumn.
std::vector<TableColumn<PropertyListRow>> propertyColumns();

// The table's column of a sort column and back (the same order).
inline int columnOfSort(PropertySortColumn c) { return int(c); }
inline PropertySortColumn sortOfColumn(int column) { return PropertySortColumn(column); }

}  // namespace dv
