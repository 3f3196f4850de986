/*
 * Maps between degrees and square world pixels, with x growing east and y growing south.
 */
#include "core/geo/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dv::mercator {

double worldSize(double zoom) { return kWorldSizeAtZoomZero * std::exp2(zoom); }

QPointF project(const GeoPoint& p, double zoom) {
    const double size = worldSize(zoom);
    // At the poles the projection runs to infinity, so latitudes are held at the limit.
    const double lat = std::clamp(p.lat, -kMaxLatitude, kMaxLatitude) * std::numbers::pi / 180.0;
    const double x = (p.lng + 180.0) / 360.0;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / std::numbers::pi) / 2.0;
    return {x * size, y * size};
}

GeoPoint unproject(const QPointF& world, double zoom) {
    const double size = worldSize(zoom);
    const double x = world.x() / size;
    const double y = std::clamp(world.y() / size, 0.0, 1.0);
    const double lat = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * y))) * 180.0 / std::numbers::pi;
    double lng = x * 360.0 - 180.0;
    // Wraps longitude into [-180, 180): 190 becomes 370, leaves 10 and comes out as -170.
    lng = std::fmod(lng + 180.0, 360.0);
    // fmod keeps a negative sign: -190 leaves -10, becomes 350 and comes out as 170.
    if (lng < 0) lng += 360.0;
    return {lat, lng - 180.0};
}

}  // namespace dv::mercator
