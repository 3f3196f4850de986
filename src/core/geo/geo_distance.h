#pragma once

namespace dv {

// Great-circle distance in kilometres between two points given in degrees, on a
// sphere of radius 6371 km.
double haversineKm(double lat1, double lng1, double lat2, double lng2);

}  // namespace dv
