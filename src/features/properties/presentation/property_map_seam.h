#pragma once

#include "core/db/tables/properties_table.h"
#include "core/geo/geo_point.h"
#include "core/geo/geo_refs.h"
#include "core/geo/tile_config.h"
#include "ui/map/dv_map.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QWidget;

namespace dv {

class FeatureServices;
class GeoRepository;
class VisiblePropertyRows;

// What the properties section's screens take from the map pieces, in one
// place: the portfolio map over the visible rows, the location picker, the
// services of a map preview and the maps service's address of a point.
QWidget* makePropertiesMapView(FeatureServices& services, VisiblePropertyRows& rows);

using LocationPick = std::variant<GeoPickResult, GeoPickClear>;
// Shows the picker over `over`; `done` hears the outcome, none when cancelled,
// and is dropped when `over` goes first.
void pickLocation(QWidget* over, FeatureServices& services, std::optional<GeoPoint> start, const QString& city,
                  std::function<void(std::optional<LocationPick>)> done);

// The tile source, clock and tile configuration a map preview draws with.
struct MapPreviewServices {
    DvMapServices map;
    TileConfig tiles;
};
MapPreviewServices mapPreviewServices(FeatureServices& services);

// The maps service's page of a point ("?q=lat,lng", shortest exact numbers).
QString mapsPlaceUrl(FeatureServices& services, const GeoPoint& point);

// The city and district look-ups.
GeoRepository& geoOf(FeatureServices& services);

}  // namespace dv
