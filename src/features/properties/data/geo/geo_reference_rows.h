#pragma once

#include "core/db/tables/geo_cities_table.h"
#include "core/db/tables/geo_districts_table.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace dv {

// The rows of the two reference assets, checked and ready to insert.
struct GeoReferenceRows {
    std::vector<GeoCitiesCompanion> cities;
    std::vector<GeoDistrictsCompanion> districts;
};

// Why an asset was refused: which file, which entry, what was wrong.
struct GeoAssetError {
    QString message;
};

// Reads a JSON array of city objects with the short keys i, r, a, e, la, ln
// (districts add c). Types are strict: ids and region are whole numbers
// (districts' ids have 11 digits), names are strings, "e" may be null or
// absent, la and ln are numbers. Any other shape refuses the whole file.
std::variant<std::vector<GeoCitiesCompanion>, GeoAssetError> decodeGeoCities(const QByteArray& json);
std::variant<std::vector<GeoDistrictsCompanion>, GeoAssetError> decodeGeoDistricts(const QByteArray& json);

}  // namespace dv
