// Reports are computed on demand, and the section is kept while others are
// shown: each return to it runs the report again with its choices, and a
// preset's period ends on the day of the return. Through the run's frame.
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "features/payments/data/payments_repository.h"
#include "features/reports/application/report_presets.h"
#include "features/reports/presentation/report_rail.h"
#include "features/reports/presentation/reports_screen.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "ui/components/dv_dual_date_picker.h"
#include "support/test_env.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// What one report shows at each step, read from one cell.
struct RevisitCase {
    const char* name;
    ReportKind kind;
    std::optional<ReportPreset> preset;  // pressed before the first visit ends; none: the screen's own (this year)
    int row;                             // from the end when negative: -1 the totals row
    int column;
    QString first, afterReceipt, afterMidnight;
    QDate fromAfterMidnight;
};

void PrintTo(const RevisitCase& c, std::ostream* os) { *os << c.name; }

// A lease with 3,000.00 due on 1 December and 1,000.00 due on 14 December,
// both unpaid, 1,500.00 received on 2 December, and 2,000.00 falling due on
// 15 December; the run's clock at 10:00 on 14 December.
class ReportsRevisit : public ::testing::TestWithParam<RevisitCase> {
protected:
    ReportsRevisit() {
        f.presentOrganization();
        AppDatabase& db = f.scope->database();
        const auto premises = test::writeContractPremises(db, QStringLiteral("rv"), 1, 1);
        test::writeContractRow(db, {.id = QStringLiteral("lease"), .contractNo = QStringLiteral("C-2026-0007"),
                                    .startDate = QStringLiteral("2026-01-01"), .endDate = QStringLiteral("2026-12-31"),
                                    .nodeIds = {premises.nodeIds[0]}, .tenantIds = {premises.tenantIds[0]}});
        const struct {
            const char* id;
            const char* due;
            std::int64_t minor;
        } dues[] = {{"i1", "2026-12-01", 300000}, {"i2", "2026-12-14", 100000}, {"i3", "2026-12-15", 200000}};
        int seq = 0;
        for (const auto& d : dues)
            test::writeInstallmentRow(db, {.id = QString::fromLatin1(d.id), .contractId = QStringLiteral("lease"), .seqNo = ++seq,
                                           .periodStart = QString::fromLatin1(d.due), .periodEnd = QString::fromLatin1(d.due),
                                           .baseMinor = d.minor});
        test::writeContractPayment(db, QStringLiteral("early"), QStringLiteral("lease"), premises.tenantIds[0], 150000);
        test::runSql(db, {QStringLiteral("UPDATE payments SET paid_on = '2026-12-02'")});
        root = test::showRootView(*f.scope);
    }

    ReportsScreen* go(const QString& location) {
        f.scope->router().go(location);
        if (location != QStringLiteral("/reports")) return nullptr;
        ReportsScreen* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(Section::Reports));
            page = branch ? dynamic_cast<ReportsScreen*>(branch->currentWidget()) : nullptr;
            return page && page->isVisible();
        }, test::kAwaitLimitMs));
        return page;
    }
    QString cell(ReportsScreen* page, int row, int column) {
        if (!QTest::qWaitFor([page] { return !page->isLoading(); }, test::kAwaitLimitMs)) return QStringLiteral("(still loading)");
        QAbstractItemModel* model = page->table()->model();
        if (!page->table()->isVisible()) return QStringLiteral("(no table)");
        return model->index(row < 0 ? model->rowCount() + row : row, column).data().toString();
    }
    void receive(std::int64_t minor, QDate on) {
        ASSERT_TRUE(test::awaitResult(f.scope->payments().recordPayment(Money(minor), QStringLiteral("lease"), QStringLiteral("cash"), on,
                                                                        std::nullopt))
                        .isOk());
    }

    test::AppFixture f{{}, false, true};
    std::unique_ptr<RootView> root;
};

TEST_P(ReportsRevisit, AReturnRunsTheReportAgainOnTheDayItIsShown) {
    const RevisitCase& c = GetParam();
    ReportsScreen* page = go(QStringLiteral("/reports"));
    ASSERT_NE(page, nullptr);
    page->rail()->entry(c.kind)->click();
    if (c.preset) page->applyPreset(*c.preset);
    EXPECT_EQ(cell(page, c.row, c.column), c.first);

    // 3,000.00 received on the payments page pays the December 1 installment.
    go(QStringLiteral("/payments"));
    receive(300000, QDate(2026, 12, 14));
    ASSERT_EQ(go(QStringLiteral("/reports")), page) << "the section was kept";
    EXPECT_EQ(cell(page, c.row, c.column), c.afterReceipt);

    // Past midnight, 500.00 more; the period a preset set now ends on the 15th.
    go(QStringLiteral("/dashboard"));
    f.moveClockTo(QDateTime(QDate(2026, 12, 15), QTime(0, 0, 5)));
    receive(50000, QDate(2026, 12, 15));
    ASSERT_EQ(go(QStringLiteral("/reports")), page);
    EXPECT_EQ(page->kind(), c.kind);
    EXPECT_EQ(page->to(), QDate(2026, 12, 15));
    EXPECT_EQ(page->toField()->value(), QDate(2026, 12, 15));
    EXPECT_EQ(page->from(), c.fromAfterMidnight);
    EXPECT_EQ(cell(page, c.row, c.column), c.afterMidnight);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ReportsRevisit,
    ::testing::Values(
        // Received this month: the receipt, then the one after midnight, which a period kept at the 14th would miss.
        RevisitCase{"IncomeThisMonth", ReportKind::Income, ReportPreset::ThisMonth, -1, 5, QStringLiteral("1,500.00"),
                    QStringLiteral("4,500.00"), QStringLiteral("5,000.00"), QDate(2026, 12, 1)},
        // The tenant's overdue dues, counted from the day after they fall due: the 1st's 3,000.00, none once
        // it is paid, then what is left of the 14th's.
        RevisitCase{"TenantsAsOfToday", ReportKind::Tenants, std::nullopt, 0, 4, QStringLiteral("3,000.00"), QStringLiteral("0.00"),
                    QStringLiteral("500.00"), QDate(2026, 1, 1)},
        // Due and overdue: the remaining total; after midnight the 14th's installment is a day late.
        RevisitCase{"OverdueRemaining", ReportKind::Overdue, ReportPreset::Last12Months, -1, 5, QStringLiteral("4,000.00"),
                    QStringLiteral("1,000.00"), QStringLiteral("2,500.00"), QDate(2025, 12, 15)}),
    [](const ::testing::TestParamInfo<RevisitCase>& info) { return std::string(info.param.name); });

// A period typed in stays as it was; the report still runs again on return.
TEST_F(ReportsRevisit, APeriodSetByHandStaysAndStillRunsAgain) {
    ReportsScreen* page = go(QStringLiteral("/reports"));
    ASSERT_NE(page, nullptr);
    page->setPeriod(QDate(2026, 12, 1), QDate(2026, 12, 14));
    EXPECT_EQ(cell(page, -1, 5), QStringLiteral("1,500.00"));
    EXPECT_FALSE(page->preset().has_value());

    go(QStringLiteral("/payments"));
    f.moveClockTo(QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    receive(300000, QDate(2026, 12, 14));
    ASSERT_EQ(go(QStringLiteral("/reports")), page);
    EXPECT_EQ(page->from(), QDate(2026, 12, 1));
    EXPECT_EQ(page->to(), QDate(2026, 12, 14));
    EXPECT_EQ(cell(page, -1, 5), QStringLiteral("4,500.00"));

    // The overdue report of that as-of date: the 14th's installment is due that day, not late.
    page->rail()->entry(ReportKind::Overdue)->click();
    EXPECT_EQ(cell(page, 0, 6), QString());
}

}  // namespace
