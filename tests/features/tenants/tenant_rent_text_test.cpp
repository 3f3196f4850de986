// The tenants list's rent cell: one line however many leases, the periods and
// their leases in the tooltip.
#include "features/tenants/presentation/tenant_rent_text.h"

#include "l10n/bi_text.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Derives the sum and the lease count from the rents, so a row cannot contradict itself. The sum
// runs over all periods alike; the rents are moved only after both are taken.
TenantRowData rowOf(std::vector<TenantRent> rents) {
    TenantRowData row;
    for (const TenantRent& rent : rents) row.rentSumMinor += rent.amountMinor;
    row.activeCount = std::int64_t(rents.size());
    row.rents = std::move(rents);
    return row;
}

// The cell counts other periods, not other leases: three leases of two periods give +1. Mixed rows
// cannot use the plain sum: 3600000 + 100 + 50000 would read 36,501.00, while the cell shows the
// weekly 500.00.
TEST(TenantRentTextTest, OnePeriodReadsItsSumAndSeveralTheShortestWithACountOfTheOthers) {
    // The leading space separates the mark from the amount in the cell; mid(1) drops it where the
    // mark begins a tooltip line.
    const QString plusOne = QStringLiteral(" \u202A+1\u202C"), plusTwo = QStringLiteral(" \u202A+2\u202C");
    const struct {
        const char* what;
        std::vector<TenantRent> rents;
        QString cell, tip;
    } cases[] = {
        {"no lease", {}, QStringLiteral("—"), QString()},
        {"one lease", {{QStringLiteral("annual"), 3600000}}, QStringLiteral("36,000.00"), QStringLiteral("36,000.00 Annual")},
        {"two of one period add up", {{QStringLiteral("monthly"), 200000}, {QStringLiteral("monthly"), 300000}}, QStringLiteral("5,000.00"),
         QStringLiteral("5,000.00 Monthly (2,000.00 + 3,000.00)")},
        // The repository gives rents in the order of their codes: "annual" before "monthly".
        {"three leases of two periods",
         {{QStringLiteral("monthly"), 200000}, {QStringLiteral("monthly"), 300000}, {QStringLiteral("quarterly"), 1000000}},
         QStringLiteral("5,000.00") + plusOne,
         QStringLiteral("5,000.00 Monthly (2,000.00 + 3,000.00)\n10,000.00 Quarterly\n") + plusOne.mid(1) +
             QStringLiteral(": the number of other payment periods")},
        {"the shortest period first, an unknown one last",
         {{QStringLiteral("annual"), 3600000}, {QStringLiteral("every_5_years"), 100}, {QStringLiteral("weekly"), 50000}},
         QStringLiteral("500.00") + plusTwo,
         QStringLiteral("500.00 Weekly\n36,000.00 Annual\n1.00 every_5_years\n") + plusTwo.mid(1) + QStringLiteral(": the number of other payment periods")},
    };
    // Set for the whole process, so it must precede the loop, whose texts are English.
    CurrentLanguage::set(QStringLiteral("en"));
    for (const auto& c : cases) {
        const TenantRowData row = rowOf(c.rents);
        EXPECT_EQ(rentCellText(row), c.cell) << c.what;
        EXPECT_EQ(rentToolTip(row), c.tip) << c.what;
    }
    // Also leaves Arabic as the language once the test ends.
    CurrentLanguage::set(QStringLiteral("ar"));
    // Picks the case with three leases of two periods by its position, so inserting a case before
    // it changes what is checked.
    EXPECT_EQ(rentToolTip(rowOf(cases[3].rents)), QStringLiteral("5,000.00 شهري (2,000.00 + 3,000.00)\n10,000.00 ربع سنوي\n") +
                                                      plusOne.mid(1) + QStringLiteral(": عدد فترات السداد الأخرى"));
}

}  // namespace
