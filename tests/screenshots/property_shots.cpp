/*
 * Pictures a building's statement as it opens and after an export. Both shots seed the same rent
 * and expenses, open the statement dialog for the seeded building and wait until it has stopped
 * loading. The second then exports and waits for the notice inside the dialog.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_settle.h"

#include "app/scope/app_scope.h"
#include "features/properties/data/property_insights_repository.h"
#include "features/properties/presentation/property_statement.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/inline_snack_bars.h"

using namespace dv;
using namespace dv::shots;

namespace {

// A building's year: rent from two tenants and the usual expenses, carried
// over from last year's balance. Gives the property's id.
QString seedBuildingYear(AppDatabase& db) {
    using namespace dv::test;
    const auto p = addPropertyWithUnits(db, {.name = QStringLiteral("برج الريان"), .code = QStringLiteral("P-0007"), .units = 2});
    const QString salem = seedTenant(db, {.fullNameAr = QStringLiteral("سالم بن عبدالله القحطاني")});
    const QString noura = seedTenant(db, {.fullNameAr = QStringLiteral("نورة الحربي")});
    // Starts in 2025, so that the payment of 2025-09-01 falls within the lease.
    const QString c1 = seedContract(db, {.contractNo = QStringLiteral("C-2026-0001"), .startDate = QStringLiteral("2025-06-01"),
                                         .tenantIds = {salem}, .unitIds = {p.unitIds[0]}});
    const QString c2 = seedContract(db, {.contractNo = QStringLiteral("C-2026-0002"), .tenantIds = {noura}, .unitIds = {p.unitIds[1]}});
    seedPayment(db, {.contractId = c1, .tenantId = salem, .receiptNo = QStringLiteral("RCP-2025-000031"),
                     .paidOn = QStringLiteral("2025-09-01"), .amountMinor = 2250000});
    // The two rows of 2025 make the balance carried over: 22,500.00 received less 11,250.00 spent
    // leaves 11,250.00.
    seedExpense(db, {.propertyId = p.propertyId, .expenseDate = QStringLiteral("2025-10-12"), .amountMinor = 1125000});
    // Tenant and contract point to the local ids above, which outlive the loop. The rent adds up
    // to 3 * 11,250.00 + 2 * 8,000.00 = 49,750.00.
    const struct {
        const char* date;
        QString receipt;
        const QString* tenant;
        const QString* contract;
        std::int64_t amount;
    } payments[] = {
        {"2026-01-03", QStringLiteral("RCP-2026-000001"), &salem, &c1, 1125000},
        {"2026-01-15", QStringLiteral("RCP-2026-000004"), &noura, &c2, 800000},
        {"2026-04-02", QStringLiteral("RCP-2026-000019"), &salem, &c1, 1125000},
        {"2026-04-15", QStringLiteral("RCP-2026-000022"), &noura, &c2, 800000},
        {"2026-07-01", QStringLiteral("RCP-2026-000040"), &salem, &c1, 1125000},
    };
    for (const auto& x : payments)
        seedPayment(db, {.contractId = *x.contract, .tenantId = *x.tenant, .receiptNo = x.receipt,
                         .paidOn = QString::fromLatin1(x.date), .amountMinor = x.amount});
    // These add up to 32,290.50 (184050 is 1,840.50), so the year closes at 11,250.00 + 49,750.00
    // - 32,290.50 = 28,709.50. The repair in May takes the balance from 44,409.50 down to
    // 18,409.50; changing an amount or a date moves the balances after it.
    const struct {
        const char* date;
        QString description;
        std::int64_t amount;
    } expenses[] = {
        {"2026-01-15", QStringLiteral("صيانة المصعد الدورية"), 350000},
        {"2026-02-20", QStringLiteral("فاتورة الكهرباء للمرافق العامة"), 184050},
        {"2026-05-09", QStringLiteral("إصلاح تسريب في خزان المياه العلوي"), 2600000},
        {"2026-08-30", QStringLiteral("تنظيف الواجهات"), 95000},
    };
    for (const auto& x : expenses)
        seedExpense(db, {.propertyId = p.propertyId, .expenseDate = QString::fromLatin1(x.date), .amountMinor = x.amount,
                         .description = x.description});
    return p.propertyId;
}

}  // namespace

DV_SCREENSHOT("properties.statement", [](ShotContext& c) {
    AppScope& app = c.app();
    const QString id = seedBuildingYear(app.database());
    // Name and code are passed by hand beside the id, so they have to be kept equal to those in
    // seedBuildingYear.
    auto* dialog = new StatementDialog(
        propertyStatementConfig(app.get<PropertyInsightsRepository>(), id, QStringLiteral("برج الريان"), QStringLiteral("P-0007")),
        {app.folders(), app.clock(), app.opener()});
    return settled(inPage(dialog, true), {960, 680}, [dialog] { return !dialog->isLoading(); });
}, QSize{960, 680});

// An export while the dialog is open: where the file went shows inside it, above its buttons.
DV_SCREENSHOT("properties.statement_exported", [](ShotContext& c) {
    AppScope& app = c.app();
    const QString id = seedBuildingYear(app.database());
    auto* dialog = new StatementDialog(
        propertyStatementConfig(app.get<PropertyInsightsRepository>(), id, QStringLiteral("برج الريان"), QStringLiteral("P-0007")),
        {app.folders(), app.clock(), app.opener()});
    // The export needs a loaded statement, so the page is settled once before exportAs and a
    // second time for the notice.
    QWidget* page = settled(inPage(dialog, true), {960, 680}, [dialog] { return !dialog->isLoading(); });
    dialog->exportAs(QStringLiteral("xlsx"));
    // There may be no notice yet, so current() is tested before its visibility is asked for.
    return settled(page, {960, 680}, [dialog] { return dialog->notices().current() && dialog->notices().current()->isVisible(); });
}, QSize{960, 680});
