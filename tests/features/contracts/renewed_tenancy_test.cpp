// A contract renewed before its end keeps its units until that end: every
// read that decides whether a unit is let, or a tenant is on a lease, agrees.
#include "core/formatting/calendar_date.h"
#include "features/contracts/data/contracts_repository.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/owners/data/owner_insights_repository.h"
#include "features/properties/data/properties_repository.h"
#include "features/reports/data/reports_repository.h"
#include "features/tenants/data/tenant_insights_repository.h"
#include "features/tenants/data/tenants_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;
using test::firstValue;

QDate d(const char* iso) { return parseIsoDate(QString::fromLatin1(iso)); }

// One unit let to tenant 1 from 2025-01-01 to 2025-12-31 (C-OLD), renewed on
// 2025-06-01 for 2026; tenant 2 has no contract.
class RenewedTenancyTest : public testing::Test {
protected:
    RenewedTenancyTest() {
        // The old contract is running on this day and has seven months left, so the renewal below
        // is made well before its end.
        fx.clock->set(QDateTime(QDate(2025, 6, 1), QTime(9, 0), Qt::UTC));
        // No term is given, so it comes from the helper's defaults; the dates used in the tests
        // below depend on it.
        test::writeContractRow(*fx.db, {.id = QStringLiteral("old"), .contractNo = QStringLiteral("C-OLD"), .rentMinor = 400000,
                                        .nodeIds = {premises.nodeIds[0]}, .tenantIds = {premises.tenantIds[0]}});
    }

    // What each reader says of the unit and its tenant today.
    struct Reading {
        // The three counts come from different repositories and have to agree; with a single unit,
        // each is 0 or 1.
        std::int64_t dashboardOccupied = 0;
        std::int64_t propertyOccupied = 0;
        std::int64_t ownerOccupied = 0;
        QString vacancy;
        TenantLeaseStatus lease = TenantLeaseStatus::None;
        std::int64_t rentSum = 0;
        std::optional<QString> unitNames;
        std::int64_t tenantsWithLease = 0;
        // Compares every field, so one EXPECT_EQ on a Reading catches a single reader that
        // disagrees. A field added here must also be filled in read(), or it compares equal at its
        // default.
        bool operator==(const Reading&) const = default;
    };
    // Queries everything anew for the clock's current day, so readings taken before and after a
    // renewal or a clock change can be compared directly.
    Reading read() {
        Reading r;
        r.dashboardOccupied = awaitResult(DashboardRepository(*fx.db, *fx.clock).compute()).value().occupiedUnits;
        r.propertyOccupied = firstValue(PropertiesRepository(*fx.db, *fx.clock).watchOccupiedNodeIds(premises.propertyId)).size();
        r.ownerOccupied = firstValue(OwnerInsightsRepository(*fx.db, *fx.clock).watchFinancials(premises.ownerId)).occupiedUnits;
        // ReportsRepository is built without a clock, so the day is passed in, as both ends of the
        // report period.
        const QDate today = fx.clock->today();
        const ReportData vacancy = awaitResult(ReportsRepository(*fx.db).fetch(ReportKind::Vacancy, today, today)).value();
        // With one unit in the premises, the first row is that unit's, and its last column holds
        // the status. An empty report leaves a null string, which cannot equal "occupied".
        r.vacancy = vacancy.rows.empty() ? QString() : vacancy.rows.front().last();
        const TenantInsightsRepository tenants(*fx.db, *fx.clock);
        // If tenant 1 has no row, the lease, rent and unit names keep their defaults (None, 0,
        // nullopt), so a missing tenant shows up as a mismatch rather than going unnoticed.
        for (const TenantRowData& row : firstValue(tenants.watchListRows()))
            if (row.tenant.id == premises.tenantIds[0]) {
                r.lease = row.leaseStatus();
                r.rentSum = row.rentSumMinor;
                r.unitNames = row.unitNames;
            }
        r.tenantsWithLease = firstValue(tenants.watchSummary()).withActive;
        return r;
    }
    // Tries to let the same unit to tenant 2, who has no contract, so a refusal stems from the
    // unit's own bookings. The repository takes the end date before the start date, the reverse of
    // this helper.
    Result<QString> activateForTheOtherTenant(const char* start, const char* end) {
        return awaitResult(repo.activateNew(QStringLiteral("gregorian"), d(end), QStringLiteral("monthly"), premises.nodeIds[0],
                                            Money(300000), d(start), premises.tenantIds[1], QStringLiteral("exempt")));
    }

    // Members are initialised in declaration order: fx must stay first, because repo and premises
    // are both built from its database, and the constructor body then uses all that they set up.
    test::AppDbFixture fx;
    ContractsRepository repo{*fx.db};
    test::ContractPremises premises = test::writeContractPremises(*fx.db, QStringLiteral("p"), 1, 2);
};

TEST_F(RenewedTenancyTest, EveryReaderKeepsTheUnitLetUntilTheOldEnd) {
    const Reading before = read();
    EXPECT_EQ(before, (Reading{.dashboardOccupied = 1, .propertyOccupied = 1, .ownerOccupied = 1,
                               .vacancy = QStringLiteral("occupied"), .lease = TenantLeaseStatus::Active, .rentSum = 400000,
                               .unitNames = QStringLiteral("برج النخيل — وحدة 1"), .tenantsWithLease = 1}));

    const auto renewed = awaitResult(repo.renew(QStringLiteral("old"), d("2026-12-31"), Money(450000), d("2026-01-01")));
    ASSERT_TRUE(renewed.isOk());
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts WHERE id = 'old'")), QStringLiteral("renewed"));
    // The status is now "renewed" and a second contract exists, yet nothing may change: the unit
    // is still let, and the rent stays 400000 rather than 850000, because the successor has not
    // started.
    EXPECT_EQ(read(), before);

    // The renewed contract's term and its successor's both still hold the unit.
    const QString newNo = fx.text(QStringLiteral("SELECT contract_no FROM contracts WHERE id = ?1"), {renewed.value()});
    // The first range lies inside C-OLD's 2025 term, the second inside the successor's 2026 term;
    // each refusal must name the contract number that holds those dates.
    const struct {
        const char* start;
        const char* end;
        QString holder;
    } clashes[] = {{"2025-07-01", "2025-09-30", QStringLiteral("C-OLD")}, {"2026-03-01", "2026-05-31", newNo}};
    for (const auto& c : clashes) {
        SCOPED_TRACE(c.start);
        const auto r = activateForTheOtherTenant(c.start, c.end);
        ASSERT_TRUE(r.isErr());
        EXPECT_EQ(r.failure(), AppFailure(ConflictFailure{QStringLiteral("unitAlreadyUnderContract"), c.holder}));
    }
    // Nor can the tenant be archived while the renewed contract runs.
    const auto archive = awaitResult(TenantsRepository(*fx.db).archiveTenant(premises.tenantIds[0]));
    ASSERT_TRUE(archive.isErr());
    EXPECT_TRUE(archive.failure().is<ConflictFailure>());

    // After its end the successor alone holds the unit.
    fx.clock->set(QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC));
    // Only the rent differs from the earlier readings: 450000 from the successor, with the old
    // 400000 no longer added.
    EXPECT_EQ(read(), (Reading{.dashboardOccupied = 1, .propertyOccupied = 1, .ownerOccupied = 1,
                               .vacancy = QStringLiteral("occupied"), .lease = TenantLeaseStatus::Active, .rentSum = 450000,
                               .unitNames = QStringLiteral("برج النخيل — وحدة 1"), .tenantsWithLease = 1}));
}

TEST_F(RenewedTenancyTest, ARenewalStartsOnlyAfterTheOldEndAndANewTermOnlyAfterTheRenewedEnd) {
    // Both dates fall within the old term, which includes its last day, 2025-12-31; the earliest
    // start a renewal may have is therefore 2026-01-01.
    for (const char* start : {"2025-06-01", "2025-12-31"}) {
        SCOPED_TRACE(start);
        const auto r = awaitResult(repo.renew(QStringLiteral("old"), d("2026-12-31"), std::nullopt, d(start)));
        ASSERT_TRUE(r.isErr());
        EXPECT_EQ(r.failure(), AppFailure(ValidationFailure::of(QStringLiteral("startDate"), QStringLiteral("startsBeforeCurrentEnd"))));
    }
    // The refused renewals must leave no trace: no second contract, no status change and no log
    // entry.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM contracts")), 1);
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts")), QStringLiteral("active"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM change_log")), 0);

    // A renewal of one month; the unit is free again from the day after it.
    ASSERT_TRUE(awaitResult(repo.renew(QStringLiteral("old"), d("2026-01-31"), std::nullopt, d("2026-01-01"))).isOk());
    // The successor holds the unit through 2026-01-31, so a term from 2026-02-01 does not overlap
    // it, even though the clock still stands at 2025-06-01.
    EXPECT_TRUE(activateForTheOtherTenant("2026-02-01", "2026-12-31").isOk());
}

}  // namespace
}  // namespace dv
