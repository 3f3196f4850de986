#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_part.h"
#include "shot_settle.h"

#include "app/scope/app_scope.h"
#include "features/dashboard/application/cash_flow_chart_style.h"
#include "features/dashboard/application/dashboard_figures.h"
#include "features/dashboard/presentation/cash_flow_card.h"
#include "features/dashboard/presentation/dashboard_lists.h"
#include "features/dashboard/presentation/dashboard_map_card.h"
#include "features/dashboard/presentation/dashboard_screen.h"
#include "features/dashboard/presentation/kpi_card.h"
#include "features/seam/route_match.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/payment_fixtures.h"

#include <QVBoxLayout>

using namespace dv;
using namespace dv::shots;

namespace {

// Two buildings (one located), four leases, a year of rent with a few months
// short, expenses, and installments overdue by days to months, owed by two
// tenants of one first name.
void seedOffice(AppDatabase& db) {
    using namespace dv::test;
    const ContractPremises tower = writeContractPremises(db, QStringLiteral("t"), 6, 4);
    const ContractPremises villas = writeContractPremises(db, QStringLiteral("v"), 2, 1);
    runSql(db, {QStringLiteral("UPDATE properties SET gps_lat = 24.7136, gps_lng = 46.6753 WHERE id = 't-prop'"),
                QStringLiteral("UPDATE properties SET name = 'فلل الياسمين' WHERE id = 'v-prop'"),
                // A long building's name gives way before its units' kinds and numbers ("شقة 12").
                QStringLiteral("UPDATE properties SET name = 'عمارة الياسمين السكنية الكبرى' WHERE id = 't-prop'"),
                QStringLiteral("UPDATE property_nodes SET name = replace(name, 'وحدة ', 'شقة 1') WHERE property_id = 't-prop'"),
                // A long unit name: the overdue line cuts it and goes on with its figures.
                QStringLiteral("UPDATE property_nodes SET name = 'الشقة الفندقية الكبرى في الدور الثالث عشر — الجناح الشرقي' "
                               "WHERE id = 't-node-3'")});
    const char* ends[] = {"2027-01-05", "2027-02-20", "2027-08-31", "2026-12-31"};
    for (int i = 0; i < 4; ++i)
        writeContractRow(db, {.id = QStringLiteral("c%1").arg(i), .contractNo = QStringLiteral("C-2026-000%1").arg(i + 1),
                              .startDate = QStringLiteral("2026-01-01"), .endDate = QString::fromLatin1(ends[i]),
                              .nodeIds = {tower.nodeIds[i]}, .tenantIds = {tower.tenantIds[i]}});
    QStringList sql;
    for (int m = 1; m <= 12; ++m) {
        const QString month = QStringLiteral("2026-%1").arg(m, 2, 10, QLatin1Char('0'));
        for (int c = 0; c < 4; ++c) {
            const QString i = QStringLiteral("i%1-%2").arg(c).arg(m);
            const bool unpaid = m >= 10 && c >= 2;
            writeInstallmentRow(db, {.id = i, .contractId = QStringLiteral("c%1").arg(c), .seqNo = m,
                                     .periodStart = month + QStringLiteral("-01"), .periodEnd = month + QStringLiteral("-28"),
                                     .baseMinor = 300000 + 50000 * c, .paidMinor = unpaid ? (c == 2 ? 100000 : 0) : 300000 + 50000 * c});
            if (unpaid || m == 12) continue;
            const QString p = QStringLiteral("p%1-%2").arg(c).arg(m);
            writeContractPayment(db, p, QStringLiteral("c%1").arg(c), tower.tenantIds[c], 300000 + 50000 * c);
            sql << QStringLiteral("UPDATE payments SET paid_on = '%1-0%2' WHERE id = '%3'").arg(month).arg(c + 2).arg(p);
        }
        addExpenseRow(db, {.id = QStringLiteral("e%1").arg(m), .expenseDate = month + QStringLiteral("-15"),
                           .amountMinor = 150000 + 40000 * (m % 4), .scope = QStringLiteral("property"),
                           .propertyId = tower.propertyId});
    }
    // Two overdue tenants of one first name, told apart only by their names' ends.
    sql << QStringLiteral("UPDATE tenants SET full_name_ar = 'عبدالرحمن بن محمد بن سعد آل مشبب العتيبي' WHERE id = '%1'").arg(tower.tenantIds[2])
        << QStringLiteral("UPDATE tenants SET full_name_ar = 'عبدالرحمن بن محمد بن سعد آل مشبب الشهري' WHERE id = '%1'").arg(tower.tenantIds[3]);
    runSql(db, sql);
    (void)villas;
}

struct DashboardShot final : QWidget {
    DashboardShot(AppScope& app) {
        match.kind = RouteMatch::Kind::Section;
        match.path = match.location = QStringLiteral("/dashboard");
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new DashboardScreen(PageContext{match, app});
        layout->addWidget(page);
    }
    RouteMatch match;
    DashboardScreen* page;
};

QWidget* dashboard(ShotContext& c, const char* style, bool data) {
    if (data) seedOffice(c.app().database());
    c.app().get<CashFlowChartStyle>().set(QString::fromLatin1(style));
    auto* shot = new DashboardShot(c.app());
    return settled(shot, {1280, 900}, [shot] { return shot->page->figures().value().has_value(); });
}

}  // namespace

DV_SCREENSHOT("dashboard.bars", [](ShotContext& c) { return dashboard(c, "bars", true); }, QSize{1280, 900});
DV_SCREENSHOT("dashboard.net", [](ShotContext& c) { return dashboard(c, "net", true); }, QSize{1280, 900});
DV_SCREENSHOT("dashboard.cumulative", [](ShotContext& c) { return dashboard(c, "cumulative", true); }, QSize{1280, 900});
DV_SCREENSHOT("dashboard.empty", [](ShotContext& c) { return dashboard(c, "bars", false); }, QSize{1280, 900});
DV_SCREENSHOT("dashboard.cash_flow_card", [](ShotContext& c) { return partOf<CashFlowCard>(dashboard(c, "bars", true)); });
DV_SCREENSHOT("dashboard.expiring_card", [](ShotContext& c) { return partOf<ExpiringCard>(dashboard(c, "bars", true)); });
DV_SCREENSHOT("dashboard.overdue_card", [](ShotContext& c) { return partOf<OverdueCard>(dashboard(c, "bars", true)); });
DV_SCREENSHOT("dashboard.kpi_card", [](ShotContext& c) { return partOf<KpiCard>(dashboard(c, "bars", true)); });
DV_SCREENSHOT("dashboard.map_card", [](ShotContext& c) { return partOf<DashboardMapCard>(dashboard(c, "bars", true)); });
// The page in the room the window leaves it, so the check sees it in both window sizes.
DV_SCREENSHOT("dashboard.in_window", [](ShotContext& c) { return dashboard(c, "bars", true); }, QSize{1280, 800});
// The overdue card as narrow as the smallest window makes it: a long unit name
// gives way and the due date follows its "…" with no gap.
DV_SCREENSHOT("dashboard.overdue_card_narrow", [](ShotContext& c) {
    QWidget* page = dashboard(c, "bars", true);
    auto* card = page->findChild<OverdueCard*>();
    card->setMaximumWidth(470);
    return partOf(page, card);
}, QSize{600, 500});
