/*
 * Checks how a contract term is cut into installments: where each period starts and ends, how a
 * short last period is prorated, and how VAT is rounded. A table of terms runs under two time
 * zones, since the dates must not depend on the local zone. Separate tests cover half-up rounding,
 * unknown frequency codes and products too large for 64 bits.
 */
#include "features/contracts/domain/round_half_up.h"
#include "features/contracts/domain/schedule_generator.h"
#include "scoped_time_zone.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dv {
namespace {

using std::chrono::year_month_day;

// Reads fixed positions, so the text must be zero-padded as YYYY-MM-DD.
year_month_day ymd(const std::string& iso) {
    return std::chrono::year(std::stoi(iso.substr(0, 4))) / std::chrono::month(std::stoi(iso.substr(5, 2))) /
           std::chrono::day(std::stoi(iso.substr(8, 2)));
}

// One expected installment; both dates are inclusive, so the next row starts the day after this
// end.
struct Row {
    const char* start;
    const char* end;
    std::int64_t base;
    std::int64_t vat;
};

// The VAT rate is in basis points: 1500 is 15%, which on a base of 900 gives 135.
struct ScheduleCase {
    const char* name;
    const char* calendar;
    const char* frequency;
    const char* start;
    const char* end;
    std::int64_t rent;
    std::int64_t vatRateBp;
    std::vector<Row> rows;
};

// Period starts are counted from the contract's start, not from the previous period: from 31
// January they fall on 28 February, 31 March and 30 April. A short last period pays for its days
// out of those of the full period. In the first case 30 April to 15 May is 16 of 31 days, so 900 ×
// 16 / 31 = 464.5, rounded to 465, and VAT on that is 69.75, rounded to 70. In the weekly case, 3
// of 7 days of 50000 give 21429.
const std::vector<ScheduleCase> kCases = {
    {"monthly from the 31st, last period prorated", "gregorian", "monthly", "2025-01-31", "2025-05-15", 900, 1500,
     {{"2025-01-31", "2025-02-27", 900, 135},
      {"2025-02-28", "2025-03-30", 900, 135},
      {"2025-03-31", "2025-04-29", 900, 135},
      {"2025-04-30", "2025-05-15", 465, 70}}},
    {"hijri monthly from a Hijri 30th", "hijri", "monthly", "2025-01-30", "2025-05-27", 300000, 1500,
     {{"2025-01-30", "2025-02-27", 300000, 45000},
      {"2025-02-28", "2025-03-28", 300000, 45000},
      {"2025-03-29", "2025-04-27", 300000, 45000},
      {"2025-04-28", "2025-05-26", 300000, 45000},
      {"2025-05-27", "2025-05-27", 10345, 1552}}},
    {"hijri monthly without VAT", "hijri", "monthly", "2025-01-01", "2025-03-31", 3000, 0,
     {{"2025-01-01", "2025-01-30", 3000, 0},
      {"2025-01-31", "2025-02-28", 3000, 0},
      {"2025-03-01", "2025-03-29", 3000, 0},
      {"2025-03-30", "2025-03-31", 200, 0}}},
    {"weekly over ten days", "gregorian", "weekly", "2025-01-01", "2025-01-10", 50000, 1500,
     {{"2025-01-01", "2025-01-07", 50000, 7500}, {"2025-01-08", "2025-01-10", 21429, 3214}}},
    {"annual from a leap day", "gregorian", "annual", "2024-02-29", "2026-03-15", 1200000, 1500,
     {{"2024-02-29", "2025-02-27", 1200000, 180000},
      {"2025-02-28", "2026-02-27", 1200000, 180000},
      {"2026-02-28", "2026-03-15", 52603, 7890}}},
    {"one day, prorated over its month", "gregorian", "monthly", "2025-03-15", "2025-03-15", 3100, 1500,
     {{"2025-03-15", "2025-03-15", 100, 15}}},
    {"quarterly ending on a period boundary", "gregorian", "quarterly", "2024-03-10", "2025-03-09", 600, 1500,
     {{"2024-03-10", "2024-06-09", 600, 90},
      {"2024-06-10", "2024-09-09", 600, 90},
      {"2024-09-10", "2024-12-09", 600, 90},
      {"2024-12-10", "2025-03-09", 600, 90}}},
    {"daily never prorates", "gregorian", "daily", "2025-12-30", "2026-01-01", 10, 1500,
     {{"2025-12-30", "2025-12-30", 10, 2}, {"2025-12-31", "2025-12-31", 10, 2}, {"2026-01-01", "2026-01-01", 10, 2}}},
    {"a calendar other than hijri is Gregorian", "", "semi_annual", "2025-08-31", "2026-02-27", 6000, 0,
     {{"2025-08-31", "2026-02-27", 6000, 0}}},
    {"an end before the start", "gregorian", "monthly", "2025-03-15", "2025-03-14", 3100, 1500, {}},
};

class ScheduleUnderZone : public testing::TestWithParam<const char*> {};

TEST_P(ScheduleUnderZone, GivesThePeriodsAndAmountsOfEachTerm) {
    // Named so that it lives until the end of the test body and covers every case in the loop.
    const test::ScopedTimeZone zone(GetParam());
    for (const ScheduleCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto drafts = generateSchedule(c.calendar, ymd(c.end), c.frequency, c.rent, ymd(c.start), c.vatRateBp);
        // Stops here on a mismatch, since the loop indexes rows by the drafts' count. For an end
        // before the start both are empty and the loop does not run.
        ASSERT_EQ(drafts.size(), c.rows.size());
        for (std::size_t i = 0; i < drafts.size(); ++i) {
            // Numbering starts at 1, and the period's start is expected in the draft a second
            // time, after its end.
            const InstallmentDraft expected{static_cast<int>(i + 1), ymd(c.rows[i].start), ymd(c.rows[i].end),
                                            ymd(c.rows[i].start), c.rows[i].base, c.rows[i].vat};
            EXPECT_EQ(drafts[i], expected) << "row " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, ScheduleUnderZone, testing::Values("Asia/Riyadh", "America/New_York"));

TEST(ScheduleGenerator, RoundsVatHalvesUp) {
    struct Case {
        std::int64_t base;
        std::int64_t vat;
    };
    // At 15% the exact amounts are 1.5, 499.95 and 0.15. A one-day daily term yields a single
    // draft with the full rent, so only the VAT rounding is in play.
    for (const Case c : {Case{10, 2}, Case{3333, 500}, Case{1, 0}}) {
        const auto drafts = generateSchedule("gregorian", ymd("2025-01-01"), "daily", c.base, ymd("2025-01-01"), 1500);
        ASSERT_EQ(drafts.size(), 1u);
        EXPECT_EQ(drafts[0].vat, c.vat) << "base " << c.base;
    }
}

TEST(ScheduleGenerator, RefusesUnknownFrequenciesByExactCode) {
    try {
        // Codes are case-sensitive: "Monthly" is refused although "monthly" is valid. Returning
        // normally would reach FAIL.
        generateSchedule("gregorian", ymd("2025-12-31"), "Monthly", 100, ymd("2025-01-01"), 0);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unsupported frequency: Monthly");
    }
    EXPECT_EQ(monthsPerPeriod("annual"), 12);
    EXPECT_EQ(monthsPerPeriod("every_4_months"), 4);
    // A week has no fixed length in months, so the result is empty rather than an error.
    EXPECT_EQ(monthsPerPeriod("weekly"), std::nullopt);
}

TEST(ScheduleGenerator, ProratesLargeAmountsWithoutOverflow) {
    // rent × used passes 2^63 here; the product is taken in 128 bits.
    constexpr std::int64_t big = std::numeric_limits<std::int64_t>::max() / 4;
    // The expected value is built independently as (2ab + c) / 2c, which rounds halves up for
    // positive operands; with c = 31 that adds 31 and divides by 62.
    EXPECT_EQ(divRoundHalfUp(big, 30, 31), static_cast<std::int64_t>((static_cast<__int128>(big) * 30 * 2 + 31) / 62));
    // The same division as the prorated last row of the first schedule case.
    EXPECT_EQ(divRoundHalfUp(900, 16, 31), 465);
    EXPECT_EQ(divRoundHalfUp(-3, 1, 2), -1);  // -1.5 rounds up to -1
}

}  // namespace
}  // namespace dv
