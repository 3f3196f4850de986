#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace dv {

// The figures of the expense ledger. Every amount is what the office spent on
// a row: the net amount plus its VAT (a missing VAT as 0), in minor units.
struct ExpensesSummary {
    std::int64_t thisMonthMinor = 0;  // 1st of the month to today, both included
    std::int64_t prevMonthMinor = 0;  // the whole previous month
    std::int64_t thisYearMinor = 0;   // 1 January to today
    std::int64_t countMonth = 0;      // live expenses of this month so far
    std::optional<QString> topCategoryAr{};  // the category with the largest sum this month
    std::optional<QString> topCategoryEn{};
    std::int64_t topCategoryMinor = 0;

    // The change against the previous month in whole percent, halves away
    // from zero; none when the previous month spent nothing.
    std::optional<int> deltaPercent() const;

    bool operator==(const ExpensesSummary&) const = default;
};

// One line of a breakdown: a category (both names) or a payee (label only).
struct SpendSlice {
    QString label{};
    std::optional<QString> labelEn{};
    std::int64_t totalMinor = 0;

    bool operator==(const SpendSlice&) const = default;
};

}  // namespace dv
