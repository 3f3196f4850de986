#pragma once

#include "shot_context.h"

#include "app/scope/app_scope.h"
#include "features/properties/presentation/map/property_map_access.h"
#include "support/fixtures/loopback_tile_server.h"
#include "ui/map/dv_tile_loader.h"

#include <QNetworkAccessManager>

namespace dv::shots {

inline test::LoopbackTileServer& tileServer() {
    static test::LoopbackTileServer server;
    return server;
}

// A port nothing listens on: tiles as on a computer without a network.
inline QString unreachableTiles() {
    static const QString refused = [] {
        test::LoopbackTileServer gone;
        return gone.urlTemplate();  // its port refuses connections once it is gone
    }();
    return refused;
}

// The scope's map services, with tiles from the loopback server (or its errors,
// or, `offline`, from no server at all).
inline void useLoopbackTiles(ShotContext& c, int status = 200, bool offline = false) {
    tileServer().status = status;
    c.app().registry().provide<PropertyMapAccess>([&c, offline](FeatureServices& s) {
        auto network = std::make_shared<QNetworkAccessManager>();
        auto tiles = std::make_shared<DvTileLoader>(network.get(), QString(), s.clock());
        TileConfig config;
        config.urlTemplate = offline ? unreachableTiles() : tileServer().urlTemplate();
        return std::make_unique<PropertyMapAccess>(PropertyMapAccess{
            c.app().geo(), c.app().mapsLinks(), DvMapServices{tiles.get(), &s.clock(), {}}, config,
            std::make_shared<std::pair<std::shared_ptr<QNetworkAccessManager>, std::shared_ptr<DvTileLoader>>>(network, tiles)});
    });
}

}  // namespace dv::shots
