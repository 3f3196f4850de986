/*
 * Turns raw counts and amounts into whole percentages; both dashboard figures rest on one integer
 * rounding that never passes through floating point.
 */
#include "features/dashboard/domain/dashboard_data.h"

namespace dv {

std::int64_t roundedPercent(std::int64_t a, std::int64_t b) {
    const __int128 num = static_cast<__int128>(a) * 100;
    const __int128 den = b;
    const bool negative = (num < 0) != (den < 0);
    const __int128 n = num < 0 ? -num : num, d = den < 0 ? -den : den;
    // Adding half the divisor rounds the magnitudes half up, and the sign returns afterwards: 1 of
    // 8 gives (200 + 8) / 16 = 13, and -1 of 8 gives -13.
    const __int128 q = (2 * n + d) / (2 * d);
    return static_cast<std::int64_t>(negative ? -q : q);
}

int DashboardData::occupancyPercent() const {
    return rentableUnits == 0 ? 0 : static_cast<int>(roundedPercent(occupiedUnits, rentableUnits));
}

std::optional<int> DashboardData::collectedDeltaPercent() const {
    if (months.size() < 2) return std::nullopt;
    const std::int64_t previous = months[months.size() - 2].moneyIn.amount();
    if (previous == 0) return std::nullopt;
    return static_cast<int>(roundedPercent(collectedThisMonth.amount() - previous, previous));
}

}  // namespace dv
