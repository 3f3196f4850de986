/*
 * Builds the screenshots of the contracts list, the contract page with its tabs and single cards,
 * and the dialogs to create, renew, terminate and void a contract. seedOffice fills the database
 * of the shot's app, mostly through the real repositories, and returns the ids that the shots
 * need. detail opens one of those contracts on a chosen tab and waits for that tab's own sign that
 * its data is there; the card shots cut their card out of such a page. The terminate and void
 * dialogs are shown without any seeded data.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_part.h"
#include "shot_settle.h"

#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "features/contracts/application/contract_page_actions.h"
#include "features/contracts/data/contracts_repository.h"
#include "features/contracts/presentation/contract_action_dialogs.h"
#include "features/contracts/presentation/contract_detail_screen.h"
#include "features/contracts/presentation/contracts_screen.h"
#include "features/contracts/presentation/new_contract_dialog.h"
#include "features/contracts/presentation/parts/contract_overview_cards.h"
#include "features/contracts/presentation/parts/contract_tab_cards.h"
#include "features/payments/data/payments_repository.h"
#include "features/properties/data/properties_repository.h"
#include "features/seam/route_match.h"
#include "features/tenants/data/tenants_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "ui/table/dv_live_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

struct Office {
    QString featured;  // the contract the page shots show
    QString longTerm;  // a five-digit rent over two calendar years, both calendars in its subtitle
    // Both lists are addressed by position: units 0 to 3 are the tower's and 4 and 5 the villas',
    // and the tenants stand in the order they are seeded. Seeding something in between would shift
    // the leases below.
    std::vector<QString> units;
    std::vector<QString> tenants;
};

// An office on 14 December 2026: three live leases (one ending this month),
// one expired and one terminated, payments on the first with one voided.
Office seedOffice(AppDatabase& db) {
    using namespace dv::test;
    const SeededBuilding tower = seedBuilding(db, {.ownerId = defaultOwnerId(db), .name = QStringLiteral("عمارة الياسمين السكنية"), .units = 4});
    const SeededBuilding villas = seedBuilding(db, {.ownerId = defaultOwnerId(db), .name = QStringLiteral("فلل النخيل"), .units = 2});
    Office o;
    o.units = tower.unitIds;
    o.units.insert(o.units.end(), villas.unitIds.begin(), villas.unitIds.end());
    o.tenants = {seedTenant(db, {.fullNameAr = QStringLiteral("سالم بن عبدالله القحطاني"), .phones = {QStringLiteral("0551234567")}}),
                 seedTenant(db, {.fullNameAr = QStringLiteral("نورة الحربي"), .phones = {QStringLiteral("0533300111")}}),
                 seedTenant(db, {.fullNameAr = QStringLiteral("شركة الأفق للتجارة"), .kind = QStringLiteral("company")}),
                 seedTenant(db, {.fullNameAr = QStringLiteral("فهد العتيبي")})};
    ContractsRepository contracts(db);
    // unit and tenant are positions in the lists above. The rent is in minor units, so 450000
    // stands for 4,500.00. The result is unwrapped at once, so each lease has to be one the
    // repository accepts.
    auto activate = [&](int unit, int tenant, QDate start, QDate end, std::int64_t rent, const char* frequency, const char* vat) {
        return awaitResult(contracts.activateNew(QStringLiteral("gregorian"), end, QString::fromLatin1(frequency), o.units[unit], Money(rent),
                                                 start, o.tenants[tenant], QString::fromLatin1(vat)))
            .value();
    };
    // Holds unit 0 until 31 December 2026, which new_dialog_conflict relies on to be refused when
    // it asks for the same unit. The renewal shot repeats these dates and this rent.
    o.featured = activate(0, 0, {2026, 1, 1}, {2026, 12, 31}, 450000, "monthly", "exempt");
    activate(1, 1, {2026, 3, 1}, {2027, 2, 28}, 960000, "quarterly", "exempt");
    activate(4, 2, {2026, 6, 1}, {2028, 5, 31}, 9000000, "annual", "standard");
    o.longTerm = activate(5, 3, {2026, 11, 2}, {2027, 12, 16}, 1250000, "monthly", "exempt");
    // The two finished leases are written directly with their number and status, where activateNew
    // would make running ones. They take units 2 and 3, which no lease above uses.
    seedContract(db, {.contractNo = QStringLiteral("C-2025-0009"), .status = QStringLiteral("expired"), .startDate = QStringLiteral("2025-01-01"),
                      .endDate = QStringLiteral("2025-12-31"), .rentMinor = 380000, .tenantIds = {o.tenants[3]}, .unitIds = {o.units[2]}});
    seedContract(db, {.contractNo = QStringLiteral("C-2025-0004"), .status = QStringLiteral("terminated"), .startDate = QStringLiteral("2025-02-01"),
                      .endDate = QStringLiteral("2026-01-31"), .rentMinor = 410000, .tenantIds = {o.tenants[1]}, .unitIds = {o.units[3]}});
    PaymentsRepository payments(db);
    QString last;
    // Pays the full rent on the 3rd of each month from January to October, which makes ten
    // receipts before the one that gets voided.
    for (int month = 1; month <= 10; ++month)
        last = awaitResult(payments.recordPayment(Money(450000), o.featured, QStringLiteral("cash"), QDate(2026, month, 3), std::nullopt))
                   .value()
                   .receiptNo;
    // The eleventh payment of the office, and so the receipt RCP-2026-000011 that the payments tab
    // is waited on for. Adding or removing a payment before it means changing that number in
    // detail too.
    const auto voided = awaitResult(payments.recordPayment(Money(200000), o.featured, QStringLiteral("bank_transfer"), {2026, 11, 5}, std::nullopt));
    // Recording returns the receipt number while voiding takes the payment's id, so the id is
    // looked up by receipt first. A failed lookup is passed over here and would show as a badge
    // that doesn't appear.
    awaitResult(db.run<QString>([receipt = voided.value().receiptNo](DbSession& s) -> Result<QString> {
        return std::get<QString>(s.select(QStringLiteral("SELECT id FROM payments WHERE receipt_no = ?1"), {receipt}).at(0, 0));
    })).fold([&](const QString& id) { (void)awaitResult(payments.voidPayment(id, QStringLiteral("مبلغ خاطئ"))); }, [](const AppFailure&) {});
    return o;
}

// Makes a route by hand, without going through the matching of locations; path and location are
// the same because there is no query.
RouteMatch route(const QString& path, RouteMatch::Kind kind) {
    RouteMatch m;
    m.kind = kind;
    m.path = m.location = path;
    return m;
}

// Holds the route the page was built with: a PageContext only refers to it.
struct DetailShot final : QWidget {
    // The route is completed with id and tab before the page is built, since the page is handed a
    // reference to this member and not a copy.
    DetailShot(AppScope& app, const QString& id, int tab) : match(route(QStringLiteral("/contracts/") + id, RouteMatch::Kind::Detail)) {
        match.id = id;
        // History isn't given as an initial tab: the page starts on tab 0 and is moved by
        // selectTab below. For the other tabs both say the same.
        match.initialTab = tab == ContractDetailScreen::History ? 0 : tab;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ContractDetailScreen(PageContext{match, app});
        page->selectTab(tab);
        layout->addWidget(page);
    }
    RouteMatch match;
    ContractDetailScreen* page;
};

// Seeds a new office and opens one of its leases. longTerm is for the overview: that lease has no
// payments, so the condition for the payments tab could not be met with it.
QWidget* detail(ShotContext& c, int tab, bool longTerm = false) {
    const Office o = seedOffice(c.app().database());
    auto* shot = new DetailShot(c.app(), longTerm ? o.longTerm : o.featured, tab);
    return settled(shot, {1280, 800}, [shot, tab] {
        ContractDetailScreen* p = shot->page;
        // The cards are asked only once the contract has been loaded.
        if (!p->hasContract()) return false;
        switch (tab) {
        case ContractDetailScreen::Overview: return !p->partiesCard()->values().isEmpty();
        case ContractDetailScreen::Installments: return !p->installmentsCard()->pillTexts().isEmpty();
        // Waits for the badge of the voided payment, the last one recorded, and not just for any
        // row.
        case ContractDetailScreen::Payments: return p->paymentsCard()->badge(QStringLiteral("RCP-2026-000011")) != nullptr;
        case ContractDetailScreen::History: return !p->historyTab()->titles().isEmpty();
        // Left for the documents tab, where the gallery's existence is enough: seedOffice attaches
        // no files, so there are no tiles to wait for.
        default: return p->gallery() != nullptr;
        }
    });
}

}  // namespace

DV_SCREENSHOT("contracts.list", [](ShotContext& c) {
    seedOffice(c.app().database());
    // Static because the screen is handed a reference to the route and is still in use after this
    // function has returned.
    static const RouteMatch m = route(QStringLiteral("/contracts"), RouteMatch::Kind::Section);
    auto* screen = new ContractsScreen(PageContext{m, c.app()});
    // The table also has states other than rows, so the wait ends only when it really shows
    // contracts.
    return settled(screen, {1280, 800}, [screen] { return screen->table()->showing() == DvLiveTable::Showing::Rows; });
});

// Two tenants whose names differ only at their end, beside the lease's figures.
DV_SCREENSHOT("contracts.list_cousins", [](ShotContext& c) {
    seedOffice(c.app().database());
    dv::test::seedCousins(c.app().database());
    static const RouteMatch m = route(QStringLiteral("/contracts"), RouteMatch::Kind::Section);
    // Built after both seedings, so the list already has the cousins' leases beside the office's.
    auto* screen = new ContractsScreen(PageContext{m, c.app()});
    return settled(screen, {1280, 800}, [screen] { return screen->table()->showing() == DvLiveTable::Showing::Rows; });
});

DV_SCREENSHOT("contracts.new_dialog_conflict", [](ShotContext& c) {
    AppScope& app = c.app();
    const Office o = seedOffice(app.database());
    // Units and tenants are passed as streams, so the dialog's choices arrive some time after it
    // is built.
    auto* dialog = new NewContractDialog(app.get<ContractsRepository>(), PropertiesRepository(app.database(), app.clock()).watchRentableUnitsWithProperty(),
                                         tenantsStreamProvider(app.database()), app.clock().today(), {});
    auto* page = inPage(dialog);
    // Choosing a unit or tenant before the fields have entries would have nothing to select.
    waitUntil([dialog] { return dialog->unitField()->count() > 0 && dialog->tenantField()->count() > 0; }, "choices");
    // This unit is let to the first tenant until the end of the year, while the dialog is given 14
    // December as today. Asking for it on behalf of another tenant brings up the conflict.
    dialog->chooseUnit(o.units[0]);
    dialog->chooseTenant(o.tenants[3]);
    dialog->rentField()->setText(QStringLiteral("4,500.00"));
    dialog->confirmButton()->click();
    // isVisible is true only when the page around the dialog is shown as well, so the error is
    // really on screen when the picture is taken.
    return settled(page, {760, 860}, [dialog] { return dialog->formError()->isVisible(); });
}, QSize{760, 860});

DV_SCREENSHOT("contracts.detail_overview", [](ShotContext& c) { return detail(c, ContractDetailScreen::Overview); });
// The lease from 2 November 2026 to 16 December 2027, to see the overview with longer figures and
// a longer subtitle.
DV_SCREENSHOT("contracts.detail_long_term", [](ShotContext& c) { return detail(c, ContractDetailScreen::Overview, true); });
DV_SCREENSHOT("contracts.detail_installments", [](ShotContext& c) { return detail(c, ContractDetailScreen::Installments); });
DV_SCREENSHOT("contracts.detail_payments", [](ShotContext& c) { return detail(c, ContractDetailScreen::Payments); });
DV_SCREENSHOT("contracts.detail_documents", [](ShotContext& c) { return detail(c, ContractDetailScreen::Documents); });
DV_SCREENSHOT("contracts.detail_history", [](ShotContext& c) { return detail(c, ContractDetailScreen::History); });

// Each card shot seeds an office and settles the whole page on the tab that holds the card, so the
// card has its data and the width the page gives it.
DV_SCREENSHOT("contracts.financials_card", [](ShotContext& c) { return partOf<ContractFinancialsCard>(detail(c, ContractDetailScreen::Overview)); });
DV_SCREENSHOT("contracts.parties_card", [](ShotContext& c) { return partOf<ContractPartiesCard>(detail(c, ContractDetailScreen::Overview)); });
DV_SCREENSHOT("contracts.terms_card", [](ShotContext& c) { return partOf<ContractTermsCard>(detail(c, ContractDetailScreen::Overview)); });
DV_SCREENSHOT("contracts.installments_card", [](ShotContext& c) { return partOf<ContractInstallmentsCard>(detail(c, ContractDetailScreen::Installments)); });
DV_SCREENSHOT("contracts.payments_card", [](ShotContext& c) { return partOf<ContractPaymentsCard>(detail(c, ContractDetailScreen::Payments)); });
// The list card's own frame, as its first use (the installments) fills it.
DV_SCREENSHOT("contracts.list_card", [](ShotContext& c) { return partOf<ContractListCard>(detail(c, ContractDetailScreen::Installments)); });
DV_SCREENSHOT("contracts.history_tab", [](ShotContext& c) { return partOf<ContractHistoryTab>(detail(c, ContractDetailScreen::History)); });

DV_SCREENSHOT("contracts.renew_dialog", [](ShotContext& c) {
    AppScope& app = c.app();
    const Office o = seedOffice(app.database());
    // Filled in by hand from what seedOffice gives the featured lease, not read from the database;
    // if its dates or rent change there, they have to change here too. Just the id is the stored
    // one.
    Contract contract{.id = o.featured, .contractNo = QStringLiteral("C-2026-0001"), .startDate = QStringLiteral("2026-01-01"),
                      .endDate = QStringLiteral("2026-12-31"), .rentAmountMinor = 450000};
    auto* dialog = new RenewContractDialog(app.get<ContractPageActions>(), app.snackBars(), contract);
    // Ready at once, as the dialog was handed all it shows.
    return settled(inPage(dialog), {640, 520}, [] { return true; });
}, QSize{640, 520});

DV_SCREENSHOT("contracts.terminate_dialog", [](ShotContext& c) {
    AppScope& app = c.app();
    // "shot" is the id of no contract. That is enough here, because the dialog is pictured and not
    // confirmed, so its action isn't run.
    auto* dialog = new TerminateContractDialog(app.get<ContractPageActions>(), app.snackBars(), QStringLiteral("shot"), app.clock().today());
    return settled(inPage(dialog), {640, 520}, [] { return true; });
}, QSize{640, 520});

DV_SCREENSHOT("contracts.void_dialog", [](ShotContext& c) {
    AppScope& app = c.app();
    // As above, a made-up id does, since nothing is voided while the picture is taken.
    auto* dialog = new ContractVoidDialog(app.get<ContractPageActions>(), app.snackBars(), QStringLiteral("shot"));
    return settled(inPage(dialog), {560, 320}, [] { return true; });
}, QSize{560, 320});
