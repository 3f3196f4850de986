#pragma once

#include <QString>

namespace dv {

// A geographic point in decimal degrees: latitude (north positive) first,
// longitude (east positive) second.
struct GeoPoint {
    double lat = 0.0;
    double lng = 0.0;

    // Plain floating-point comparison: a point holding NaN equals nothing.
    friend bool operator==(const GeoPoint& a, const GeoPoint& b) { return a.lat == b.lat && a.lng == b.lng; }

    // Diagnostics: "GeoPoint(24.0, 46.6753)", each number in its shortest exact form.
    QString toString() const;
    // What screens show and put in text fields: six decimals each, "24.713600, 46.675300".
    QString coordinateText() const;
};

}  // namespace dv
