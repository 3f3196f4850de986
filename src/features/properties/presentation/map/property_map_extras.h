#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

namespace dv {

// What the map adds to a property's row: the unpaid rest of its overdue
// installments and its open or in-progress tickets.
struct PropertyMapExtras {
    std::int64_t overdueMinor = 0;
    std::int64_t openTickets = 0;
    bool operator==(const PropertyMapExtras&) const = default;
};

// By property id; a property missing from it counts as zero extras.
using PropertyMapExtrasById = QHash<QString, PropertyMapExtras>;

}  // namespace dv
