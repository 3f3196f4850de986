/*
 * Pictures the properties map and the location picker with map tiles that load, fail or stay
 * offline. A shot sets up loopback tiles, builds its widget, waits in settled until a condition
 * holds, pauses briefly for late changes and returns the widget. The tile server's list of
 * requests is shared, so the shots that need tiles on screen compare its length with one read at
 * their start. The map shots also seed a portfolio and load its rows before the view is built.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"
#include "loopback_map_tiles.h"

#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "features/properties/application/properties_providers.h"
#include "features/properties/presentation/location_picker/location_picker_dialog.h"
#include "features/properties/presentation/map/map_chips.h"
#include "features/properties/presentation/map/properties_map_view.h"
#include "features/properties/presentation/map/property_map_access.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/loopback_tile_server.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/map/dv_map.h"
#include "ui/map/dv_tile_loader.h"

#include <QNetworkAccessManager>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// A small portfolio in Riyadh: a cluster in Al Olaya, let, vacant, overdue and
// under maintenance buildings around it, and two without a location.
std::vector<PropertyListRow> seedPortfolio(ShotContext& c) {
    AppDatabase& db = c.app().database();
    struct Spec {
        const char* name;
        int units;
        int let;
        double lat, lng;
        bool overdue, ticket;
    };
    const Spec specs[] = {
        {"برج العليا", 6, 4, 24.6905, 46.6850, false, false},
        {"مجمع الورود", 4, 4, 24.6912, 46.6862, false, false},
        {"عمارة الملقا", 8, 3, 24.8050, 46.6120, true, false},
        {"فلل النرجس", 3, 0, 24.8330, 46.7250, false, false},
        {"مركز السليمانية", 5, 5, 24.7040, 46.7010, false, true},
        {"عمارة الياسمين", 4, 4, 24.8200, 46.6500, false, false},
        {"أرض الشفا", 0, 0, 24.5600, 46.6950, false, false},
        {"شقق الروضة", 2, 1, 0, 0, false, false},
        {"مستودع السلي", 1, 0, 0, 0, false, false},
    };
    for (const Spec& s : specs) {
        const test::PropertyFixtureIds ids =
            test::addPropertyWithUnits(db, {.name = QString::fromUtf8(s.name), .city = QStringLiteral("الرياض"), .units = s.units});
        // The let units are the first ones, so let may not exceed units: 8 units with 3 let puts
        // contracts on unitIds 0 to 2 and leaves five vacant. On the overdue building a contract
        // gets 12 installments, elsewhere 0.
        for (int i = 0; i < s.let; ++i)
            test::addContract(db, {.unitIds = {ids.unitIds[i]}, .startDate = QStringLiteral("2026-01-01"),
                                   .endDate = QStringLiteral("2026-12-31"), .installments = s.overdue ? 12 : 0});
        if (s.ticket) test::addTicket(db, {.propertyId = ids.propertyId});
        // A latitude of 0 stands for no location, so those rows skip the update.
        if (s.lat != 0) {
            const VoidResult placed = test::awaitResult(db.run<Unit>([id = ids.propertyId, s](DbSession& session) -> VoidResult {
                session.execute(QStringLiteral("UPDATE properties SET gps_lat = ?1, gps_lng = ?2, district = 'العليا' WHERE id = ?3"),
                                {s.lat, s.lng, id});
                return Unit{};
            }));
            Q_UNUSED(placed);
        }
    }
    auto rows = c.app().get<PropertiesProviders>().propertyListRowsProvider();
    waitUntil([&] { return rows->value().has_value(); }, "property rows");
    return rows->value().value_or(std::vector<PropertyListRow>{});
}

// Tiles are set up before the view exists, so its first requests already go to the loopback server
// with the chosen status.
PropertiesMapView* mapView(ShotContext& c, int tileStatus = 200, bool offline = false) {
    useLoopbackTiles(c, tileStatus, offline);
    auto* view = new PropertiesMapView(c.app(), seedPortfolio(c));
    view->setProperty("dvSurface", QStringLiteral("background"));
    return view;
}

// Finds the marker whose child is a PropertyMarkerChip with this tip and fires its onTap. Markers
// with another kind of child are passed over, and an unknown name does nothing.
void tapFirst(PropertiesMapView* view, const QString& name) {
    for (const DvMapMarker& m : view->map()->inputs().markers)
        if (auto* chip = qobject_cast<PropertyMarkerChip*>(m.child.data()); chip && chip->tip() == name) return m.onTap();
}

// Tiles asked for since `before` (the server's count when the shot began).
bool tilesArrived(qsizetype before, int count) { return tileServer().paths.size() >= before + count; }

}  // namespace

DV_SCREENSHOT("properties.map", [](ShotContext& c) {
    // Read before the view is built, so requests made during construction count too: with 10 paths
    // already there, the wait below ends at 16.
    const qsizetype before = tileServer().paths.size();
    PropertiesMapView* view = mapView(c);
    settled(view, {1280, 800}, [view, before] { return !view->extrasLoading() && tilesArrived(before, 6); });
    // The markers are searched once, so this has to follow the wait; the name must be that of a
    // seeded building with a location.
    tapFirst(view, QStringLiteral("عمارة الملقا"));
    QTest::qWait(300);  // the selection grows, the last tiles land
    return view;
});

DV_SCREENSHOT("properties.map_tiles_failed", [](ShotContext& c) {
    // The tile server answers with errors: the map reports it by itself.
    PropertiesMapView* view = mapView(c, 503);
    // No tile count here: the notice itself is the sign that the failures have been noticed.
    settled(view, {1280, 800}, [view] { return !view->extrasLoading() && view->notice(); });
    QTest::qWait(100);
    return view;
});

// No network at all: the notice comes with the first failed tile and says what still works.
DV_SCREENSHOT("properties.map_offline", [](ShotContext& c) {
    PropertiesMapView* view = mapView(c, 200, true);
    settled(view, {1280, 800}, [view] { return !view->extrasLoading() && view->notice(); });
    QTest::qWait(100);
    return view;
});

DV_SCREENSHOT("properties.location_picker_offline", [](ShotContext& c) {
    useLoopbackTiles(c, 200, true);
    auto* dialog = new LocationPickerDialog(c.app().get<PropertyMapAccess>(), GeoPoint{24.7136, 46.6753}, std::nullopt);
    // A status text of 12 characters or fewer does not count as ready, so the wait goes on past a
    // short or empty one.
    settled(dialog, {760, 560}, [dialog] { return dialog->statusText().size() > 12 && dialog->notice(); });
    QTest::qWait(100);
    return dialog;
}, QSize{760, 560});

DV_SCREENSHOT("properties.location_picker", [](ShotContext& c) {
    const qsizetype before = tileServer().paths.size();
    useLoopbackTiles(c);
    auto* dialog = new LocationPickerDialog(c.app().get<PropertyMapAccess>(), GeoPoint{24.7136, 46.6753}, std::nullopt);
    // Four new requests are enough here, where the larger map shot waits for six. A request counts
    // when it is made, not when its tile is drawn, hence the pause after it.
    settled(dialog, {760, 560}, [dialog, before] { return dialog->statusText().size() > 12 && tilesArrived(before, 4); });
    QTest::qWait(300);
    return dialog;
}, QSize{760, 560});
