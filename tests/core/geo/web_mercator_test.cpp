/*
 * Checks the Web Mercator conversion between latitude and longitude and world pixels, whose origin
 * is the north-west corner. worldSize doubles per zoom level from 256, project clamps latitudes to
 * the world's edge, and unproject reverses it and wraps longitudes.
 */
#include "core/geo/web_mercator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dv;
using namespace dv::mercator;

TEST(WebMercator, WorldCornersAndCentre) {
    EXPECT_DOUBLE_EQ(worldSize(0), 256.0);
    EXPECT_DOUBLE_EQ(worldSize(3), 2048.0);
    const QPointF centre = project({0, 0}, 1);
    EXPECT_NEAR(centre.x(), 256.0, 1e-9);
    EXPECT_NEAR(centre.y(), 256.0, 1e-9);
    const QPointF northWest = project({kMaxLatitude, -180}, 2);
    EXPECT_NEAR(northWest.x(), 0.0, 1e-9);
    EXPECT_NEAR(northWest.y(), 0.0, 1e-6);
    // Beyond the projection's latitude the point sits on the world's edge.
    EXPECT_NEAR(project({89.9, 0}, 0).y(), 0.0, 1e-6);
    EXPECT_NEAR(project({-89.9, 0}, 0).y(), 256.0, 1e-6);
}

// A tile number is the world pixel divided by 256 and rounded down. At zoom 10 there are 1024
// tiles across, so x is (180 - 0.1278) / 360 * 1024 = 511.6, tile 511.
TEST(WebMercator, KnownTileOfLondon) {
    // Tile 10/511/340 of the standard grid holds central London.
    const QPointF w = project({51.5074, -0.1278}, 10) / 256.0;
    EXPECT_EQ(static_cast<int>(std::floor(w.x())), 511);
    EXPECT_EQ(static_cast<int>(std::floor(w.y())), 340);
}

TEST(WebMercator, UnprojectInvertsProject) {
    // The points lie inside the projection's latitude limit, since a clamped latitude could not
    // come back. Two are close to the 180-degree line, where a wrapping mistake would flip the
    // sign.
    const GeoPoint points[] = {{24.7136, 46.6753}, {-33.8688, 151.2093}, {0, -179.999}, {84.9, 179.5}};
    for (const GeoPoint& p : points) {
        for (double zoom : {0.0, 7.3, 19.0}) {
            const GeoPoint back = unproject(project(p, zoom), zoom);
            EXPECT_NEAR(back.lat, p.lat, 1e-9) << p.toString().toStdString() << " z" << zoom;
            EXPECT_NEAR(back.lng, p.lng, 1e-9) << p.toString().toStdString() << " z" << zoom;
        }
    }
}

// Pixel 320 of 256 gives 320 / 256 * 360 - 180 = 270 degrees, which wraps to -90; pixel -64 gives
// -270, which wraps to 90.
TEST(WebMercator, UnprojectWrapsLongitudeAroundTheWorld) {
    const GeoPoint east = unproject(QPointF(256.0 + 64.0, 128.0), 0);  // a quarter past the east edge
    EXPECT_NEAR(east.lng, -90.0, 1e-9);
    const GeoPoint west = unproject(QPointF(-64.0, 128.0), 0);
    EXPECT_NEAR(west.lng, 90.0, 1e-9);
}
