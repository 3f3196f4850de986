/*
 * Converts between geographic points and view positions through Web Mercator world pixels, where
 * the camera's centre lies at the middle of the view. Panning and zooming do their arithmetic in
 * those pixels and return a new camera. Fitting measures the points' bounds at zoom 0 and derives
 * the zoom from the room left inside the margins.
 */
#include "core/geo/map_camera.h"

#include "core/geo/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dv {

QPointF MapCamera::toView(const GeoPoint& p, const QSizeF& view) const {
    return mercator::project(p, zoom) - mercator::project(center, zoom) +
           QPointF(view.width() / 2.0, view.height() / 2.0);
}

GeoPoint MapCamera::fromView(const QPointF& pos, const QSizeF& view) const {
    const QPointF world = mercator::project(center, zoom) + pos - QPointF(view.width() / 2.0, view.height() / 2.0);
    return mercator::unproject(world, zoom);
}

MapCamera MapCamera::panned(const QPointF& delta) const {
    // Minus, because content dragged to the right means a centre further left.
    return {mercator::unproject(mercator::project(center, zoom) - delta, zoom), zoom};
}

MapCamera MapCamera::zoomedAround(double newZoom, const QPointF& anchor, const QSizeF& view) const {
    const GeoPoint fixed = fromView(anchor, view);
    const QPointF offset = anchor - QPointF(view.width() / 2.0, view.height() / 2.0);
    // Keeping the fixed point `offset` pixels from the new centre puts it back under the anchor.
    const QPointF newCenterWorld = mercator::project(fixed, newZoom) - offset;
    return {mercator::unproject(newCenterWorld, newZoom), newZoom};
}

MapCamera fitCamera(const QList<GeoPoint>& points, const QSizeF& view, double margin,
                    double minZoom, double maxZoom) {
    // Bounds in world pixels at zoom 0; the whole fit scales from there.
    double left = std::numeric_limits<double>::max(), top = left;
    double right = std::numeric_limits<double>::lowest(), bottom = right;
    for (const GeoPoint& p : points) {
        const QPointF w = mercator::project(p, 0.0);
        left = std::min(left, w.x());
        right = std::max(right, w.x());
        top = std::min(top, w.y());
        bottom = std::max(bottom, w.y());
    }
    const double spanX = right - left;
    const double spanY = bottom - top;
    const double roomX = view.width() - 2.0 * margin;
    const double roomY = view.height() - 2.0 * margin;

    double zoom = maxZoom;
    if (spanX <= 0 && spanY <= 0) {
        zoom = maxZoom;
    } else if (roomX <= 0 || roomY <= 0) {
        zoom = minZoom;
    } else {
        // A zero span sets no limit on its axis; the first branch has taken the case where both
        // are zero, so the minimum stays finite.
        const double scaleX = spanX > 0 ? roomX / spanX : std::numeric_limits<double>::infinity();
        const double scaleY = spanY > 0 ? roomY / spanY : std::numeric_limits<double>::infinity();
        // Each zoom level doubles the scale: room 1024 over span 256 is scale 4, zoom 2.
        zoom = std::log2(std::min(scaleX, scaleY));
    }
    zoom = std::clamp(zoom, minZoom, maxZoom);

    // Taken in projected pixels, since the middle latitude in degrees would not be the middle on
    // screen.
    const QPointF mid((left + right) / 2.0, (top + bottom) / 2.0);
    return {mercator::unproject(mid, 0.0), zoom};
}

}  // namespace dv
