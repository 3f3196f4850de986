/*
 * Gives map tests a local tile server, a loader and helpers that build or show a map. inputs()
 * points a map at the server, and makeMap() hands it the chosen loader and the fixed clock.
 * Network replies need the event loop, which waitUntil() keeps running while it polls.
 */
#pragma once

#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "support/fixtures/loopback_tile_server.h"
#include "support/test_env.h"
#include "ui/map/dv_map.h"
#include "ui/map/dv_map_controller.h"
#include "ui/map/dv_tile_loader.h"
#include "ui/theme/dv_theme.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace dv::test {

inline const GeoPoint kRiyadh{24.7136, 46.6753};
inline const GeoPoint kJeddah{21.4858, 39.1925};
inline const GeoPoint kDammam{26.4207, 50.0888};

// Checks pred before each 10 ms wait and once more at the limit: 5000 allows 500 waits and 501
// checks.
template <typename Pred>
bool waitUntil(Pred pred, int timeoutMs = 5000) {
    for (int waited = 0; !pred(); waited += 10) {
        if (waited >= timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

// A map over tiles served from loopback, with a fixed clock and a private tile folder.
class MapTest : public ::testing::Test {
protected:
    FixedClock clock{QDateTime(QDate(2025, 3, 1), QTime(10, 0))};
    FixedFolders folders{tempDir(QStringLiteral("map"))};
    LoopbackTileServer server;
    QNetworkAccessManager network;
    // Declared after network, folders and clock because it is built from them, and so is destroyed
    // before them.
    DvTileLoader loader{&network, DvTileLoader::cacheDirIn(folders), clock};

    DvMapInputs inputs() const {
        DvMapInputs in;
        in.center = kRiyadh;
        in.zoom = 12;
        in.tileConfig.urlTemplate = server.urlTemplate();
        return in;
    }

    std::unique_ptr<DvMap> makeMap(DvMapInputs in, DvTileLoader* tiles) {
        auto map = std::make_unique<DvMap>(std::move(in), DvMapServices{tiles, &clock, {}});
        map->resize(640, 420);
        return map;
    }

    // Without a second argument the map gets a null loader; pass &loader for the fixture's own.
    std::unique_ptr<DvMap> showMap(DvMapInputs in, DvTileLoader* tiles = nullptr) {
        auto map = makeMap(std::move(in), tiles);
        map->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(map.get()));
        return map;
    }
};

}  // namespace dv::test
