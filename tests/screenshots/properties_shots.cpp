#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"
#include "loopback_map_tiles.h"

#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "features/properties/application/properties_providers.h"
#include "features/properties/presentation/add_child_dialog.h"
#include "features/properties/presentation/edit_property_dialog.h"
#include "features/properties/presentation/new_property_dialog.h"
#include "features/properties/presentation/properties_screen.h"
#include "features/properties/presentation/properties_table_skeleton.h"
#include "features/properties/presentation/property_detail_screen.h"
#include "features/properties/presentation/map/property_map_access.h"
#include "features/seam/route_match.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/loopback_tile_server.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/components/dv_pill.h"
#include "ui/map/dv_map.h"
#include "ui/map/dv_tile_loader.h"
#include "ui/table/dv_live_table.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

void sql(AppDatabase& db, const QString& statement, std::vector<SqlValue> binds) {
    const VoidResult r = test::awaitResult(db.run<Unit>([statement, binds](DbSession& s) -> VoidResult {
        s.execute(statement, binds);
        return Unit{};
    }));
    Q_UNUSED(r);
}

// A portfolio: let, half-let, vacant and bare buildings, one inactive; the
// first one located in Riyadh with contracts, expenses and requests.
QString seedPortfolio(ShotContext& c) {
    using namespace dv::test;
    AppDatabase& db = c.app().database();
    const PropertyFixtureIds tower = addPropertyWithUnits(db, {.name = QStringLiteral("برج الريان"), .code = QStringLiteral("P-0001"),
                                                               .city = QStringLiteral("الرياض"), .units = 6});
    addContract(db, {.unitIds = {tower.unitIds[0]}, .contractNo = QStringLiteral("C-2026-0001"), .rentMinor = 4'500'000});
    addContract(db, {.unitIds = {tower.unitIds[1]}, .contractNo = QStringLiteral("C-2026-0002"), .rentMinor = 3'600'000});
    addContract(db, {.unitIds = {tower.unitIds[2]}, .contractNo = QStringLiteral("C-2025-0007"), .status = QStringLiteral("expired"),
                     .startDate = QStringLiteral("2025-01-01"), .endDate = QStringLiteral("2025-12-31"), .rentMinor = 3'000'000});
    addContract(db, {.unitIds = {tower.unitIds[3]}, .contractNo = QStringLiteral("C-2026-0009"), .status = QStringLiteral("draft"),
                     .startDate = QStringLiteral("2026-04-01"), .endDate = QStringLiteral("2027-03-31"), .rentMinor = 2'800'000});
    addExpense(db, {.propertyId = tower.propertyId, .amountMinor = 125'000});
    addExpense(db, {.categoryId = QStringLiteral("ec-utilities"), .propertyId = tower.propertyId, .nodeId = tower.unitIds[1],
                    .expenseDate = QStringLiteral("2026-02-10"), .amountMinor = 48'000, .description = QStringLiteral("فاتورة كهرباء")});
    addTicket(db, {.propertyId = tower.propertyId, .nodeId = tower.unitIds[0], .priority = QStringLiteral("urgent")});
    addTicket(db, {.propertyId = tower.propertyId, .title = QStringLiteral("صيانة مصعد"), .status = QStringLiteral("in_progress"),
                   .costMinor = 90'000});
    addTicket(db, {.propertyId = tower.propertyId, .title = QStringLiteral("دهان الواجهة"), .status = QStringLiteral("done"), .costMinor = 0});
    sql(db, QStringLiteral("UPDATE properties SET gps_lat = 24.7136, gps_lng = 46.6753, district = 'العليا', "
                           "address_note = 'طريق الملك فهد', notes = 'مواقف في القبو' WHERE id = ?1"),
        {tower.propertyId});

    const PropertyFixtureIds villas = addPropertyWithUnits(db, {.name = QStringLiteral("فلل النرجس"), .typeId = QStringLiteral("pt-villa"), .code = QStringLiteral("P-0002"),
                                                                .city = QStringLiteral("الرياض"), .units = 3});
    for (int i = 0; i < 3; ++i) addContract(db, {.unitIds = {villas.unitIds[i]}});
    addPropertyWithUnits(db, {.name = QStringLiteral("عمارة الملقا"), .code = QStringLiteral("P-0003"), .city = QStringLiteral("جدة"), .units = 4});
    const PropertyFixtureIds shops = addPropertyWithUnits(db, {.name = QStringLiteral("محلات السلي"), .typeId = QStringLiteral("pt-shop"), .code = QStringLiteral("P-0004"),
                                                               .city = QStringLiteral("الدمام"), .units = 3});
    addContract(db, {.unitIds = {shops.unitIds[0]}});
    addPropertyWithUnits(db, {.name = QStringLiteral("أرض الشفا"), .typeId = QStringLiteral("pt-land"), .code = QStringLiteral("P-0005"), .units = 0});
    addPropertyWithUnits(db, {.name = QStringLiteral("شقق الروضة"), .code = QStringLiteral("P-0006"), .status = QStringLiteral("archived"), .city = QStringLiteral("الرياض"), .units = 2});
    // Two journal entries for the history tab.
    const PropertiesRepository& repo = c.app().get<PropertiesProviders>().propertiesRepositoryProvider();
    (void)test::awaitResult(repo.archiveProperty(tower.propertyId));
    (void)test::awaitResult(repo.restoreProperty(tower.propertyId));
    return tower.propertyId;
}

RouteMatch route(const QString& path, const QString& id = {}) {
    RouteMatch m;
    m.kind = id.isEmpty() ? RouteMatch::Kind::Section : RouteMatch::Kind::Detail;
    m.path = m.location = path;
    m.id = id;
    return m;
}

// Holds the route the page was built with: a PageContext only refers to it.
template <typename Screen>
struct PageShot final : QWidget {
    PageShot(AppScope& app, RouteMatch m) : match(std::move(m)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new Screen(PageContext{match, app});
        layout->addWidget(page);
    }
    RouteMatch match;
    Screen* page;
};

QWidget* detail(ShotContext& c, int tab) {
    useLoopbackTiles(c);
    const QString id = seedPortfolio(c);
    auto* shot = new PageShot<PropertyDetailScreen>(c.app(), route(QStringLiteral("/properties/") + id, id));
    shot->page->selectTab(tab);
    return settled(shot, {1280, 860}, [shot, tab] {
        PropertyDetailScreen* p = shot->page;
        if (!p->hasProperty() || !p->occupancyPill()->isVisible()) return false;
        if (tab != PropertyDetailScreen::Overview) return true;
        auto* map = p->findChild<DvMap*>();
        return map && map->isVisible();
    });
}

}  // namespace

DV_SCREENSHOT("properties.list", [](ShotContext& c) {
    useLoopbackTiles(c);
    seedPortfolio(c);
    auto* shot = new PageShot<PropertiesScreen>(c.app(), route(QStringLiteral("/properties")));
    return settled(shot, {1280, 800}, [shot] { return shot->page->table()->showing() == DvLiveTable::Showing::Rows; });
});

DV_SCREENSHOT("properties.empty", [](ShotContext& c) {
    useLoopbackTiles(c);
    auto* shot = new PageShot<PropertiesScreen>(c.app(), route(QStringLiteral("/properties")));
    return settled(shot, {1280, 800}, [shot] { return shot->page->body() == PropertiesScreen::Body::NoProperties; });
});

DV_SCREENSHOT("properties.table_skeleton", [](ShotContext&) {
    return static_cast<QWidget*>(new PropertiesTableSkeleton);
}, QSize{720, 360});

DV_SCREENSHOT("properties.new_dialog_building", [](ShotContext& c) {
    auto* dialog = new NewPropertyDialog(c.app());
    dialog->nameField()->setText(QStringLiteral("برج الياسمين"));
    dialog->setBuilding(true);
    return settled(inPage(dialog), {720, 820}, [dialog] { return !dialog->typeField()->text().isEmpty() && dialog->confirmButton()->isEnabled(); });
}, QSize{720, 820});

DV_SCREENSHOT("properties.detail_overview", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Overview); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_units", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Units); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_contracts", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Contracts); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_expenses", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Expenses); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_maintenance", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Maintenance); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_documents", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Documents); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_history", [](ShotContext& c) { return detail(c, PropertyDetailScreen::History); }, QSize{1280, 860});

DV_SCREENSHOT("properties.edit_dialog_code_error", [](ShotContext& c) {
    useLoopbackTiles(c);
    const QString id = seedPortfolio(c);
    auto q = c.app().get<PropertiesProviders>().propertyDetailProvider(id);
    (void)QTest::qWaitFor([&] { return q->value().has_value() && q->value()->has_value(); }, 5000);
    auto* dialog = new EditPropertyDialog(c.app(), (*q->value())->first);
    dialog->codeField()->setText(QStringLiteral("P-0002"));
    auto* page = inPage(dialog);
    return settled(page, {760, 900}, [dialog, clicked = false]() mutable {
        if (dialog->typeField()->text().isEmpty()) return false;
        if (!clicked) {
            clicked = true;
            dialog->confirmButton()->click();
        }
        return dialog->fieldError(QStringLiteral("code"))->isVisible();
    });
}, QSize{760, 900});

DV_SCREENSHOT("properties.add_child_dialog", [](ShotContext& c) {
    const QString id = seedPortfolio(c);
    auto* dialog = new AddChildDialog(c.app(), id, std::nullopt);
    return settled(inPage(dialog), {640, 480}, [dialog] { return !dialog->typeField()->text().isEmpty(); });
}, QSize{640, 480});
