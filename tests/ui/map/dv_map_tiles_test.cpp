/*
 * Runs the map and its tile loader against a small tile server on this machine and checks
 * fetching, the disk folder, renewal, failure reports and drawing with and without tiles. Painting
 * a map asks the loader for the tiles in view, the loader answers from disk or fetches, and a
 * failure comes back as a signal that the map turns into its unavailable callback. Network replies
 * are awaited with waitUntil(), while the age of tiles and the retry pause follow the fixture's
 * clock, which tests move by hand. Counts of requests and failures are derived from the tiles the
 * camera needs.
 */
#include "map_test_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

using namespace dv;
using namespace dv::test;

namespace {

// How many tiles a 640 x 420 view at the fixture's camera needs.
int visibleTileCount(const DvMap& map) { return static_cast<int>(visibleTiles(map.camera(), map.size()).size()); }

// Asks for the same tiles as the map's view, so it serves as the sign that loading has finished:
// it turns true when the last file has been written.
bool allTilesOnDisk(const DvTileLoader& loader, const DvMap& map) {
    for (const TilePlacement& t : visibleTiles(map.camera(), map.size()))
        if (!QFileInfo::exists(loader.cacheFile(map.inputs().tileConfig, t.key))) return false;
    return true;
}

QLabel* chip(const QString& text, const QString& colour) {
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(text);
    // The radius of 14 is half of the 28 pixel markers these chips are used for, which makes them
    // round.
    label->setStyleSheet(QStringLiteral("background: %1; color: white; border: 2px solid white;"
                                        "border-radius: 14px; font-weight: 600;").arg(colour));
    return label;
}

}  // namespace

TEST_F(MapTest, TilesComeOverTheInjectedClientNamingTheApplicationAndStayOnDisk) {
    auto map = showMap(inputs(), &loader);
    ASSERT_TRUE(waitUntil([&] { return allTilesOnDisk(loader, *map); }));
    EXPECT_EQ(server.paths.size(), visibleTileCount(*map));
    EXPECT_TRUE(server.paths.contains("/11/1289/878.png")) << "the tile under Riyadh, one level below the camera";
    for (const QByteArray& ua : server.userAgents) EXPECT_EQ(ua, "DvMap/1.0 (dalvor-desktop)");
    EXPECT_TRUE(loader.cacheFile(map->inputs().tileConfig, {11, 1289, 878})
                    .startsWith(folders.applicationSupport() + QStringLiteral("/map_tiles/")));

    // Without a server and without a client, a new loader still draws from the folder.
    server.close();
    // A new loader has no images in memory, so what it returns here can come from nowhere but the
    // folder.
    DvTileLoader offline(nullptr, DvTileLoader::cacheDirIn(folders), clock);
    const DvTileLoader::Lookup found = offline.tile(map->inputs().tileConfig, {11, 1289, 878});
    EXPECT_FALSE(found.image.isNull());
    EXPECT_FALSE(found.fetching);
    EXPECT_EQ(found.image.size(), QSize(256, 256));
}

TEST_F(MapTest, TilesOnDiskAreFetchedAgainOnlyWhenOld) {
    const TileConfig config = inputs().tileConfig;
    loader.tile(config, {11, 1289, 878});
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(loader.cacheFile(config, {11, 1289, 878})); }));
    ASSERT_EQ(server.paths.size(), 1);

    // Half of the fresh period has passed, so the file is still good. Each step uses a new loader,
    // which has to judge the file on disk and not an image it remembers.
    clock.advanceMs(DvTileLoader::kFreshForMs / 2);
    DvTileLoader second(&network, DvTileLoader::cacheDirIn(folders), clock);
    EXPECT_FALSE(second.tile(config, {11, 1289, 878}).fetching);

    // The clock now stands at one and a half fresh periods since the fetch, so the tile counts as
    // old.
    clock.advanceMs(DvTileLoader::kFreshForMs);
    DvTileLoader third(&network, DvTileLoader::cacheDirIn(folders), clock);
    const DvTileLoader::Lookup stale = third.tile(config, {11, 1289, 878});
    EXPECT_FALSE(stale.image.isNull()) << "an old tile still shows while it is renewed";
    EXPECT_TRUE(stale.fetching);
    ASSERT_TRUE(waitUntil([&] { return server.paths.size() == 2; }));
}

TEST_F(MapTest, FailingTilesReportUnavailableOncePerWindow) {
    server.status = 503;
    int unavailable = 0;
    DvMapController controller;
    DvMapInputs in = inputs();
    in.controller = &controller;
    in.onTilesUnavailable = [&] { ++unavailable; };
    // A request reaches the server before its failure reaches the map: count the failures.
    int failed = 0;
    QObject::connect(&loader, &DvTileLoader::tileFailed, [&] { ++failed; });
    auto map = showMap(in, &loader);
    const int first = visibleTileCount(*map);
    // A precondition of the test: with fewer than six tiles in view the report would not come, and
    // with more it would come before the last failure.
    ASSERT_EQ(first, 6) << "the sixth failure is the one that reports";
    ASSERT_TRUE(waitUntil([&] { return failed == first; }));
    EXPECT_EQ(server.paths.size(), first);
    EXPECT_EQ(unavailable, 1);

    // More failures in the same window report nothing.
    controller.moveTo(kJeddah, 12);
    // repaint() draws at once, and drawing is what asks for the tiles at the new place.
    map->repaint();
    // Counted after the move, because the number of tiles in view depends on the camera.
    const int second = first + visibleTileCount(*map);
    ASSERT_TRUE(waitUntil([&] { return failed == second; }));
    EXPECT_EQ(unavailable, 1);

    // Repaints inside the retry pause ask for nothing new.
    map->repaint();
    // Gives a wrongly sent request time to reach the server before the count is compared.
    QTest::qWait(50);
    EXPECT_EQ(server.paths.size(), second);

    // Later the tiles are asked for again; they fail in a new window, which reports again.
    clock.advanceMs(DvTileLoader::kRetryAfterMs + 1);
    // Back to the first place, whose tiles have already failed once: with the pause over, the same
    // number is requested and fails again.
    controller.moveTo(kRiyadh, 12);
    map->repaint();
    ASSERT_TRUE(waitUntil([&] { return failed == second + first; }));
    EXPECT_EQ(unavailable, 2);
}

// Offline: no server answers at all. The first failure says so, not the sixth,
// and a map opened afterwards says so before any tile of its own has failed.
TEST_F(MapTest, AnUnreachableServerIsReportedAtOnceAlsoToAMapShownLater) {
    // Starting a server and closing it again gives an address on this machine where nothing
    // listens any more.
    LoopbackTileServer gone;
    const QString refused = gone.urlTemplate();
    gone.close();  // its port refuses connections now
    int failed = 0;
    // Connected before the map exists, so this counter runs ahead of any slot the map connects and
    // already includes the failure that the map is reporting.
    QObject::connect(&loader, &DvTileLoader::tileFailed, [&] { ++failed; });
    int first = 0, second = 0, failedWhenTold = 0;
    DvMapInputs in = inputs();
    in.tileConfig.urlTemplate = refused;
    in.onTilesUnavailable = [&] {
        ++first;
        failedWhenTold = failed;
    };
    auto map = showMap(in, &loader);
    ASSERT_TRUE(waitUntil([&] { return first == 1; }));
    EXPECT_EQ(failedWhenTold, 1) << "told with the first failure";
    EXPECT_TRUE(loader.unreachable());
    // Lets the remaining failures arrive, so that the count below covers them too and none is left
    // over for the last part.
    ASSERT_TRUE(waitUntil([&] { return failed == visibleTileCount(*map); }));
    EXPECT_EQ(first, 1) << "told once";

    in.onTilesUnavailable = [&] { ++second; };
    auto later = showMap(in, &loader);  // its tiles wait out the retry pause: none fails
    ASSERT_TRUE(waitUntil([&] { return second == 1; }));

    // A server that answers, even with an error, is not offline: back to counting.
    later.reset();
    map.reset();
    // With both maps gone nobody else asks for tiles, so the one request below must raise the
    // count by exactly one.
    const int before = failed;
    server.status = 503;
    in.tileConfig.urlTemplate = server.urlTemplate();
    loader.tile(in.tileConfig, {11, 1289, 878});
    ASSERT_TRUE(waitUntil([&] { return failed == before + 1; }));
    EXPECT_EQ(server.paths.size(), 1);
    // An error status still shows that the server can be reached, so any reply ends the offline
    // state.
    EXPECT_FALSE(loader.unreachable());
}

TEST_F(MapTest, ErrorStatusAndUndecodableBodyAreFailedTilesAndNeverCached) {
    const TileConfig config = inputs().tileConfig;
    QList<QString> failed;
    QObject::connect(&loader, &DvTileLoader::tileFailed, [&](const QString& url) { failed.append(url); });

    server.status = 404;
    loader.tile(config, {3, 4, 5});
    server.brokenImages = true;
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    // Changed after the first failure has arrived, so that the two causes stay apart: an error
    // status first, then a good status with a body that is no image.
    server.status = 200;
    loader.tile(config, {3, 4, 6});
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 2; }));

    // The signal carries the tile's full address; comparing the lists also checks the order and
    // that no tile failed twice.
    EXPECT_EQ(failed, (QList<QString>{config.tileUrl({3, 4, 5}), config.tileUrl({3, 4, 6})}));
    EXPECT_FALSE(QFileInfo::exists(loader.cacheFile(config, {3, 4, 5})));
    EXPECT_FALSE(QFileInfo::exists(loader.cacheFile(config, {3, 4, 6})));
}

TEST_F(MapTest, WithoutTilesTheMapStillShowsItsMarkersOverTheBackground) {
    DvMapInputs in = inputs();
    in.markers = {{kRiyadh, 28, chip(QStringLiteral("1"), QStringLiteral("#1d4ed8")), {}}};
    auto map = showMap(in, nullptr);
    const QImage shot = map->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), DvTheme::tokens().background);
    // Nine pixels right of the centre is still inside the 28 pixel chip but clear of the digit in
    // its middle.
    EXPECT_EQ(shot.pixelColor(map->toView(kRiyadh).toPoint() + QPoint(9, 3)), QColor(0x1d, 0x4e, 0xd8));
}

TEST_F(MapTest, ScreenshotWithMarkersAndPinOverLoopbackTiles) {
    DvMapInputs in = inputs();
    in.zoom = 7;
    in.pin = kRiyadh;
    in.markers = {
        {kRiyadh, 28, chip(QStringLiteral("3"), QStringLiteral("#2563eb")), {}},
        {kDammam, 28, chip(QStringLiteral("1"), QStringLiteral("#dc2626")), {}},
        {{25.35, 49.59}, 28, chip(QStringLiteral("2"), QStringLiteral("#d97706")), {}},
    };
    in.initialFit = {kRiyadh, kDammam, {25.35, 49.59}};
    auto map = showMap(in, &loader);
    ASSERT_TRUE(waitUntil([&] { return allTilesOnDisk(loader, *map); }));
    // The files are on disk a little before the map has drawn them, so it gets a moment to paint
    // before the picture is taken.
    QTest::qWait(50);

    const QImage shot = map->grab().toImage();
    // The picture goes beside the test program and replaces the one from the run before.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/dv_map.png")));
    // Tiles, not the bare background, fill the corners.
    EXPECT_NE(shot.pixelColor(5, 5), DvTheme::tokens().background);
}
