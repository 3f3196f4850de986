#include "core/geo/map_clustering.h"

#include "core/geo/web_mercator.h"

#include <cmath>

namespace dv {

GridCell clusterCellOf(const GeoPoint& point, double zoom) {
    const QPointF world = mercator::project(point, zoom);
    // Truncation toward zero: a point on the top edge, a hair above zero after
    // rounding, stays in row 0.
    return {static_cast<int>(std::trunc(world.x() / kClusterCellPixels)),
            static_cast<int>(std::trunc(world.y() / kClusterCellPixels))};
}

}  // namespace dv
