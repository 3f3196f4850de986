#pragma once

#include "core/domain/money.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace dv {

// One month of cash flow: payments in, expenses out (amount alone, no VAT).
struct MonthFlow {
    QString ym;  // "2026-03"
    Money moneyIn{};
    Money moneyOut{};
    bool operator==(const MonthFlow&) const = default;
};

struct ExpiringContract {
    QString contractId;
    QString contractNo;
    QString tenantName;
    std::optional<QString> units;
    std::int64_t daysLeft = 0;
};

struct OverdueRow {
    QString contractId;
    QString tenantName;
    std::optional<QString> units;
    std::optional<QString> description;
    QString periodStart;
    QString dueDate;
    std::int64_t daysLate = 0;
    Money remaining{};
    bool partiallyPaid = false;
};

// The office's position on one day, as the dashboard shows it.
struct DashboardData {
    Money collectedThisMonth{};
    Money overdueTotal{};
    std::int64_t overdueCount = 0;
    std::int64_t overdueTenants = 0;
    std::int64_t occupiedUnits = 0;
    std::int64_t rentableUnits = 0;
    std::int64_t expiringCount = 0;
    std::vector<MonthFlow> months;  // 12, oldest first, the current month last
    std::vector<ExpiringContract> expiring;  // at most 6, soonest first
    std::vector<OverdueRow> overdue;         // at most 8, oldest due date first

    // occupied × 100 ÷ rentable, halves away from zero; 0 without rentable units.
    int occupancyPercent() const;
    // Month-to-date collections against the whole previous month, in percent;
    // none when the previous month collected nothing.
    std::optional<int> collectedDeltaPercent() const;
};

// a × 100 ÷ b rounded half away from zero, exactly (b ≠ 0).
std::int64_t roundedPercent(std::int64_t a, std::int64_t b);

}  // namespace dv
