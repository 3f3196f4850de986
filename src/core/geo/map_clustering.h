#pragma once

#include "core/geo/geo_point.h"

#include <QHash>
#include <QList>

#include <utility>

namespace dv {

// Markers that would overlap on screen, drawn as one: the items in the order
// given and the mean of their points.
template <typename T>
struct MapCluster {
    GeoPoint center;
    QList<T> items;
};

// The cell of the 72-pixel screen grid that holds a point at a (fractional)
// zoom, in Web Mercator world pixels; latitudes beyond the projection's limit
// fall into the first or last row.
struct GridCell {
    int column = 0;
    int row = 0;

    friend bool operator==(const GridCell&, const GridCell&) = default;
    friend size_t qHash(const GridCell& c, size_t seed = 0) noexcept { return qHashMulti(seed, c.column, c.row); }
};

inline constexpr double kClusterCellPixels = 72.0;

GridCell clusterCellOf(const GeoPoint& point, double zoom);

// Groups items by grid cell at `zoom`; cells keep the order of their first item
// and every cell, even of one item, gives a cluster. `pointOf` is asked three
// times per item and must give the same point each time.
template <typename T, typename PointOf>
QList<MapCluster<T>> clusterByGrid(const QList<T>& items, PointOf&& pointOf, double zoom) {
    QList<MapCluster<T>> clusters;
    if (items.isEmpty()) return clusters;
    QHash<GridCell, qsizetype> cellIndex;  // cell -> its place in `clusters`
    for (const T& item : items) {
        const GridCell cell = clusterCellOf(pointOf(item), zoom);
        auto it = cellIndex.constFind(cell);
        if (it == cellIndex.constEnd()) {
            it = cellIndex.insert(cell, clusters.size());
            clusters.append(MapCluster<T>{});
        }
        clusters[*it].items.append(item);
    }
    // The centre uses the items' own latitudes, not the clamped ones.
    for (MapCluster<T>& c : clusters) {
        double latSum = 0.0;
        double lngSum = 0.0;
        for (const T& item : std::as_const(c.items)) latSum += pointOf(item).lat;
        for (const T& item : std::as_const(c.items)) lngSum += pointOf(item).lng;
        const double n = static_cast<double>(c.items.size());
        c.center = GeoPoint{latSum / n, lngSum / n};
    }
    return clusters;
}

}  // namespace dv
