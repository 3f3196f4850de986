/*
 * Splits a lease term into back-to-back periods and prices each one. The frequency code becomes a
 * step of months or days, and the loop finds the next start before closing the current period on
 * the day before it, which leaves no gap or overlap. Only the last period can be cut by the term's
 * end, and its reduced base is also what VAT is taken from.
 */
#include "features/contracts/domain/schedule_generator.h"

#include "core/formatting/hijri_calendar.h"
#include "features/contracts/domain/calendar_edge.h"
#include "features/contracts/domain/round_half_up.h"

#include <algorithm>
#include <stdexcept>

namespace dv {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

struct Step {
    int months = 0;  // a month-based step, else
    int days = 0;    // a day-based one
};

std::optional<Step> stepOf(const std::string& frequency) {
    if (auto m = monthsPerPeriod(frequency)) return Step{*m, 0};
    if (frequency == "weekly") return Step{0, 7};
    if (frequency == "daily") return Step{0, 1};
    return std::nullopt;
}

year_month_day gregorianAddMonthsClamped(year_month_day base, int months, unsigned anchorDay) {
    const std::chrono::year_month ym =
        std::chrono::year_month(base.year(), base.month()) + std::chrono::months(months);
    const unsigned last = static_cast<unsigned>((ym / std::chrono::last).day());
    // 31 January plus one month gives 28 or 29 February, but plus two gives 31 March, since the
    // anchor is the start's own day and not the clamped one.
    return ym / std::chrono::day(std::min(anchorDay, last));
}

}  // namespace

std::optional<int> monthsPerPeriod(const std::string& frequency) {
    if (frequency == "monthly") return 1;
    if (frequency == "every_2_months") return 2;
    if (frequency == "quarterly") return 3;
    if (frequency == "every_4_months") return 4;
    if (frequency == "semi_annual") return 6;
    if (frequency == "annual") return 12;
    return std::nullopt;
}

std::vector<InstallmentDraft> generateSchedule(const std::string& calendar, year_month_day endDate,
                                               const std::string& frequency, std::int64_t rent,
                                               year_month_day startDate, std::int64_t vatRateBp) {
    const std::optional<Step> step = stepOf(frequency);
    if (!step) throw std::invalid_argument("unsupported frequency: " + frequency);

    const sys_days end{endDate};
    std::vector<InstallmentDraft> out;
    if (sys_days{startDate} > end) return out;

    // Weeks and days have the same length in both calendars, so only month steps go through the
    // Hijri conversion.
    const bool hijri = calendar == "hijri" && step->months > 0;
    const HijriDate hijriStart = hijri ? hijriFromGregorian(toQDate(startDate)) : HijriDate{};
    const unsigned anchorDay = static_cast<unsigned>(startDate.day());

    // Every start is counted from the term's start, so a clamped month never
    // shifts the periods after it.
    auto startOfPeriod = [&](int k, sys_days previous) -> sys_days {
        // Adding to the previous start is exact here, as day steps are never clamped.
        if (step->days > 0) return previous + days(step->days);
        const int months = k * step->months;
        if (hijri) return sys_days{toYearMonthDay(gregorianFromHijri(hijriAddMonthsClamped(hijriStart, months)))};
        return sys_days{gregorianAddMonthsClamped(startDate, months, anchorDay)};
    };

    sys_days periodStart{startDate};
    for (int k = 0; periodStart <= end; ++k) {
        // The start after the last period is computed too, so a Hijri term also needs the
        // conversion to work just past its end.
        const sys_days nextStart = startOfPeriod(k + 1, periodStart);
        sys_days periodEnd = nextStart - days(1);
        std::int64_t base = rent;
        if (periodEnd > end) {
            // Both counts include their first and last day. For a rent of 3000 over 1–30 April
            // with the term ending on 10 April, 10 of 30 days give 1000.
            const std::int64_t full = (periodEnd - periodStart).count() + 1;
            const std::int64_t used = (end - periodStart).count() + 1;
            periodEnd = end;
            if (used != full) base = divRoundHalfUp(rent, used, full);
        }
        // At 1500 basis points, a base of 1000 carries 150.
        const std::int64_t vat = vatRateBp == 0 ? 0 : divRoundHalfUp(base, vatRateBp, 10000);
        out.push_back(InstallmentDraft{k + 1, year_month_day{periodStart}, year_month_day{periodEnd},
                                       year_month_day{periodStart}, base, vat});
        periodStart = nextStart;
    }
    return out;
}

}  // namespace dv
