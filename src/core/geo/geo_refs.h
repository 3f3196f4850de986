#pragma once

#include "core/geo/geo_point.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace dv {

// One city of the reference list, as the look-ups hand it out.
struct GeoCityRef {
    std::int64_t id = 0;
    int regionId = 0;  // 1..13, see saRegionName
    QString nameAr;
    std::optional<QString> nameEn;
    GeoPoint point;

    friend bool operator==(const GeoCityRef&, const GeoCityRef&) = default;
};

// One district of the reference list; its own id and region are not kept.
struct GeoDistrictRef {
    std::int64_t cityId = 0;
    QString nameAr;
    std::optional<QString> nameEn;
    GeoPoint point;

    friend bool operator==(const GeoDistrictRef&, const GeoDistrictRef&) = default;
};

// The name a screen shows: Arabic in Arabic, else English when there is one.
template <typename Ref>
QString geoDisplayName(const Ref& ref, bool arabic) {
    return arabic || !ref.nameEn ? ref.nameAr : *ref.nameEn;
}

// The user confirmed a location; city and district are the nearest ones found, if any.
struct GeoPickResult {
    GeoPoint point;
    std::optional<GeoCityRef> city;
    std::optional<GeoDistrictRef> district;
};

// The user asked to remove the stored location; one constant serves.
struct GeoPickClear {};
inline constexpr GeoPickClear kGeoPickClear{};

}  // namespace dv
