// Midnight while the application stays open: the pages already shown move to
// the new day through the run's date source, without being opened again.
#include "app/router/app_router.h"
#include "support/test_env.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "core/domain/money.h"
#include "core/formatting/money_text.h"
#include "features/contracts/application/expired_derivation.h"
#include "features/contracts/presentation/contract_detail_screen.h"
#include "features/contracts/presentation/parts/contract_tab_cards.h"
#include "features/dashboard/application/dashboard_figures.h"
#include "features/dashboard/presentation/dashboard_screen.h"
#include "features/dashboard/presentation/kpi_card.h"
#include "features/maintenance/application/maintenance_list_controller.h"
#include "features/maintenance/presentation/maintenance_screen.h"
#include "features/maintenance/presentation/tickets_board.h"
#include "features/payments/data/payment_read_models.h"
#include "features/payments/presentation/parts/payment_summary_cards.h"
#include "features/payments/presentation/parts/payments_tables.h"
#include "features/payments/presentation/payments_screen.h"
#include "features/properties/presentation/property_detail_screen.h"
#include "features/tenants/presentation/tenant_summary_cards.h"
#include "features/tenants/presentation/tenants_screen.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/dv_pill.h"
#include "ui/table/live_table_model.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Pages are opened in separate sections and stay alive in their own branches, so a test can hold
// several at once and watch them all react to one clock change.
class DateChangeFlow : public ::testing::Test {
protected:
    DateChangeFlow() { f.presentOrganization(); }

    // Goes to the location, then polls the section's branch until its current widget is a Page. A
    // widget of another type fails the cast and keeps the wait going. At the time limit the result
    // is null, so the caller has to check it. root must already hold a view that shows the shell,
    // because neither is tested for null here.
    template <typename Page>
    Page* open(Section section, const QString& location) {
        f.scope->router().go(location);
        Page* page = nullptr;
        (void)QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(section));
            return (page = branch ? dynamic_cast<Page*>(branch->currentWidget()) : nullptr) != nullptr;
        }, test::kAwaitLimitMs);
        return page;
    }
    // Reads the stored status and not a label, so the expiry job's write is checked apart from the
    // pages. The contract has to exist: at(0, 0) takes the first row without looking whether there
    // is one.
    QString status(const QString& contractId) {
        return test::awaitResult(f.scope->database().run<QString>([contractId](DbSession& s) -> Result<QString> {
                   return std::get<QString>(s.select(QStringLiteral("SELECT status FROM contracts WHERE id = ?1"), {contractId}).at(0, 0));
               })).value();
    }

    // The fixture's shell runs no services of its own: the expiry job is the
    // run's one (ExpiredDerivation over the scope's contracts).
    ShellHooks expiryHooks() {
        ShellHooks hooks;
        // The repository is fetched through a callback because expiryHooks() runs while f is still
        // being constructed: f.scope can be used when the job asks for it, but not yet here.
        hooks.expiryJob = expiredDerivationProvider(
            std::make_shared<ExpiredDerivation>([this]() -> ContractsRepository& { return f.scope->contracts(); }));
        return hooks;
    }

    // Declared ahead of root so that it is destroyed after it: the view is built over f's scope
    // and must go first.
    test::AppFixture f{expiryHooks(), false, true};
    std::unique_ptr<RootView> root;
};

// On 14 December a lease ends and an installment of 1,000.00 falls due; a
// ticket is scheduled for the day. Just after midnight the unit is vacant, the
// installment is overdue in every arrears figure, the ticket's date is late
// and the expiry job has marked the lease expired.
TEST_F(DateChangeFlow, ShownPagesMoveToTheNextDayAtMidnight) {
    AppDatabase& db = f.scope->database();
    // With a single unit let to a single tenant the occupancy has two possible readings, 1 of 1
    // (100%) or 0 of 1 (0%), so the end of this one lease is enough to flip it.
    const auto site = test::writeContractPremises(db, QStringLiteral("dd"), 1, 1);
    test::writeContractRow(db, {.id = QStringLiteral("ending"), .contractNo = QStringLiteral("C-2026-0101"),
                                .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2026-12-14"),
                                .nodeIds = {site.nodeIds[0]}, .tenantIds = {site.tenantIds[0]}});
    // baseMinor counts hundredths: 100000 is the 1,000.00 that the figures show once the
    // installment is overdue.
    test::writeInstallmentRow(db, {.id = QStringLiteral("due"), .contractId = QStringLiteral("ending"),
                                   .periodStart = QStringLiteral("2026-12-14"), .periodEnd = QStringLiteral("2026-12-14"),
                                   .baseMinor = 100000});
    const QString ticket = test::addTicket(db, {.propertyId = site.propertyId});
    test::runSql(db, {QStringLiteral("UPDATE maintenance_tickets SET scheduled_on = '2026-12-14' WHERE id = '%1'").arg(ticket)});
    root = test::showRootView(*f.scope);

    // A QPointer turns null when its widget is destroyed, which lets the last check prove that
    // these same page objects lived through the change. The dashboard is opened last, so the other
    // five pages sit in background sections when midnight comes.
    QPointer property = open<PropertyDetailScreen>(Section::Properties, QStringLiteral("/properties/") + site.propertyId);
    QPointer tenants = open<TenantsScreen>(Section::Tenants, QStringLiteral("/tenants"));
    QPointer payments = open<PaymentsScreen>(Section::Payments, QStringLiteral("/payments"));
    QPointer contract = open<ContractDetailScreen>(Section::Contracts, QStringLiteral("/contracts/ending"));
    QPointer maintenance = open<MaintenanceScreen>(Section::Maintenance, QStringLiteral("/maintenance"));
    QPointer dashboard = open<DashboardScreen>(Section::Dashboard, QStringLiteral("/dashboard"));
    ASSERT_TRUE(property && tenants && payments && contract && maintenance && dashboard);
    maintenance->controller()->setView(MaintenanceView::board);

    // Day D: let, due today (not overdue), scheduled today (not late).
    const auto propertyOverdue = [&] {
        // The overdue amount is the second of the card's three figures. Until all three are there
        // the text is empty, which equals neither expected amount, so the waits go on.
        auto* card = property->findChild<QWidget*>(QStringLiteral("financialsCard"));
        const auto figures = card ? card->findChildren<FigureCard*>() : QList<FigureCard*>{};
        return figures.size() == 3 ? figures[1]->figure()->text() : QString();
    };
    // No value unless the table has exactly one row. An empty optional does not equal 0, so a
    // table that is still loading is not taken for an installment that is zero days late.
    const auto worklistDaysLate = [&]() -> std::optional<std::int64_t> {
        auto* model = payments->worklistTable()->model();
        if (model->rowCount() != 1) return std::nullopt;
        return model->row(0).daysLate;
    };
    // The tone is read from the lone card of the first lane. Any other number of cards gives an
    // empty text, which matches no tone.
    const auto ticketTone = [&] {
        TicketLane* lane = maintenance->board()->lane(0);
        return lane->cardCount() == 1 ? lane->card(0)->scheduledLabel()->property("dvTone").toString() : QString();
    };
    const QString nothing = formatMoney(Money(0)), owed = formatMoney(Money(100000));
    // Every page has to show day D before the clock moves. A page still loading at that point
    // could make its first read on the new day and pass without ever having moved.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return property->occupancyPill()->label() == QStringLiteral("1 من 1 مؤجَّر") && propertyOverdue() == nothing &&
               tenants->cards()->card(3)->figure()->text() == nothing && payments->cards()->card(1)->figure()->text() == nothing &&
               worklistDaysLate() == 0 &&
               contract->installmentsCard()->pillTexts() == QStringList{QStringLiteral("قادم")} &&
               ticketTone() == QStringLiteral("subtle") && dashboard->figures().value().has_value();
    }, test::kAwaitLimitMs));
    EXPECT_EQ(contract->expiryLabel()->text(), QStringLiteral("ينتهي اليوم"));
    EXPECT_EQ(dashboard->card(1)->valueLabel()->text(), QStringLiteral("0.00"));
    EXPECT_EQ(dashboard->card(2)->valueLabel()->text(), QStringLiteral("100%"));
    EXPECT_EQ(status(QStringLiteral("ending")), QStringLiteral("active"));

    // Five seconds past midnight is enough to change the date. Nothing navigates after this line,
    // so whatever changes on the pages comes from the date change.
    f.moveClockTo(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 5)));

    // From here most expectations have a wait of their own, so a failure points at the page that
    // stayed behind, where one joint condition would not.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(QStringLiteral("ending")) == QStringLiteral("expired"); }, test::kAwaitLimitMs))
        << "the expiry job ran on the new day";
    EXPECT_TRUE(QTest::qWaitFor([&] { return property->occupancyPill()->label() == QStringLiteral("0 من 1 مؤجَّر"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return propertyOverdue() == owed; }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tenants->cards()->card(3)->figure()->text() == owed; }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return payments->cards()->card(1)->figure()->text() == owed; }, test::kAwaitLimitMs));
    // 15 December less the due day, 14 December, is one day late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return worklistDaysLate() == 1; }, test::kAwaitLimitMs));
    // The contract page has to follow two changes: the installment turns from upcoming to late
    // with the date, while the lease turns to expired once the job has written the new status.
    EXPECT_TRUE(QTest::qWaitFor([&] { return contract->installmentsCard()->pillTexts() == QStringList{QStringLiteral("متأخر")}; }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return contract->statusPill()->label() == QStringLiteral("منتهي"); }, test::kAwaitLimitMs));
    EXPECT_FALSE(contract->expiryLabel()->isVisible());
    EXPECT_EQ(ticketTone(), QStringLiteral("danger"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dashboard->card(1)->valueLabel()->text() == QStringLiteral("1,000.00"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return dashboard->card(2)->valueLabel()->text() == QStringLiteral("0%"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(property && tenants && payments && contract && maintenance && dashboard) << "no page was made again";
}

}  // namespace
