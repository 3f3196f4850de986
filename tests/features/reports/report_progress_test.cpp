// A report run with a progress: it tells how far it has come, and a cancelled
// one stops inside its statement and leaves the connection as it was.
#include "features/reports/data/report_progress.h"
#include "features/reports/data/reports_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"
#include "support/fixtures/fixture_builder.h"
#include "support/fixtures/payment_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dv {
namespace {

// 1,501 payments of one contract spread over 2026, in the income report's order by day.
struct ReportProgressTest : ::testing::Test {
    test::FixtureBuilder fx;
    ReportsRepository reports{fx.db()};

    void SetUp() override {
        const test::ContractPremises p = test::writeContractPremises(fx.db(), QStringLiteral("a"), 1, 1);
        test::writeContractRow(fx.db(), {.id = QStringLiteral("ca"), .contractNo = QStringLiteral("C-2026-0001"),
                                         .nodeIds = {p.nodeIds[0]}, .tenantIds = {p.tenantIds[0]}});
        test::writeContractPayment(fx.db(), QStringLiteral("seed"), QStringLiteral("ca"), p.tenantIds[0], 1000);
        test::runSql(fx.db(), {QStringLiteral("UPDATE payments SET paid_on = '2026-01-01'"),
                               QStringLiteral(
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
                                   "INSERT INTO payments (id, created_at, updated_at, receipt_no, contract_id, tenant_id, "
                                   "paid_on, amount_minor, method) "
                                   "SELECT 'bulk-' || i, s.created_at, s.updated_at, 'RCP-B-' || i, s.contract_id, s.tenant_id, "
                                   "date('2026-01-01', '+' || (i * 364 / 1500) || ' days'), 1000, 'cash' "
                                   "FROM n, payments s WHERE s.id = 'seed'")});
    }
    Result<ReportData> income(std::shared_ptr<ReportProgress> progress = nullptr) {
        return test::awaitResult(reports.fetch(ReportKind::Income, QDate(2026, 1, 1), QDate(2026, 12, 31), {}, progress));
    }
};

TEST_F(ReportProgressTest, ARunTellsItsRowsAndHowFarThroughThePeriod) {
    auto progress = std::make_shared<ReportProgress>();
    const Result<ReportData> r = income(progress);
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r.value().rows.size(), 1501u);
    // Told every 256 rows: the last at 1,280, on a day near the end of the year.
    EXPECT_EQ(progress->rows(), 1280);
    EXPECT_GT(progress->perMille(), 750);
    EXPECT_LE(progress->perMille(), 1000);
    // The rows told were handed over, each once and in the result's order.
    const ReportTable handed = progress->takeRows();
    ASSERT_EQ(handed.size(), 1280u);
    EXPECT_TRUE(std::equal(handed.begin(), handed.end(), r.value().rows.begin()));
    EXPECT_TRUE(progress->takeRows().empty());

    // An as-of report's order says nothing of a period.
    auto tenants = std::make_shared<ReportProgress>();
    ASSERT_TRUE(test::awaitResult(reports.fetch(ReportKind::Tenants, {}, QDate(2026, 12, 31), {}, tenants)).isOk());
    EXPECT_EQ(tenants->perMille(), -1);
}

TEST_F(ReportProgressTest, ACancelledRunStopsInsideItsStatementAndTheNextRunsWhole) {
    auto progress = std::make_shared<ReportProgress>();
    progress->cancel();
    EXPECT_TRUE(income(progress).isErr());
    EXPECT_EQ(progress->rows(), 0);  // stopped before a row was told
    // The interruption went with the cancelled job.
    const Result<ReportData> next = income();
    ASSERT_TRUE(next.isOk());
    EXPECT_EQ(next.value().rows.size(), 1501u);
}

}  // namespace
}  // namespace dv
