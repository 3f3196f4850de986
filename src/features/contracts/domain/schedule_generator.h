#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dv {

// One installment a lease owes. Dates are calendar days; `periodEnd` is
// inclusive and `dueDate` is always the period's first day.
struct InstallmentDraft {
    int seqNo = 0;
    std::chrono::year_month_day periodStart;
    std::chrono::year_month_day periodEnd;
    std::chrono::year_month_day dueDate;
    std::int64_t base = 0;  // minor units
    std::int64_t vat = 0;   // minor units

    bool operator==(const InstallmentDraft&) const = default;
};

// Months per period of the month-based frequency codes ("monthly" 1 …
// "annual" 12); none for "weekly", "daily" and unknown codes.
std::optional<int> monthsPerPeriod(const std::string& frequency);

// The installments of a term, both ends inclusive, in period order. Each
// period starts a whole number of steps after `startDate` (month steps keep
// the start's day, clamped to shorter months, in the Gregorian or, for
// calendar "hijri", the Umm al-Qura calendar); a last period that runs past
// `endDate` is cut there and its rent prorated by days. VAT is `vatRateBp`
// basis points of each base. An end before the start gives no installment.
// Throws std::invalid_argument("unsupported frequency: <code>") for an
// unknown frequency, and HijriRangeError for a Hijri term outside the table.
std::vector<InstallmentDraft> generateSchedule(const std::string& calendar, std::chrono::year_month_day endDate,
                                               const std::string& frequency, std::int64_t rent,
                                               std::chrono::year_month_day startDate, std::int64_t vatRateBp);

}  // namespace dv
