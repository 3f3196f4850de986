/*
 * Checks the camera that ties map points to pixels of an 800 by 600 view. The MapCamera tests pair
 * two conversions: fromView picks the point under a pixel, and toView must put it where the pan or
 * zoom should have left it. panned and zoomedAround return new cameras, so the old one stays
 * usable. The fitCamera tests go from points to a camera and judge its zoom, its centre or the
 * points projected again.
 */
#include "core/geo/map_camera.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {
const QSizeF kView(800, 600);
}

TEST(MapCamera, ViewPositionsRoundTripAndCentreIsMiddle) {
    const MapCamera cam{{24.7136, 46.6753}, 12.4};
    const QPointF mid = cam.toView(cam.center, kView);
    EXPECT_NEAR(mid.x(), 400.0, 1e-6);
    EXPECT_NEAR(mid.y(), 300.0, 1e-6);
    const GeoPoint p = cam.fromView({123.0, 456.0}, kView);
    const QPointF back = cam.toView(p, kView);
    EXPECT_NEAR(back.x(), 123.0, 1e-6);
    EXPECT_NEAR(back.y(), 456.0, 1e-6);
}

TEST(MapCamera, PanMovesContentWithThePointer) {
    const MapCamera cam{{24.7136, 46.6753}, 10};
    const GeoPoint under = cam.fromView({300, 200}, kView);
    // The pan is given in pixels and content moves by the same amount: 300 + 50 = 350 and 200 - 20
    // = 180.
    const MapCamera moved = cam.panned({50, -20});
    const QPointF now = moved.toView(under, kView);
    EXPECT_NEAR(now.x(), 350.0, 1e-6);
    EXPECT_NEAR(now.y(), 180.0, 1e-6);
}

TEST(MapCamera, ZoomAroundKeepsTheAnchoredPointStill) {
    const MapCamera cam{{24.7136, 46.6753}, 10};
    // The anchor is far from the middle (400, 300), so a change of zoom alone would move it; the
    // centre has to shift too.
    const QPointF anchor(620, 90);
    const GeoPoint under = cam.fromView(anchor, kView);
    const MapCamera zoomed = cam.zoomedAround(11.5, anchor, kView);
    EXPECT_DOUBLE_EQ(zoomed.zoom, 11.5);
    const QPointF now = zoomed.toView(under, kView);
    EXPECT_NEAR(now.x(), anchor.x(), 1e-6);
    EXPECT_NEAR(now.y(), anchor.y(), 1e-6);
}

TEST(FitCamera, CoincidentPointsGiveTheMaximumZoom) {
    // Coincident points have no extent to fit, so the upper limit, the last argument, decides the
    // zoom.
    const MapCamera one = fitCamera({{24.7, 46.6}}, kView, 48, 0, 15);
    EXPECT_DOUBLE_EQ(one.zoom, 15.0);
    EXPECT_NEAR(one.center.lat, 24.7, 1e-9);
    EXPECT_NEAR(one.center.lng, 46.6, 1e-9);
    EXPECT_DOUBLE_EQ(fitCamera({{1, 2}, {1, 2}}, kView, 48, 0, 13).zoom, 13.0);
}

TEST(FitCamera, PointsFillTheViewInsideTheMargin) {
    // Riyadh, Jeddah and Dammam: the fit is tight on one axis and inside on the other.
    const QList<GeoPoint> points{{24.7136, 46.6753}, {21.4858, 39.1925}, {26.4207, 50.0888}};
    const MapCamera cam = fitCamera(points, kView, 48, 0, 15);
    EXPECT_GT(cam.zoom, 0.0);
    EXPECT_LT(cam.zoom, 15.0);
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const GeoPoint& p : points) {
        const QPointF v = cam.toView(p, kView);
        minX = std::min(minX, v.x()); maxX = std::max(maxX, v.x());
        minY = std::min(minY, v.y()); maxY = std::max(maxY, v.y());
    }
    EXPECT_GE(minX, 48 - 1e-6);
    EXPECT_LE(maxX, 800 - 48 + 1e-6);
    EXPECT_GE(minY, 48 - 1e-6);
    EXPECT_LE(maxY, 600 - 48 + 1e-6);
    // The fitted box is centred, so the axis that limits the zoom touches both its margins: 48 and
    // 800 - 48 = 752 across, or 48 and 600 - 48 = 552 down.
    const bool tightX = std::abs(minX - 48) < 1e-6 && std::abs(maxX - 752) < 1e-6;
    const bool tightY = std::abs(minY - 48) < 1e-6 && std::abs(maxY - 552) < 1e-6;
    EXPECT_TRUE(tightX || tightY);
}

// Margins come off both sides. A width of 150 leaves 54 pixels, while 340 degrees take about 242
// at zoom 0; a width of 90 leaves -6, which must still end at the lower limit.
TEST(FitCamera, ZoomIsClampedBetweenTheLimits) {
    // Two shops a few metres apart would need a street-level zoom.
    EXPECT_DOUBLE_EQ(fitCamera({{24.71360, 46.67530}, {24.71361, 46.67531}}, kView, 48, 0, 16).zoom, 16.0);
    // The whole world in a small view would need a zoom below 0.
    EXPECT_DOUBLE_EQ(fitCamera({{-80, -170}, {80, 170}}, QSizeF(150, 120), 48, 0, 15).zoom, 0.0);
    // A view smaller than its margins cannot fit anything.
    EXPECT_DOUBLE_EQ(fitCamera({{10, 10}, {20, 20}}, QSizeF(90, 90), 48, 0, 15).zoom, 0.0);
}
