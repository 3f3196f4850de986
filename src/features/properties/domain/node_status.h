#pragma once

#include <QString>

#include <optional>

namespace dv {

// The status of a rentable node, derived and never stored. A unit under a
// contract in force today is occupied whatever its manual status says.
enum class NodeStatus { Occupied, Maintenance, Unavailable, Vacant };

inline NodeStatus nodeStatusOf(bool occupied, const std::optional<QString>& manualStatus) {
    if (occupied) return NodeStatus::Occupied;
    if (manualStatus == QStringLiteral("maintenance")) return NodeStatus::Maintenance;
    if (manualStatus == QStringLiteral("unavailable")) return NodeStatus::Unavailable;
    return NodeStatus::Vacant;
}

// The look of a property's marker on the map; the map view decides which.
enum class PropertyMarkerState { Critical, Maintenance, Vacant, Partial, Full, Bare };

}  // namespace dv
