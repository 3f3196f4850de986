/*
 * Computes great-circle distance with the haversine formula, on degrees turned into radians.
 */
#include "core/geo/geo_distance.h"

#include <cmath>
#include <numbers>

namespace dv {

double haversineKm(double lat1, double lng1, double lat2, double lng2) {
    constexpr double toRad = std::numbers::pi / 180.0;
    const double phi1 = lat1 * toRad;
    const double phi2 = lat2 * toRad;
    const double sinLat = std::sin((phi2 - phi1) / 2.0);
    const double sinLng = std::sin((lng2 * toRad - lng1 * toRad) / 2.0);
    // h is the squared sine of half the central angle, so the atan2 below yields that half angle.
    const double h = sinLat * sinLat + std::cos(phi1) * std::cos(phi2) * sinLng * sinLng;
    // 12742 km is twice the earth radius, applied once.
    return std::atan2(std::sqrt(h), std::sqrt(1.0 - h)) * 12742.0;
}

}  // namespace dv
