#pragma once

#include "core/geo/tile_config.h"
#include "ui/map/dv_map.h"

#include <memory>

namespace dv {

class GeoRepository;
class MapsLinkResolver;

// What the properties map and the location picker take from the run: the city
// and district look-ups, the maps-link follower, the one tile loader with its
// configuration. The application provides it in the registry; tests and
// screenshots provide one over a loopback tile server.
struct PropertyMapAccess {
    GeoRepository& geo;
    MapsLinkResolver& mapsLinks;
    DvMapServices map;  // tiles (null: none) and clock
    TileConfig tiles;
    std::shared_ptr<void> owned{};  // keeps the tile loader and its HTTP client alive
};

}  // namespace dv
