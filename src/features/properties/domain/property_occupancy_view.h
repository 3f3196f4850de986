#pragma once

#include "core/db/tables/property_nodes_table.h"
#include "features/properties/domain/node_status.h"

#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace dv {

// The status of every live rentable node of one property, in tree order.
struct PropertyOccupancyView {
    std::vector<std::pair<QString, NodeStatus>> statusByNode;
    int occupied = 0;
    int total = 0;

    bool operator==(const PropertyOccupancyView&) const = default;
};

// Statuses of the rentable nodes among `nodes` (kept in their order).
PropertyOccupancyView buildOccupancyView(const std::vector<PropertyNode>& nodes, const QSet<QString>& occupiedIds);

}  // namespace dv
