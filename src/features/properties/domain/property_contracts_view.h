#pragma once

#include "features/properties/data/property_insight_rows.h"

#include <QString>

#include <vector>

namespace dv {

enum class ContractFilter { All, Active, Inactive };
enum class ContractSort { Newest, Oldest, Rent };

// The contract lines a property's contracts tab shows: by status (Inactive is
// every status but "active"), then the trimmed, lower-cased query found in the
// tenant name, contract number or unit names (digits are not folded), then
// sorted by end date (newest or oldest first) or by rent, highest first.
std::vector<PropertyContractRow> visibleContracts(const std::vector<PropertyContractRow>& rows, ContractFilter filter,
                                                  ContractSort sort, const QString& query);

}  // namespace dv
