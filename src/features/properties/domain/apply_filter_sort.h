#pragma once

#include "features/properties/domain/properties_list_state.h"
#include "features/properties/domain/property_list_row.h"

#include <vector>

namespace dv {

// The rows the list shows for `state`: filtered by status, type and search
// key (name, code or city), then sorted. Texts compare by UTF-16 code units,
// case-sensitive, without collation; the input is left as it is.
std::vector<PropertyListRow> applyFilterSort(const std::vector<PropertyListRow>& rows, const PropertiesListState& state);

// The same rules one row at a time, for a table model that filters and
// orders its own copy of the rows. `key` is the query trimmed and lower-cased.
bool propertyPassesFilters(const PropertyListRow& row, const PropertiesListState& state, const QString& key);
bool propertySortsBefore(const PropertyListRow& a, const PropertyListRow& b, const PropertiesListState& state);

// -1, 0 or 1 by UTF-16 code units.
int compareCodeUnits(const QString& a, const QString& b);

}  // namespace dv
