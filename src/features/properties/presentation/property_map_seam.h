#pragma once

#include "core/geo/geo_point.h"
#include "core/db/tables/properties_table.h"
#include "core/geo/geo_refs.h"
#include "ui/map/dv_map.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

class QWidget;

namespace dv {

class FeatureServices;
class VisiblePropertyRows;

// Where the properties section takes its map pieces from: the portfolio map,
// the location picker and the services of a map preview. Until the map
// screens join, the map is a plain panel and picking answers nothing.
QWidget* makePropertiesMapView(FeatureServices& services, VisiblePropertyRows& rows);

using LocationPick = std::variant<GeoPickResult, GeoPickClear>;
// Shows the picker over `over`; `done` hears the outcome, none when cancelled,
// and is dropped when `over` goes first.
void pickLocation(QWidget* over, FeatureServices& services, std::optional<GeoPoint> start, const QString& city,
                  std::function<void(std::optional<LocationPick>)> done);

// Asks for a property's location and saves it (the overview's "Set location").
void pickAndSaveLocation(QWidget* over, FeatureServices& services, const Property& property);

// The tile source and clock a map preview draws with.
DvMapServices mapServicesOf(FeatureServices& services);

}  // namespace dv
