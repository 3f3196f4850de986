/*
 * Sends mouse and wheel events to the map widget, moves it through its controller, and checks
 * where the camera ends up, which callbacks run and where markers, pin and attribution are drawn.
 * A test takes the fixture's inputs, changes what it is about, shows the map and compares through
 * toView() and fromView(), which turn places into view pixels and back. The expected numbers rest
 * on a 640 x 420 view that starts at kRiyadh with zoom 12. Single taps may arrive late, so tests
 * about taps wait out the system's double-click interval.
 */
#include "map_test_fixture.h"

#include "ui/map/dv_map_controller.h"

#include <QApplication>
#include <QLabel>
#include <QStyleHints>

using namespace dv;
using namespace dv::test;

namespace {

// A millionth of a degree of latitude is about 11 centimetres on the ground, so this forgives
// rounding but no visible shift.
void expectNear(const GeoPoint& a, const GeoPoint& b) {
    EXPECT_NEAR(a.lat, b.lat, 1e-6);
    EXPECT_NEAR(a.lng, b.lng, 1e-6);
}

// The delta is in Qt's angle units, where 120 is one notch of an ordinary wheel. sendEvent()
// delivers at once, so the camera can be read right after.
void wheel(QWidget* w, QPoint at, int delta) {
    QWheelEvent e(at, w->mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// The pointer passes through the middle before the end, as in a real drag: from (200, 200) to
// (260, 170) it goes by way of (230, 185).
void drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    QTest::mouseMove(w, from + (to - from) / 2);
    QTest::mouseMove(w, to);
    QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// What a person's double click delivers: a click, then a double click and its release.
void doubleClick(QWidget* w, QPoint at) {
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

}  // namespace

TEST_F(MapTest, FirstCameraIsTheCentreAndZoomOrTheFitOfTheInitialPoints) {
    auto plain = showMap(inputs());
    expectNear(plain->camera().center, kRiyadh);
    EXPECT_DOUBLE_EQ(plain->camera().zoom, 12.0);

    DvMapInputs one = inputs();
    // A single point has no extent to fit, so it is centred at zoom 15 and the zoom of 12 from the
    // inputs does not apply.
    one.initialFit = {kJeddah};
    auto single = showMap(one);
    expectNear(single->camera().center, kJeddah);
    EXPECT_DOUBLE_EQ(single->camera().zoom, 15.0);

    DvMapInputs many = inputs();
    many.initialFit = {kRiyadh, kJeddah, kDammam};
    auto fitted = showMap(many);
    EXPECT_LT(fitted->camera().zoom, 15.0);
    for (const GeoPoint& p : many.initialFit) {
        const QPointF v = fitted->toView(p);
        // The fit keeps 48 pixels free on each side. The rectangle allows a tenth of a pixel more
        // for rounding, so points may lie from 47.9 to 592.1 across and from 47.9 to 372.1 down.
        EXPECT_TRUE(QRectF(47.9, 47.9, 640 - 95.8, 420 - 95.8).contains(v)) << p.toString().toStdString();
    }
}

TEST_F(MapTest, InitialFitWaitsForTheMapToHaveASize) {
    DvMapInputs in = inputs();
    in.initialFit = {kRiyadh, kDammam};
    QWidget window;
    window.resize(700, 500);
    // The map lives on the stack and has a parent, so it must be declared after the window: it is
    // then destroyed first and leaves the window's children before the window deletes them.
    DvMap map(in, DvMapServices{nullptr, &clock, {}}, &window);
    map.resize(0, 0);
    window.show();  // shown before the layout gave it a size
    map.resize(640, 420);
    // The expected camera is worked out for the final size, so a fit made while the map was still
    // 0 x 0 would not match it.
    const MapCamera expected = fitCamera(in.initialFit, QSizeF(640, 420), 48, 0, 15);
    EXPECT_DOUBLE_EQ(map.camera().zoom, expected.zoom);
    expectNear(map.camera().center, expected.center);
}

TEST_F(MapTest, ControllerActsOnlyWhileItsMapIsShown) {
    DvMapController controller;
    DvMapInputs in = inputs();
    in.controller = &controller;
    auto map = makeMap(in, nullptr);

    controller.moveTo(kJeddah, 11);  // not shown yet: ignored
    EXPECT_FALSE(controller.isAttached());
    map->show();
    expectNear(map->camera().center, kRiyadh);
    ASSERT_TRUE(controller.isAttached());

    const MapCamera before = map->camera();
    // An empty list gives nothing to fit and must leave the camera exactly as it was.
    controller.fitPoints({});
    EXPECT_EQ(map->camera(), before);

    controller.fitPoints({kDammam});
    expectNear(map->camera().center, kDammam);
    EXPECT_DOUBLE_EQ(map->camera().zoom, 15.0);
    // The second argument caps the zoom. One point goes right up to it, 16 here in place of the
    // default 15, while the three distant cities below need a wider view and stay under their cap
    // of 13.
    controller.fitPoints({kJeddah}, 16);
    EXPECT_DOUBLE_EQ(map->camera().zoom, 16.0);
    controller.fitPoints({kRiyadh, kJeddah, kDammam}, 13);
    EXPECT_LT(map->camera().zoom, 13.0);
    controller.moveTo(kRiyadh, 11);
    expectNear(map->camera().center, kRiyadh);
    EXPECT_DOUBLE_EQ(map->camera().zoom, 11.0);

    // Destroying the map must detach the controller, which lives on here; the calls that follow
    // would otherwise reach a deleted widget.
    map.reset();
    EXPECT_FALSE(controller.isAttached());
    controller.moveTo(kJeddah, 9);  // the map is gone: nothing happens
    controller.fitPoints({kJeddah, kDammam});
}

// Attaching happens at the first show, so a controller has to be in the inputs by then. Handing
// one over later through setInputs() does not connect it.
TEST_F(MapTest, ControllerGivenOnlyAfterTheFirstShowIsNotAttached) {
    auto map = showMap(inputs());
    DvMapController late;
    DvMapInputs in = inputs();
    in.controller = &late;
    map->setInputs(in);
    EXPECT_FALSE(late.isAttached());
}

// Both calls change the zoom, which starts at 12, yet the callback stays silent because it reports
// what a person does with the map.
TEST_F(MapTest, ControllerMovesAreNotReportedAsZoomChanges) {
    DvMapController controller;
    int reports = 0;
    DvMapInputs in = inputs();
    in.controller = &controller;
    in.onZoomChanged = [&](double) { ++reports; };
    auto map = showMap(in);
    controller.moveTo(kJeddah, 14);
    controller.fitPoints({kRiyadh, kDammam});
    EXPECT_EQ(reports, 0);
}

TEST_F(MapTest, GesturesMoveAndZoomAndReportTheZoom) {
    QList<double> reports;
    DvMapInputs in = inputs();
    in.onZoomChanged = [&](double z) { reports.append(z); };
    auto map = showMap(in);

    // Remembers the place under the pointer. After a drag by (60, -30) the same place must be
    // found at (260, 170), which shows that the map follows the pointer one to one.
    const GeoPoint under = map->fromView({200, 200});
    drag(map.get(), {200, 200}, {260, 170});
    const QPointF now = map->toView(under);
    EXPECT_NEAR(now.x(), 260, 0.5);
    EXPECT_NEAR(now.y(), 170, 0.5);
    ASSERT_EQ(reports.size(), 1);  // end of the drag
    EXPECT_DOUBLE_EQ(reports.last(), 12.0);

    // One notch is half a zoom level: 120 takes 12 to 12.5, and -240, two notches in one event,
    // takes it down to 11.5.
    wheel(map.get(), {320, 210}, 120);
    EXPECT_DOUBLE_EQ(map->camera().zoom, 12.5);
    wheel(map.get(), {320, 210}, -240);
    EXPECT_DOUBLE_EQ(map->camera().zoom, 11.5);
    ASSERT_EQ(reports.size(), 3);  // each wheel step
    EXPECT_DOUBLE_EQ(reports.last(), 11.5);

    const GeoPoint clicked = map->fromView({100, 300});
    // A double click adds a whole level, 11.5 to 12.5, and gives one report for the gesture
    // although it starts with an ordinary click.
    doubleClick(map.get(), {100, 300});
    EXPECT_DOUBLE_EQ(map->camera().zoom, 12.5);
    const QPointF still = map->toView(clicked);  // the double-clicked place stays under the pointer
    EXPECT_NEAR(still.x(), 100, 0.5);
    EXPECT_NEAR(still.y(), 300, 0.5);
    ASSERT_EQ(reports.size(), 4);
    EXPECT_DOUBLE_EQ(reports.last(), 12.5);
}

TEST_F(MapTest, NonInteractiveMapIgnoresDragWheelAndDoubleClick) {
    int reports = 0;
    DvMapInputs in = inputs();
    in.interactive = false;
    in.onZoomChanged = [&](double) { ++reports; };
    auto map = showMap(in);
    const MapCamera before = map->camera();
    drag(map.get(), {200, 200}, {300, 260});
    // Three notches at once, which would change the zoom by 1.5 on an interactive map.
    wheel(map.get(), {320, 210}, 360);
    doubleClick(map.get(), {100, 100});
    EXPECT_EQ(map->camera(), before);
    EXPECT_EQ(reports, 0);
}

TEST_F(MapTest, TapGivesThePointUnderThePointerButADoubleClickDoesNotTap) {
    QList<GeoPoint> taps;
    DvMapInputs in = inputs();
    in.interactive = false;  // taps still reach a map that does not move
    in.onTap = [&](const GeoPoint& p) { taps.append(p); };
    auto map = showMap(in);
    // The map cannot know that a click is a single one until this time has passed without a
    // second, so a tap may come that much later.
    const int interval = QApplication::styleHints()->mouseDoubleClickInterval();

    QTest::mouseClick(map.get(), Qt::LeftButton, {}, {150, 120});
    ASSERT_TRUE(waitUntil([&] { return !taps.isEmpty(); }, interval + 2000));
    expectNear(taps.front(), map->fromView({150, 120}));

    doubleClick(map.get(), {300, 300});
    // Waits past the interval so that a tap wrongly held back from the double click would have
    // arrived before the count is read.
    QTest::qWait(interval + 100);
    EXPECT_EQ(taps.size(), 1);
}

TEST_F(MapTest, MarkerIsCentredOnItsPointAndTakesTheTap) {
    int markerTaps = 0, mapTaps = 0;
    DvMapInputs in = inputs();
    in.markers = {{kRiyadh, 40, new QLabel(QStringLiteral("3")), [&] { ++markerTaps; }}};
    in.pin = kRiyadh;
    in.onTap = [&](const GeoPoint&) { ++mapTaps; };
    auto map = showMap(in);

    ASSERT_EQ(map->markerWidgets().size(), 1);
    const QRect marker = map->markerWidgets().front()->geometry();
    const QPointF point = map->toView(kRiyadh);
    EXPECT_EQ(marker.size(), QSize(40, 40));
    // Half of the marker's 40 pixels is 20. Widget positions are whole pixels while the point is
    // not, hence the tolerance of one.
    EXPECT_NEAR(marker.x() + 20, point.x(), 1.0);
    EXPECT_NEAR(marker.y() + 20, point.y(), 1.0);
    EXPECT_EQ(map->markerWidgets().front()->cursor().shape(), Qt::PointingHandCursor);

    // The pin stands above the same point with its tip on it.
    const QRectF pin = map->pinRect();
    EXPECT_EQ(pin.size(), QSizeF(36, 36));
    EXPECT_NEAR(pin.center().x(), point.x(), 1e-6);
    EXPECT_NEAR(pin.bottom(), point.y(), 1e-6);

    // The click goes to the map widget at the marker's centre, and the map has to pass it on to
    // the marker.
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, marker.center());
    EXPECT_EQ(markerTaps, 1);
    // A map tap would come with a delay, so checking at once would prove nothing.
    QTest::qWait(QApplication::styleHints()->mouseDoubleClickInterval() + 100);
    EXPECT_EQ(mapTaps, 0);
}

TEST_F(MapTest, PinIsDrawnOverMarkersAndAttributionOverBoth) {
    auto* chip = new QLabel;
    chip->setAutoFillBackground(true);
    chip->setStyleSheet(QStringLiteral("background: #1d4ed8;"));
    DvMapInputs in = inputs();
    in.markers = {{kRiyadh, 60, chip, {}}};
    in.pin = kRiyadh;
    auto map = showMap(in);

    const QImage shot = map->grab().toImage();
    // The pin reaches 18 pixels to either side of the point and 36 above it, the marker 30 in
    // every direction. So (-7, -24) lies on both and shows which is on top, while (25, 25) lies on
    // the marker alone.
    const QPointF point = map->toView(kRiyadh);
    // Inside the pin's head, above the point: the pin's colour, not the marker's.
    const QColor head = shot.pixelColor(QPointF(point.x() - 7, point.y() - 24).toPoint());
    EXPECT_EQ(head, DvTheme::tokens().success) << head.name().toStdString();
    // Beside the pin but on the marker: the marker shows.
    EXPECT_EQ(shot.pixelColor(QPointF(point.x() + 25, point.y() + 25).toPoint()), QColor(0x1d, 0x4e, 0xd8));

    // The attribution lies over a marker moved under it.
    const QRectF attribution = map->attributionRect();
    in.markers = {{map->fromView(attribution.center()), 80, new QLabel, {}}};
    in.markers.front().child->setStyleSheet(QStringLiteral("background: #1d4ed8;"));
    map->setInputs(in);
    const QImage shot2 = map->grab().toImage();
    EXPECT_NE(shot2.pixelColor(attribution.center().toPoint()), QColor(0x1d, 0x4e, 0xd8));
    // Six pixels above the attribution the marker's blue must show. This proves that the marker
    // really lies there, so the check before it is not passing on an empty spot.
    EXPECT_EQ(shot2.pixelColor((attribution.center() - QPointF(0, attribution.height() / 2 + 6)).toPoint()),
              QColor(0x1d, 0x4e, 0xd8));
}

TEST_F(MapTest, AttributionSitsAtTheBottomEndCorner) {
    auto map = showMap(inputs());
    QRectF r = map->attributionRect();
    // The attribution keeps 4 pixels from the edges. Its end corner is on the right here and moves
    // to the left when the layout runs right to left.
    EXPECT_NEAR(r.right(), 640 - 4, 1e-6);
    EXPECT_NEAR(r.bottom(), 420 - 4, 1e-6);
    map->setLayoutDirection(Qt::RightToLeft);
    r = map->attributionRect();
    EXPECT_NEAR(r.left(), 4, 1e-6);
    EXPECT_NEAR(r.bottom(), 420 - 4, 1e-6);
}

TEST_F(MapTest, RebuildKeepsAMarkerViewPassedAgain) {
    // A QPointer turns null when its object is deleted, so the test can ask which label is gone
    // without touching freed memory.
    QPointer<QLabel> kept = new QLabel(QStringLiteral("A"));
    QPointer<QLabel> dropped = new QLabel(QStringLiteral("B"));
    DvMapInputs in = inputs();
    in.markers = {{kRiyadh, 30, kept.data(), {}}, {kJeddah, 30, dropped.data(), {}}};
    auto map = showMap(in);
    in.markers = {{kDammam, 30, kept.data(), {}}};
    // The map owns the labels it was given: one missing from the new inputs is deleted, while one
    // passed again moves on to its new marker.
    map->setInputs(in);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(map->markerWidgets().front()->isAncestorOf(kept));
}
