/*
 * Shows the properties map with hand-made rows and checks what it derives from them: marker
 * states, clusters, panel figures, the camera and the selected property's card. Rows come in
 * through open() or setRows(), while overdue sums and open tickets arrive separately as extras
 * keyed by property id. Camera moves ordered by the view are recorded by a controller that the
 * tests read; zoom reports, taps and tile failures are fed in through callbacks in the map's
 * inputs. Some reactions come later, so the tests run the event loop before reading them.
 */
#include "features/properties/presentation/map/properties_map_view.h"

#include "features/properties/presentation/map/map_chips.h"
#include "features/properties/presentation/map/map_notice.h"
#include "features/properties/presentation/map/property_map_panel.h"
#include "features/properties/presentation/map/property_map_popup.h"
#include "property_map_fixture.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/map/dv_map.h"
#include "support/test_env.h"

#include <QLabel>
#include <QToolButton>
#include <QUrlQuery>

using namespace dv;
using namespace dv::test;

namespace {

// The defaults give a property with one of two units let. Without a point both coordinates stay
// unset, which the view counts as missing from the map. The id is part of the name, so chipOf()
// can find a marker by "Property " plus id.
PropertyListRow row(const QString& id, std::optional<GeoPoint> at, qint64 units = 2, qint64 occupied = 1) {
    PropertyListRow r;
    r.property.id = id;
    r.property.name = QStringLiteral("Property ") + id;
    r.property.code = QStringLiteral("P-") + id;
    if (at) {
        r.property.gpsLat = at->lat;
        r.property.gpsLng = at->lng;
    }
    r.ownerName = QStringLiteral("Office");
    r.unitsTotal = units;
    r.occupied = occupied;
    return r;
}

// These points lie hundreds of kilometres apart, so they don't merge into a cluster where a test
// wants single markers.
const GeoPoint kRiyadh{24.7136, 46.6753};
const GeoPoint kJeddah{21.4858, 39.1925};
const GeoPoint kDammam{26.4207, 50.0888};
const GeoPoint kAbha{18.2164, 42.5053};

struct MapViewTest : PropertyMapFixture {
    // Borrowed: the recorder is handed over to the view, so the pointer is good while that view
    // keeps it, and the next open() replaces it.
    RecordingMapController* controller = nullptr;

    PropertiesMapView* open(std::vector<PropertyListRow> rows) {
        auto recording = std::make_unique<RecordingMapController>();
        controller = recording.get();
        auto* view = new PropertiesMapView(f, std::move(rows), nullptr, std::move(recording));
        f.show(view);
        // The view loads extras from the database by itself. Waiting for that first load keeps it
        // from overwriting what a test passes to setExtras() afterwards.
        EXPECT_TRUE(QTest::qWaitFor([view] { return !view->extrasLoading(); }, test::kAwaitLimitMs));
        return view;
    }

    // Returns null when no marker bears that name, for instance while the property is part of a
    // cluster.
    PropertyMarkerChip* chipOf(PropertiesMapView* view, const QString& name) {
        for (PropertyMarkerChip* chip : view->markerChips())
            if (chip->tip() == name) return chip;
        return nullptr;
    }

    // A click on a marker as the map hands it over.
    static void tapMarker(PropertiesMapView* view, QWidget* chip) {
        // Calls the marker's own handler rather than sending a mouse event. The loop is left
        // straight after the call, since a tap may change the marker list it walks over. FAIL()
        // needs a function that returns void, and it ends just this helper, not the calling test.
        const auto& markers = view->map()->inputs().markers;
        for (const DvMapMarker& m : markers)
            if (m.child == chip) return m.onTap();
        FAIL() << "no such marker";
    }
};

}  // namespace

TEST_F(MapViewTest, MarkerStatesFollowDuesTicketsAndOccupancy) {
    // The last two numbers are the units and how many of them are let: 4, 0 is a vacant property,
    // 4, 1 and 4, 3 are partly let, and 0, 0 has nothing to let.
    auto* view = open({row(QStringLiteral("1"), kRiyadh, 4, 0), row(QStringLiteral("2"), kJeddah, 4, 1),
                       row(QStringLiteral("3"), kDammam, 0, 0), row(QStringLiteral("4"), kAbha, 4, 3)});
    // Properties 3 and 4 get no entry and so count as free of dues and tickets. One minor unit
    // overdue is enough to turn a marker critical.
    view->setExtras({{QStringLiteral("1"), {.overdueMinor = 1, .openTickets = 2}},
                     {QStringLiteral("2"), {.overdueMinor = 0, .openTickets = 1}}});
    struct Case {
        const char* name;
        PropertyMarkerState state;
        const char* text;
        bool wrench;
    };
    // Dues outrank tickets, and tickets outrank occupancy: property 2 is partly let but shows
    // maintenance. The text is the total number of units, not the let ones, so 3 of 4 reads "4";
    // in the maintenance state the wrench takes its place.
    const Case cases[] = {
        {"Property 1", PropertyMarkerState::Critical, "4", false},     // overdue with tickets
        {"Property 2", PropertyMarkerState::Maintenance, "", true},    // tickets only
        {"Property 3", PropertyMarkerState::Bare, "0", false},         // no rentable unit
        {"Property 4", PropertyMarkerState::Partial, "4", false},      // 3 of 4 let
    };
    for (const Case& c : cases) {
        PropertyMarkerChip* chip = chipOf(view, QString::fromLatin1(c.name));
        ASSERT_NE(chip, nullptr) << c.name;
        EXPECT_EQ(chip->state(), c.state) << c.name;
        EXPECT_EQ(chip->text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(chip->showsWrench(), c.wrench) << c.name;
        // Its host on the map is masked to the circle: a click beside it reaches the map.
        EXPECT_FALSE(chip->parentWidget()->mask().contains(QPoint(1, 1))) << c.name;
        EXPECT_TRUE(chip->parentWidget()->mask().contains(QPoint(22, 22))) << c.name;
    }
}

TEST_F(MapViewTest, OnlyAZoomReportMoreThanAQuarterAwayReclusters) {
    // A few metres apart: one cluster at zoom 11, two markers close up.
    auto* view = open({row(QStringLiteral("1"), kRiyadh), row(QStringLiteral("2"), GeoPoint{24.71365, 46.67535})});
    ASSERT_EQ(view->clusterChips().size(), 1);
    EXPECT_EQ(view->clusterChips().front()->count(), 2);

    view->map()->inputs().onZoomChanged(11.2);
    QTest::qWait(0);
    // 11.2 is 0.2 away from the clustering zoom of 11.0 and is ignored. The next report is
    // measured from 11.0 as well, not from 11.2: its distance is 0.3, over a quarter, where 0.1
    // would have changed nothing.
    EXPECT_DOUBLE_EQ(view->clusteringZoom(), 11.0);
    view->map()->inputs().onZoomChanged(11.3);
    QTest::qWait(0);
    EXPECT_DOUBLE_EQ(view->clusteringZoom(), 11.3);

    // A cluster click fits the camera to its properties and leaves the clustering zoom alone.
    tapMarker(view, view->clusterChips().front());
    ASSERT_EQ(controller->calls.size(), 1);
    EXPECT_EQ(controller->calls.front().points.size(), 2);
    // A cluster click passes 16 with its points, one step closer than the 15 passed when a filter
    // refits the map.
    EXPECT_DOUBLE_EQ(controller->calls.front().zoom, 16.0);
    EXPECT_DOUBLE_EQ(view->clusteringZoom(), 11.3);
    EXPECT_EQ(view->clusterChips().size(), 1);

    // The clustering follows the map's zoom reports, not the camera order above, so the cluster
    // stays whole until this report arrives.
    view->map()->inputs().onZoomChanged(21.0);
    QTest::qWait(0);
    EXPECT_TRUE(view->clusterChips().isEmpty());
    EXPECT_EQ(view->markerChips().size(), 2);
}

TEST_F(MapViewTest, PanelCountsAllRows) {
    auto* view = open({row(QStringLiteral("1"), kRiyadh, 3, 1), row(QStringLiteral("2"), std::nullopt, 0, 0)});
    view->setExtras({{QStringLiteral("1"), {.overdueMinor = 150000, .openTickets = 2}}});
    PropertyMapPanel* panel = view->panel();
    // One row is on the map and one is not, but the unit and ticket figures cover both. 1 of 3
    // units let is 33.3, shown as 33%.
    EXPECT_EQ(panel->figure(QStringLiteral("onMap")), QStringLiteral("1"));
    EXPECT_EQ(panel->figure(QStringLiteral("missing")), QStringLiteral("1"));
    EXPECT_EQ(panel->figure(QStringLiteral("occupiedUnits")), QStringLiteral("1 of 3 rented"));
    EXPECT_EQ(panel->figure(QStringLiteral("occupancyRate")), QStringLiteral("33%"));
    EXPECT_EQ(panel->figure(QStringLiteral("maintenance")), QStringLiteral("2"));
    // 2 of 3 is 66.7, so the rate is rounded to the nearest percent, not cut off.
    EXPECT_EQ(occupancyRateText(2, 3), QStringLiteral("67%"));

    view->setRows({row(QStringLiteral("2"), std::nullopt, 0, 0)});
    // Without units there is no rate to work out, so a dash is shown instead of 0%. The overdue
    // figure is a dash too: the 150000 was keyed to property 1, which no longer has a row.
    EXPECT_EQ(panel->figure(QStringLiteral("occupancyRate")), QStringLiteral("—"));
    EXPECT_EQ(panel->figure(QStringLiteral("overdue")), QStringLiteral("—"));
    EXPECT_EQ(panel->figure(QStringLiteral("onMap")), QStringLiteral("0"));
}

TEST_F(MapViewTest, FirstCameraDependsOnTheLocatedRows) {
    auto* none = open({row(QStringLiteral("1"), std::nullopt)});
    // With no located row to fit, the view falls back to a fixed centre and zoom and shows the
    // empty card.
    EXPECT_EQ(none->map()->camera().center, (GeoPoint{24.7136, 46.6753}));
    EXPECT_DOUBLE_EQ(none->map()->camera().zoom, 11.0);
    ASSERT_TRUE(none->emptyCard()->isVisible());
    EXPECT_EQ(none->emptyCard()->findChild<QLabel*>(QStringLiteral("title"))->text(), QStringLiteral("No locations on the map"));

    // A single point has no extent to fit, so the map centres on it at a set zoom of 15.
    auto* one = open({row(QStringLiteral("1"), kJeddah)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return one->map()->camera().zoom == 15.0; }, test::kAwaitLimitMs));  // once laid out
    EXPECT_NEAR(one->map()->camera().center.lat, kJeddah.lat, 1e-9);
    EXPECT_NEAR(one->map()->camera().center.lng, kJeddah.lng, 1e-9);
    EXPECT_DOUBLE_EQ(one->map()->camera().zoom, 15.0);
    EXPECT_FALSE(one->emptyCard()->isVisible());
}

TEST_F(MapViewTest, FilterThatDropsTheSelectionClearsItAndRefits) {
    const auto a = row(QStringLiteral("a"), kRiyadh);
    const auto b = row(QStringLiteral("b"), kJeddah);
    const auto c = row(QStringLiteral("c"), kDammam);
    auto* view = open({a, b, c});
    tapMarker(view, chipOf(view, QStringLiteral("Property b")));
    ASSERT_EQ(view->selectedId(), QStringLiteral("b"));
    ASSERT_NE(view->popup(), nullptr);

    // The same located set, in another order and with a row without a location: nothing moves.
    view->setRows({c, row(QStringLiteral("d"), std::nullopt), b, a});
    QTest::qWait(0);
    EXPECT_EQ(view->selectedId(), QStringLiteral("b"));
    // What counts is the set of located properties. Order and the unlocated d make no difference,
    // so the camera is not pulled away from where the user left it.
    EXPECT_TRUE(controller->calls.isEmpty());

    view->setRows({a, c});
    // The selection is cleared inside setRows() itself, while the refit is read after the event
    // loop has run. The single recorded call shows that the refit is ordered once.
    EXPECT_FALSE(view->selectedId().has_value());
    QTest::qWait(0);
    ASSERT_EQ(controller->calls.size(), 1);
    // The points are those of the remaining rows, in the order the rows were given.
    EXPECT_EQ(controller->calls.front().points, (QList<GeoPoint>{kRiyadh, kDammam}));
    EXPECT_DOUBLE_EQ(controller->calls.front().zoom, 15.0);
    EXPECT_TRUE(!view->popup() || !view->popup()->isVisible());

    // A click on the map clears the selection, and so do Escape and a second click on the marker.
    tapMarker(view, chipOf(view, QStringLiteral("Property c")));
    view->map()->inputs().onTap(kJeddah);
    EXPECT_FALSE(view->selectedId().has_value());
    // The chip is looked up anew after each change, because a pointer taken earlier may no longer
    // be the one on the map.
    tapMarker(view, chipOf(view, QStringLiteral("Property a")));
    EXPECT_TRUE(chipOf(view, QStringLiteral("Property a"))->isSelected());
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->selectedId().has_value());
    EXPECT_FALSE(chipOf(view, QStringLiteral("Property a"))->isSelected());
    tapMarker(view, chipOf(view, QStringLiteral("Property a")));
    tapMarker(view, chipOf(view, QStringLiteral("Property a")));
    EXPECT_FALSE(view->selectedId().has_value());
}

TEST_F(MapViewTest, CardShowsThePropertyAndOpensDirections) {
    auto r = row(QStringLiteral("a"), kRiyadh, 4, 3);
    r.property.city = QStringLiteral("Riyadh");
    auto bare = row(QStringLiteral("b"), kJeddah);
    auto* view = open({r, bare});
    tapMarker(view, chipOf(view, QStringLiteral("Property a")));
    ASSERT_NE(view->popup(), nullptr);
    // Code, owner and city are joined by middle dots. A missing part leaves no stray dot behind,
    // as property b shows further down.
    EXPECT_EQ(view->popup()->subtitle(), QStringLiteral("P-a · Office · Riyadh"));
    QTest::mouseClick(view->popup()->directionsButton(), Qt::LeftButton);
    // The fixture records what would have been opened, so the test can read the address without
    // starting a browser.
    ASSERT_EQ(f.openerCalls().calls.size(), 1u);
    const QUrl url(f.openerCalls().calls.front().target);
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/"));
    // Latitude comes first, and the numbers are written as short as they are, not padded to six
    // decimals as in the picker's field.
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q")), QStringLiteral("24.7136,46.6753"));

    // Without city and district the line holds only the code and the owner.
    tapMarker(view, chipOf(view, QStringLiteral("Property b")));
    // Lets the card change over from property a to property b before its text is read.
    QTest::qWait(0);
    EXPECT_EQ(view->popup()->subtitle(), QStringLiteral("P-b · Office"));
}

TEST_F(MapViewTest, TilesFailedNoticeComesAndGoes) {
    auto* view = open({row(QStringLiteral("a"), kRiyadh)});
    // Raised by hand, as the map would do on failed tiles, so the notice doesn't depend on a
    // network.
    view->map()->inputs().onTilesUnavailable();
    ASSERT_NE(view->notice(), nullptr);
    EXPECT_EQ(view->notice()->message(), QStringLiteral("Map tiles failed to load — check your internet connection. The pins and the list of properties still work."));
    QTest::mouseClick(view->notice()->closeButton(), Qt::LeftButton);
    QTest::qWait(0);
    // Closing may delete the notice or just hide it, so both are accepted.
    EXPECT_TRUE(!view->notice() || !view->notice()->isVisible());
}

TEST_F(MapViewTest, FollowsTheMapExtrasOfTheDatabase) {
    const PropertyFixtureIds ids = addPropertyWithUnits(f.database(), {.units = 2});
    // The row must carry the database's id, since extras are matched to rows by it. Its unit
    // figures are still hand-made: 0 of 2 let gives the vacant state.
    auto* view = open({row(ids.propertyId, kRiyadh, 2, 0)});
    PropertyMarkerChip* chip = chipOf(view, QStringLiteral("Property ") + ids.propertyId);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->state(), PropertyMarkerState::Vacant);
    // Selecting grows the marker over 150 ms.
    tapMarker(view, chip);
    // Read before the event loop has run, so the animation still stands at its starting size.
    EXPECT_DOUBLE_EQ(chip->diameter(), 32.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return chip->diameter() == 40.0; }, test::kAwaitLimitMs));
    addTicket(f.database(), {.propertyId = ids.propertyId});
    // No setRows() or setExtras() follows the new ticket: the view watches the database. The same
    // chip pointer is read from start to end, so the marker has to be updated in place, not
    // rebuilt.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chip->state() == PropertyMarkerState::Maintenance; }, test::kAwaitLimitMs));
    EXPECT_EQ(view->panel()->figure(QStringLiteral("maintenance")), QStringLiteral("1"));
    // The open card follows the new extras too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->popup() != nullptr; }, test::kAwaitLimitMs));
    // The card's label is found by its object name, so that name is part of what this test relies
    // on.
    EXPECT_EQ(view->popup()->findChild<QLabel*>(QStringLiteral("maintenance"))->text(), QStringLiteral("1"));
}
