#pragma once

#include "core/geo/geo_point.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace dv {

// Where a map looks: its centre and a (possibly fractional) zoom.
struct MapCamera {
    GeoPoint center;
    double zoom = 0.0;

    // Between geographic points and positions in a view of the given size.
    QPointF toView(const GeoPoint& p, const QSizeF& view) const;
    GeoPoint fromView(const QPointF& pos, const QSizeF& view) const;

    // The same view moved by a pixel offset (content follows the offset).
    MapCamera panned(const QPointF& delta) const;
    // Zoom changed to newZoom while the geographic point under `anchor` stays put.
    MapCamera zoomedAround(double newZoom, const QPointF& anchor, const QSizeF& view) const;

    friend bool operator==(const MapCamera&, const MapCamera&) = default;
};

// The camera that shows every point with `margin` pixels free on each side of the
// view, at a zoom clamped to [minZoom, maxZoom]; zooms are not rounded. Coincident
// points (or a single one) give maxZoom. `points` must not be empty.
MapCamera fitCamera(const QList<GeoPoint>& points, const QSizeF& view, double margin,
                    double minZoom, double maxZoom);

}  // namespace dv
