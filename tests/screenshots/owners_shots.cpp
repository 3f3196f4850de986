/*
 * Registers screenshots of the owners list, an owner's detail page, the edit dialog and the notice
 * after a statement export. The page shots share seedOwners(), which fills the scope's database
 * before a screen is built on it. The detail shots go through ownerPage(), which wraps the page in
 * an OwnerShot and settles it until the owner, the chosen tab and its data are there. The dialog
 * shot needs no rows and works from an Owner made in memory.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_part.h"
#include "shot_settle.h"

#include "app/scope/app_scope.h"
#include "core/db/app_database.h"
#include "features/owners/data/owners_repository.h"
#include "features/owners/presentation/owner_detail_screen.h"
#include "features/owners/presentation/owner_edit_dialog.h"
#include "features/owners/presentation/owner_statement_tab.h"
#include "features/owners/presentation/owner_summary_cards.h"
#include "features/owners/presentation/owners_screen.h"
#include "features/seam/route_match.h"
#include "ui/components/dv_snack_bar.h"
#include "support/fixtures/people_fixtures.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/dv_lines_card.h"
#include "ui/components/dv_tabs.h"
#include "ui/table/dv_live_table.h"

#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// The office itself with a tower, an owner with two villas, one with nothing
// yet; payments (one voided), an overdue installment and two expenses, with
// six-figure sums on the owner's figure cards.
QString seedOwners(AppDatabase& db) {
    using namespace dv::test;
    // This owner's id is the function's result, and the detail shots open his page.
    const QString khalid = seedOwner(db, {.name = QStringLiteral("خالد بن سعد الدوسري"), .phone = QStringLiteral("0551112233"),
                                          .nationalId = QStringLiteral("1023456789")});
    seedOwner(db, {.name = QStringLiteral("Huda Al Zahrani"), .phone = QStringLiteral("0567778899")});
    seedOwner(db, {.name = QStringLiteral("مؤسسة الرواد العقارية")});
    const SeededBuilding tower = seedBuilding(db, {.ownerId = defaultOwnerId(db), .name = QStringLiteral("برج الريان"), .units = 4});
    const SeededBuilding villas = seedBuilding(db, {.ownerId = khalid, .name = QStringLiteral("فلل النخيل"), .units = 3});
    const QString salem = seedTenant(db, {.fullNameAr = QStringLiteral("سالم القحطاني")});
    const QString noura = seedTenant(db, {.fullNameAr = QStringLiteral("نورة الحربي")});
    // Amounts are in minor units. The two receipts on this contract come to 1500000 + 5150000 =
    // 6650000; the third receipt, 800000 on the other villa's contract, is voided.
    const QString c1 = seedContract(db, {.contractNo = QStringLiteral("C-2026-0001"), .rentMinor = 6000000, .tenantIds = {salem},
                                         .unitIds = {villas.unitIds[0]}});
    const QString c2 = seedContract(db, {.contractNo = QStringLiteral("C-2026-0002"), .rentMinor = 4800000, .tenantIds = {noura},
                                         .unitIds = {villas.unitIds[1]}});
    seedContract(db, {.contractNo = QStringLiteral("C-2026-0003"), .tenantIds = {noura}, .unitIds = {tower.unitIds[0]}});
    seedInstallment(db, {.contractId = c2, .seqNo = 1, .dueDate = QStringLiteral("2026-06-01"), .baseMinor = 1200000});
    seedPayment(db, {.contractId = c1, .tenantId = salem, .receiptNo = QStringLiteral("RCP-2026-000001"), .paidOn = QStringLiteral("2026-01-05"),
                     .amountMinor = 1500000});
    seedPayment(db, {.contractId = c1, .tenantId = salem, .receiptNo = QStringLiteral("RCP-2026-000004"), .paidOn = QStringLiteral("2026-04-05"),
                     .amountMinor = 5150000});
    seedPayment(db, {.contractId = c2, .tenantId = noura, .receiptNo = QStringLiteral("RCP-2026-000007"), .paidOn = QStringLiteral("2026-05-02"),
                     .amountMinor = 800000, .voided = true});
    // One expense hangs on the whole property and the other on a single unit, so both ways of
    // booking are present. That unit is the third villa, which has no contract here.
    seedExpense(db, {.propertyId = villas.propertyId, .expenseDate = QStringLiteral("2026-02-10"), .amountMinor = 12455000, .vatMinor = 18000});
    seedExpense(db, {.nodeId = villas.unitIds[2], .expenseDate = QStringLiteral("2026-07-21"), .amountMinor = 45000});
    return khalid;
}

// Builds by hand the match for a detail address: the id "abc" gives "/owners/abc". There is no
// query, so location and path are the same.
RouteMatch ownerRoute(const QString& id) {
    RouteMatch m;
    m.kind = RouteMatch::Kind::Detail;
    m.path = QStringLiteral("/owners/") + id;
    m.location = m.path;
    m.id = id;
    return m;
}

// Holds the route the page was built with: a PageContext only refers to it.
struct OwnerShot final : QWidget {
    // The route is set in the initialiser list, so it is complete before the page is given a
    // reference to the member.
    OwnerShot(AppScope& app, const QString& id, int tab) : match(ownerRoute(id)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new OwnerDetailScreen(PageContext{match, app});
        layout->addWidget(page);
        tabToShow = tab;
    }
    RouteMatch match;
    OwnerDetailScreen* page;
    // Kept for the condition in ownerPage(), which can switch tabs only after the owner has
    // loaded.
    int tabToShow;
};

// Seeds the database, then settles the page on the given tab. The condition does part of the work:
// besides checking, it selects the tab once that is possible.
QWidget* ownerPage(ShotContext& c, int tab) {
    const QString id = seedOwners(c.app().database());
    auto* shot = new OwnerShot(c.app(), id, tab);
    return settled(shot, {1280, 800}, [shot] {
        // Until the owner is there the condition stops here, so the tabs are not touched too
        // early.
        if (!shot->page->hasOwner()) return false;
        // The comparison keeps a repeated check from selecting the same tab again.
        if (shot->page->tabs()->selected() != shot->tabToShow) shot->page->selectTab(shot->tabToShow);
        // The payments tab's titles are awaited whichever tab is shown. The statement tab has a
        // further wait, and its pointer is tested first because it can still be null; the overview
        // is ready without it.
        if (shot->page->paymentsTab()->titles().isEmpty()) return false;
        return shot->tabToShow != OwnerDetailScreen::Statement ||
               (shot->page->statementTab() && !shot->page->statementTab()->isLoading());
    });
}


}  // namespace

DV_SCREENSHOT("owners.list", [](ShotContext& c) {
    seedOwners(c.app().database());
    RouteMatch m;
    m.kind = RouteMatch::Kind::Section;
    m.path = m.location = QStringLiteral("/owners");
    auto* screen = new OwnersScreen(PageContext{m, c.app()});
    // The rows, the count line and the summary come from queries of their own.
    return settled(screen, {1280, 800}, [screen] {
        // A dash in the first card's figure counts as not filled in yet, just as an empty count
        // line does.
        return screen->table()->showing() == DvLiveTable::Showing::Rows && !screen->countLine()->text().isEmpty() &&
               screen->cards()->card(0)->figure()->text() != QStringLiteral("—");
    });
});

DV_SCREENSHOT("owners.detail_overview", [](ShotContext& c) { return ownerPage(c, OwnerDetailScreen::Overview); });
DV_SCREENSHOT("owners.detail_statement", [](ShotContext& c) { return ownerPage(c, OwnerDetailScreen::Statement); });
// Goes through the whole page so that the same waits apply, and then takes just the statement tab
// from it.
DV_SCREENSHOT("owners.statement_tab", [](ShotContext& c) { return partOf<OwnerStatementTab>(ownerPage(c, OwnerDetailScreen::Statement)); });

DV_SCREENSHOT("owners.edit_dialog", [](ShotContext& c) {
    // The dialog is handed its values in this object, so there is nothing to load and the
    // condition below can be plainly true.
    Owner o{.id = QStringLiteral("shot"), .name = QStringLiteral("خالد بن سعد الدوسري"), .nationalId = QStringLiteral("1023456789"),
            .phone = QStringLiteral("0551112233"), .email = QStringLiteral("khalid@example.com")};
    auto* dialog = new OwnerEditDialog(c.app().get<OwnersRepository>(), c.app().snackBars(), o);
    return settled(inPage(dialog), {720, 640}, [] { return true; });
}, QSize{720, 640});

// The notice after the statement's PDF is written: its path, "Open" and "Send via WhatsApp".
DV_SCREENSHOT("owners.statement_exported", [](ShotContext& c) {
    // Settling on the statement tab comes first: the export below uses statementTab() without a
    // null test, and the condition in ownerPage() has made sure of it by then.
    QWidget* shot = ownerPage(c, OwnerDetailScreen::Statement);
    // The host is attached before the export, so that the notice has this widget to appear on.
    c.app().snackBarHost().attach(shot);
    // ownerPage() returns its OwnerShot as a plain QWidget. The cast holds only as long as it
    // returns that very widget and not a wrapper around it.
    static_cast<OwnerShot*>(shot)->page->statementTab()->exportPdf();
    waitUntil([&c] { return c.app().snackBarHost().current() != nullptr; }, "export notice");
    return shot;
});
