#pragma once

#include "core/db/tables/properties_table.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace dv {

// One property of the properties list with its owner, type and unit counts.
struct PropertyListRow {
    Property property;
    QString ownerName;
    QString typeAr;
    std::optional<QString> typeEn;
    std::int64_t unitsTotal = 0;  // live rentable nodes
    std::int64_t occupied = 0;    // distinct live nodes under a contract in force today

    // occupied / unitsTotal in percent, halves rounded away from zero; 0 without
    // units. Not capped: a unit made non-rentable under contract still counts.
    int occupancyPercent() const {
        if (unitsTotal <= 0) return 0;
        return static_cast<int>((occupied * 200 + unitsTotal) / (2 * unitsTotal));
    }
    bool operator==(const PropertyListRow&) const = default;
};

}  // namespace dv
