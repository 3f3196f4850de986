#pragma once

#include "core/geo/geo_point.h"

#include <QPointF>

namespace dv::mercator {

// Spherical Web Mercator (EPSG:3857) in "world pixels": at zoom z the world is a
// square 256 * 2^z pixels wide, origin at the north-west corner (180° W, kMaxLatitude).
inline constexpr double kMaxLatitude = 85.05112877980659;
inline constexpr double kWorldSizeAtZoomZero = 256.0;

double worldSize(double zoom);

// Latitudes beyond kMaxLatitude are clamped onto the square.
QPointF project(const GeoPoint& p, double zoom);

// The inverse of project; the longitude is wrapped into [-180, 180) so a point
// left or right of the world square names the same place.
GeoPoint unproject(const QPointF& world, double zoom);

}  // namespace dv::mercator
