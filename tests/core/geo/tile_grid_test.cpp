/*
 * Checks which map tiles are needed for a camera and where they go in the view. serverZoomFor
 * picks the level to request, visibleTiles returns the keys with their pixel rectangles, and
 * TileConfig turns a key into a URL. Tiles are drawn larger than their 256-pixel grid size, since
 * the requested level lies below the camera zoom.
 */
#include "core/geo/tile_config.h"
#include "core/geo/tile_grid.h"

#include <gtest/gtest.h>

#include <set>

using namespace dv;

TEST(TileGrid, ServerZoomIsOneBelowTheCameraWithinTheServersLevels) {
    struct Case { double camera; int server; };
    const Case cases[] = {{0, 0}, {0.9, 0}, {1.4, 0}, {1.6, 1}, {11, 10}, {15, 14},
                          {19.2, 18}, {20, 19}, {22, 19}};
    for (const Case& c : cases) EXPECT_EQ(tiles::serverZoomFor(c.camera), c.server) << c.camera;
}

// The width is 256 * 2^(camera zoom - tile level): 256 * 2 = 512 at zoom 12 with level 11, and 256
// * 4 = 1024 at zoom 21 with level 19.
TEST(TileGrid, TilesAre512WideAtWholeZoomsAndEnlargedBeyondTheDeepestLevel) {
    for (const TilePlacement& t : visibleTiles({{24.7, 46.7}, 12}, {800, 600})) {
        EXPECT_EQ(t.key.z, 11);
        EXPECT_NEAR(t.rect.width(), 512.0, 1.0);
    }
    for (const TilePlacement& t : visibleTiles({{24.7, 46.7}, 21}, {800, 600})) {
        EXPECT_EQ(t.key.z, 19);
        EXPECT_NEAR(t.rect.width(), 1024.0, 1.0);
    }
}

TEST(TileGrid, TilesCoverTheViewExactlyOnceNearestFirst) {
    const QSizeF view(800, 600);
    const MapCamera cam{{24.7136, 46.6753}, 13.3};
    const QList<TilePlacement> placed = visibleTiles(cam, view);
    ASSERT_FALSE(placed.isEmpty());
    double covered = 0;
    std::set<TileKey> keys;
    for (const TilePlacement& t : placed) {
        const QRectF inside = t.rect.intersected(QRectF(QPointF(), view));
        // Only the part inside the view counts. A gap would make the sum less than 800 * 600 =
        // 480000 and an overlap would make it more, while the set below catches a repeated key.
        covered += inside.width() * inside.height();
        EXPECT_TRUE(keys.insert(t.key).second);
    }
    EXPECT_NEAR(covered, view.width() * view.height(), 1e-6);
    // The first tile holds the view's centre.
    EXPECT_TRUE(placed.front().rect.contains(QPointF(400, 300)));
    // It is the server tile of the camera's centre: Riyadh lies in 12/2579/1757.
    EXPECT_EQ(placed.front().key, (TileKey{12, 2579, 1757}));
}

TEST(TileGrid, TheWorldRepeatsSidewaysButNotUpOrDown) {
    // At camera zoom 1 the world is one 512-pixel tile; a 1600-pixel view sees it repeated.
    const QList<TilePlacement> placed = visibleTiles({{0, 0}, 1}, {1600, 1000});
    int columns = 0;
    for (const TilePlacement& t : placed) {
        EXPECT_EQ(t.key, (TileKey{0, 0, 0}));
        ++columns;
        EXPECT_GE(t.rect.bottom(), 0);
        EXPECT_LE(t.rect.top(), 1000);
    }
    // The middle copy spans 544 to 1056 around x = 800. Steps of 512 give copies starting at -480,
    // 32, 544, 1056 and 1568. The key is the same for all five, so a key alone does not identify a
    // placement. Vertically the world ends at 244 and 756, with no copy beyond.
    EXPECT_EQ(columns, 5);  // partial copies at both sides, three in between
}

TEST(TileConfig, DefaultsAndUrl) {
    const TileConfig config;
    EXPECT_TRUE(config.urlTemplate.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(config.urlTemplate.endsWith(QStringLiteral("{z}/{x}/{y}.png")));
    EXPECT_EQ(config.userAgent, QStringLiteral("dalvor-desktop"));
    EXPECT_EQ(config.attribution, QStringLiteral("© OpenStreetMap contributors"));

    TileConfig local;
    local.urlTemplate = QStringLiteral("http://127.0.0.1:8080/tiles/{z}/{x}/{y}.png");
    // Key fields are in the order z, x, y, and the placeholders are filled by name.
    EXPECT_EQ(local.tileUrl({14, 10316, 7030}), QStringLiteral("http://127.0.0.1:8080/tiles/14/10316/7030.png"));
}
