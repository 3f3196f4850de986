/*
 * Pictures the properties list, a property's tabs, the dialogs around properties and units, and
 * the type settings. seedPortfolio writes a mixed set of buildings and returns the tower that the
 * detail and edit shots open; seedTower writes one generated building for the unit shots. PageShot
 * keeps a screen together with its route, and settled holds a shot back until the widgets show
 * what it is about. Data is written before the widget is built, and several conditions depend on
 * the seeded codes and counts, so the two have to change together.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_part.h"
#include "shot_settle.h"
#include "loopback_map_tiles.h"

#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "features/properties/application/properties_providers.h"
#include "features/properties/application/property_insights_providers.h"
#include "features/properties/presentation/add_child_dialog.h"
#include "features/properties/presentation/edit_property_dialog.h"
#include "features/properties/presentation/node_edit_dialog.h"
#include "features/properties/presentation/node_tree.h"
#include "features/properties/presentation/property_units_tab.h"
#include "features/properties/presentation/taxonomy_settings_card.h"
#include "features/properties/presentation/unit_detail_dialog.h"
#include "features/properties/presentation/new_property_dialog.h"
#include "features/properties/presentation/property_overview_card.h"
#include "features/properties/presentation/structure_card.h"
#include "features/properties/presentation/properties_screen.h"
#include "features/properties/presentation/properties_table_skeleton.h"
#include "features/properties/presentation/property_detail_screen.h"
#include "features/properties/presentation/map/property_map_access.h"
#include "features/seam/route_match.h"
#include "l10n/bi_text.h"
#include "l10n/generated_names.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/loopback_tile_server.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/components/dv_pill.h"
#include "ui/map/dv_map.h"
#include "ui/map/dv_tile_loader.h"
#include "ui/table/dv_live_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// Runs one statement in a database session and waits for it to end, so the next seeding step sees
// its effect. Statement and binds are copied into the closure.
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
    // Six units and four contracts: units 0 and 1 take the fixture's default status, 2 is expired,
    // 3 is a draft, and 4 and 5 have none. Amounts are in minor units, so 4'500'000 is 45,000.00.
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
    // The fixture call passes no position, so it is written here; the overview shot in detail()
    // waits for a visible map.
    sql(db, QStringLiteral("UPDATE properties SET gps_lat = 24.7136, gps_lng = 46.6753, district = 'العليا', "
                           "address_note = 'طريق الملك فهد', notes = 'مواقف في القبو' WHERE id = ?1"),
        {tower.propertyId});

    // The code P-0002 must stay on this building: the edit dialog shot types it into the tower's
    // form to get a code error.
    const PropertyFixtureIds villas = addPropertyWithUnits(db, {.name = QStringLiteral("فلل النرجس"), .typeId = QStringLiteral("pt-villa"), .code = QStringLiteral("P-0002"),
                                                                .city = QStringLiteral("الرياض"), .units = 3});
    for (int i = 0; i < 3; ++i) addContract(db, {.unitIds = {villas.unitIds[i]}});
    addPropertyWithUnits(db, {.name = QStringLiteral("عمارة الملقا"), .code = QStringLiteral("P-0003"), .city = QStringLiteral("جدة"), .units = 4});
    // One contract for three units makes this the partly let case, next to the villas with three
    // of three and the building above with none.
    const PropertyFixtureIds shops = addPropertyWithUnits(db, {.name = QStringLiteral("محلات السلي"), .typeId = QStringLiteral("pt-shop"), .code = QStringLiteral("P-0004"),
                                                               .city = QStringLiteral("الدمام"), .units = 3});
    addContract(db, {.unitIds = {shops.unitIds[0]}});
    addPropertyWithUnits(db, {.name = QStringLiteral("أرض الشفا"), .typeId = QStringLiteral("pt-land"), .code = QStringLiteral("P-0005"), .units = 0});
    addPropertyWithUnits(db, {.name = QStringLiteral("شقق الروضة"), .code = QStringLiteral("P-0006"), .status = QStringLiteral("archived"), .city = QStringLiteral("الرياض"), .units = 2});
    // Two journal entries for the history tab.
    const PropertiesRepository& repo = c.app().get<PropertiesProviders>().propertiesRepositoryProvider();
    (void)test::awaitResult(repo.archiveProperty(tower.propertyId));
    (void)test::awaitResult(repo.restoreProperty(tower.propertyId));
    // The caller gets the tower as the property to open. The archive and restore above run in that
    // order, so it ends restored.
    return tower.propertyId;
}

// The id decides the kind: a path alone, such as /properties, gives a Section, while a path with
// an id gives a Detail that carries it. Path and location get the same text.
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
    // The route is moved into the member first, and the screen's context is built from that
    // member. The parameter would not do: it has been moved from and is gone once the constructor
    // returns.
    PageShot(AppScope& app, RouteMatch m) : match(std::move(m)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new Screen(PageContext{match, app});
        // addWidget makes this widget the parent of the page, which is then deleted with it; the
        // page member is a plain pointer for the waits.
        layout->addWidget(page);
    }
    RouteMatch match;
    Screen* page;
};

// A preset building of 4 floors of 3 apartments: three let, one under
// maintenance, one unavailable, with area, rent and notes on the first.
struct TowerShot {
    // The node ids of apartments 1 and 4: the one with two contracts and edited details, and the
    // one whose contract chip the tree shot waits for.
    QString propertyId, first, fourth;
};
// Creates the tower through the repository, looks its apartments up by their generated names, then
// adds tenants, contracts and edits. The order matters: the lookups need the preset's rows, and
// the contracts need the ids they return.
TowerShot seedTower(ShotContext& c) {
    AppDatabase& db = c.app().database();
    const PropertiesRepository& repo = c.app().get<PropertiesProviders>().propertiesRepositoryProvider();
    // The building goes to the default owner. That row must exist, since the first cell is read
    // without a check for an empty result.
    const QString owner = test::awaitResult(db.run<QString>([](DbSession& s) -> Result<QString> {
                              return std::get<QString>(s.select(QStringLiteral("SELECT id FROM owners WHERE is_default = 1")).at(0, 0));
                          })).value();
    TowerShot t;
    // 4 floors of 3 give 12 apartments, numbered through the whole building: the third on floor 2
    // is (2 - 1) * 3 + 3 = 6, which gets the code F2-A3 below.
    t.propertyId = test::awaitResult(repo.createWithPreset(QStringLiteral("برج الياسمين"), QStringLiteral("pt-building"), owner, 4, 3, 2'500'000)).value();
    // The preset names its apartments in the shot's language.
    const bool english = CurrentLanguage::catalogue().isEnglish();
    auto apartment = [english](int number) { return generatedApartmentName(number, english); };
    // Finds an apartment by name alone, without its property, so the name must be unique in the
    // database; a second tower in the same shot would make the lookup ambiguous.
    auto unit = [&](int number) {
        return test::awaitResult(db.run<QString>([name = apartment(number)](DbSession& s) -> Result<QString> {
                   return std::get<QString>(s.select(QStringLiteral("SELECT id FROM property_nodes WHERE name = ?1"), {name}).at(0, 0));
               })).value();
    };
    t.first = unit(1);
    t.fourth = unit(4);
    const QString salem = test::seedTenant(db, {.fullNameAr = QStringLiteral("سالم بن عبدالله القحطاني")});
    const QString noura = test::seedTenant(db, {.fullNameAr = QStringLiteral("نورة الحربي")});
    const QString fahad = test::seedTenant(db, {.fullNameAr = QStringLiteral("فهد العتيبي")});
    // The first apartment gets an earlier and a current contract with different tenants, which is
    // why the unit dialog shot waits for two contract lines.
    test::addContract(db, {.unitIds = {t.first}, .tenantIds = {fahad}, .contractNo = QStringLiteral("C-2025-0003"), .status = QStringLiteral("expired"),
                           .startDate = QStringLiteral("2025-01-01"), .endDate = QStringLiteral("2025-12-31"), .rentMinor = 2'400'000});
    test::addContract(db, {.unitIds = {t.first}, .tenantIds = {salem}, .contractNo = QStringLiteral("C-2026-0001"), .rentMinor = 2'600'000});
    test::addContract(db, {.unitIds = {unit(2)}, .tenantIds = {noura}, .contractNo = QStringLiteral("C-2026-0002")});
    // The third let apartment, first on floor 2. It gets no manual status, unlike apartment 1,
    // which is let and set to maintenance as well.
    test::addContract(db, {.unitIds = {t.fourth}, .contractNo = QStringLiteral("C-2026-0005")});
    (void)test::awaitResult(repo.updateNode({.nodeId = t.first, .name = apartment(1), .code = QStringLiteral("F1-A1"), .areaSqm = 142.5,
                                             .defaultRentMinor = 2'600'000, .manualStatus = QStringLiteral("maintenance"),
                                             .notes = QStringLiteral("مطلة على الحديقة، مع موقف خاص")}));
    (void)test::awaitResult(repo.updateNode({.nodeId = unit(6), .name = apartment(6), .code = QStringLiteral("F2-A3"),
                                             .manualStatus = QStringLiteral("maintenance")}));
    (void)test::awaitResult(repo.updateNode({.nodeId = unit(8), .name = apartment(8), .code = QStringLiteral("F3-A2"),
                                             .manualStatus = QStringLiteral("unavailable")}));
    return t;
}

// Shared by the shots of the property tabs: opens the tower from seedPortfolio on the given tab.
// The tiles are set up first because the overview holds a map.
QWidget* detail(ShotContext& c, int tab) {
    useLoopbackTiles(c);
    const QString id = seedPortfolio(c);
    auto* shot = new PageShot<PropertyDetailScreen>(c.app(), route(QStringLiteral("/properties/") + id, id));
    shot->page->selectTab(tab);
    return settled(shot, {1280, 860}, [shot, tab] {
        PropertyDetailScreen* p = shot->page;
        // The property and its occupancy pill are required on whichever tab is open; for tabs
        // other than the overview that is the whole condition.
        if (!p->hasProperty() || !p->occupancyPill()->isVisible()) return false;
        if (tab != PropertyDetailScreen::Overview) return true;
        // Looked up again at each check, as the map may not exist yet at the first ones.
        auto* map = p->findChild<DvMap*>();
        return map && map->isVisible();
    });
}

// An office of several owners: the dialog asks whose building it is too.
QWidget* newBuildingDialog(ShotContext& c) {
    // Added before the dialog is built, so that there is more than the default owner to choose
    // from; the wait below requires the owner field to be visible.
    dv::test::seedOwner(c.app().database(), {.name = QStringLiteral("خالد بن سعد الدوسري")});
    auto* dialog = new NewPropertyDialog(c.app());
    dialog->nameField()->setText(QStringLiteral("برج الياسمين"));
    dialog->setBuilding(true);
    return settled(inPage(dialog), {720, 700}, [dialog] {
        return !dialog->typeField()->text().isEmpty() && dialog->confirmButton()->isEnabled() && dialog->ownerField()->isVisible();
    });
}

}  // namespace

DV_SCREENSHOT("properties.list", [](ShotContext& c) {
    useLoopbackTiles(c);
    seedPortfolio(c);
    auto* shot = new PageShot<PropertiesScreen>(c.app(), route(QStringLiteral("/properties")));
    // Waits for the table to show rows, so that no loading or empty state is pictured.
    return settled(shot, {1280, 800}, [shot] { return shot->page->table()->showing() == DvLiveTable::Showing::Rows; });
});

DV_SCREENSHOT("properties.empty", [](ShotContext& c) {
    useLoopbackTiles(c);
    auto* shot = new PageShot<PropertiesScreen>(c.app(), route(QStringLiteral("/properties")));
    // With nothing seeded no rows come, so the wait is for the NoProperties body and not for the
    // table.
    return settled(shot, {1280, 800}, [shot] { return shot->page->body() == PropertiesScreen::Body::NoProperties; });
});

DV_SCREENSHOT("properties.table_skeleton", [](ShotContext&) {
    // Takes no app and no data, so there is nothing to seed or wait for.
    return static_cast<QWidget*>(new PropertiesTableSkeleton);
}, QSize{720, 360});

// As high as the smallest window: the form scrolls inside, its buttons in view.
DV_SCREENSHOT("properties.new_dialog_building", [](ShotContext& c) { return newBuildingDialog(c); }, QSize{720, 700});
// The smallest window: "Multi-unit building" chosen with the dialog open over
// the window grows it by the building's fields, and it stays inside the window;
// a long name and owner as an office writes them.
DV_SCREENSHOT("properties.new_dialog_building_window", [](ShotContext& c) {
    dv::test::seedOwner(c.app().database(), {.name = QStringLiteral("شركة خالد بن سعد الدوسري للاستثمار والتطوير العقاري")});
    auto* page = new QWidget;
    page->setProperty("dvSurface", QStringLiteral("background"));
    auto* dialog = new NewPropertyDialog(c.app(), page);
    dialog->nameField()->setText(QStringLiteral("برج الياسمين السكني التجاري — حي النرجس، طريق الملك سلمان"));
    // The empty page has nothing to load, so its condition is true at once. The dialog is shown
    // after it, when the page has been given its size.
    settled(page, {1100, 700}, [] { return true; });
    dialog->show();
    waitUntil([dialog] { return !dialog->typeField()->text().isEmpty() && dialog->ownerField()->isVisible(); }, "owners and types");
    // Chosen after the dialog is open and its owners and types are in. Choosing it earlier would
    // open the dialog with the building's fields already there and miss the growth that this shot
    // is for.
    dialog->setBuilding(true);
    waitUntil([dialog] { return dialog->confirmButton()->isEnabled(); }, "building");
    return page;
}, QSize{1100, 700});

// The chosen structure: a primary border on a tinted fill.
DV_SCREENSHOT("properties.structure_card", [](ShotContext& c) { return partOf<StructureCard>(newBuildingDialog(c), 1); }, QSize{720, 320});

DV_SCREENSHOT("properties.detail_overview", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Overview); }, QSize{1280, 860});
// Cut out of the finished overview page, so the card has gone through the same seeding and waits
// as the full shot.
DV_SCREENSHOT("properties.overview_card", [](ShotContext& c) { return partOf<PropertyOverviewCard>(detail(c, PropertyDetailScreen::Overview)); });
DV_SCREENSHOT("properties.detail_units", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Units); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_contracts", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Contracts); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_expenses", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Expenses); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_maintenance", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Maintenance); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_documents", [](ShotContext& c) { return detail(c, PropertyDetailScreen::Documents); }, QSize{1280, 860});
DV_SCREENSHOT("properties.detail_history", [](ShotContext& c) { return detail(c, PropertyDetailScreen::History); }, QSize{1280, 860});

DV_SCREENSHOT("properties.edit_dialog_code_error", [](ShotContext& c) {
    useLoopbackTiles(c);
    const QString id = seedPortfolio(c);
    // The value is an optional that holds another: the outer one is set once loaded, the inner one
    // if there is a property. The wait, 5 seconds at the longest, checks both because the dialog
    // below dereferences both.
    auto q = c.app().get<PropertiesProviders>().propertyDetailProvider(id);
    (void)QTest::qWaitFor([&] { return q->value().has_value() && q->value()->has_value(); }, 5000);
    auto* dialog = new EditPropertyDialog(c.app(), (*q->value())->first);
    // Already the code of the villas in seedPortfolio, while the form edits the tower, P-0001.
    dialog->codeField()->setText(QStringLiteral("P-0002"));
    auto* page = inPage(dialog);
    // The condition also drives the dialog. It can be called many times, so the clicked flag, kept
    // in the mutable closure, makes sure that Confirm is pressed once, and not before the type
    // field has its text.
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

DV_SCREENSHOT("properties.unit_tree", [](ShotContext& c) {
    const TowerShot t = seedTower(c);
    auto* shot = new PageShot<PropertyDetailScreen>(c.app(), route(QStringLiteral("/properties/") + t.propertyId, t.propertyId));
    shot->page->selectTab(PropertyDetailScreen::Units);
    return settled(shot, {1280, 860}, [shot, t] {
        auto* tab = qobject_cast<PropertyUnitsTab*>(shot->page->tabBody());
        // 16 lines are the 4 floors plus their 12 apartments. The contract chip of apartment 4 and
        // the pill of apartment 1 are asked for too, since the number of lines alone does not
        // prove that contracts and statuses have arrived.
        return tab && tab->tree()->lines().size() == 16 && !tab->tree()->partRect(t.fourth, UnitLinePart::ContractChip).isEmpty() &&
               tab->tree()->pill(t.first);
    });
}, QSize{1280, 860});

DV_SCREENSHOT("properties.unit_detail_dialog", [](ShotContext& c) {
    const TowerShot t = seedTower(c);
    auto nodes = c.app().get<PropertyInsightsProviders>().nodeProvider(t.first);
    // Two sources feed the dialog: the node itself and the tenancies of the whole property, keyed
    // by unit id. Both must be in before it is built, since it takes their values at construction.
    auto tenancies = c.app().get<PropertyInsightsProviders>().unitTenanciesProvider(t.propertyId);
    (void)QTest::qWaitFor([&] { return nodes->value() && *nodes->value() && tenancies->value() && tenancies->value()->contains(t.first); }, 5000);
    // The status is passed by the caller: Occupied here, though seedTower also sets this apartment
    // to maintenance by hand.
    auto* dialog = new UnitDetailDialog(c.app(), **nodes->value(), NodeStatus::Occupied, tenancies->value()->value(t.first));
    return settled(inPage(dialog), {840, 680}, [dialog] { return dialog->contractLines().size() == 2; });
}, QSize{840, 680});

DV_SCREENSHOT("properties.node_edit_dialog", [](ShotContext& c) {
    const TowerShot t = seedTower(c);
    auto nodes = c.app().get<PropertyInsightsProviders>().nodeProvider(t.first);
    (void)QTest::qWaitFor([&] { return nodes->value() && *nodes->value(); }, 5000);
    // Built from a node that is already loaded, so the condition after it has nothing to wait for.
    auto* dialog = new NodeEditDialog(c.app(), **nodes->value(), true);
    return settled(inPage(dialog), {640, 620}, [] { return true; });
}, QSize{640, 620});

DV_SCREENSHOT("settings.taxonomy_card", [](ShotContext& c) {
    AppDatabase& db = c.app().database();
    const PropertiesRepository& repo = c.app().get<PropertiesProviders>().propertiesRepositoryProvider();
    // ensurePropertyType gives the id of the type. This one is used by a property, while the kiosk
    // below is archived without one; the unit types get a similar pair, one kept and one archived.
    const QString compound = test::awaitResult(repo.ensurePropertyType(QStringLiteral("مجمع تجاري"))).value();
    test::addPropertyWithUnits(db, {.name = QStringLiteral("مجمع الواحة"), .typeId = compound, .units = 0});
    const QString kiosk = test::awaitResult(repo.ensurePropertyType(QStringLiteral("كشك"))).value();
    (void)test::awaitResult(repo.archivePropertyType(kiosk));
    (void)test::awaitResult(repo.ensureNodeType(QStringLiteral("غرفة الحارس")));
    const QString roof = test::awaitResult(repo.ensureNodeType(QStringLiteral("سطح"))).value();
    (void)test::awaitResult(repo.archiveNodeType(roof));
    auto* page = new QWidget;
    page->setProperty("dvSurface", QStringLiteral("background"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* card = new TaxonomySettingsCard(c.app().get<PropertiesProviders>());
    layout->addWidget(card);
    // The stretch takes the spare height, so the card stays at the top of the page and is not
    // pulled apart.
    layout->addStretch();
    return settled(page, {960, 900}, [card] {
        // Both lists must have more than two rows, so the picture is not taken while one of them
        // is still filling.
        return card->rows(TaxonomySettingsCard::Kind::Property).size() > 2 && card->rows(TaxonomySettingsCard::Kind::Unit).size() > 2;
    });
}, QSize{960, 900});
