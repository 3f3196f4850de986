#include "features/expenses/domain/expenses_summary.h"

#include <cmath>

namespace dv {

std::optional<int> ExpensesSummary::deltaPercent() const {
    if (prevMonthMinor == 0) return std::nullopt;
    // A percentage for display; the amounts themselves stay integers.
    const double change = static_cast<double>(thisMonthMinor - prevMonthMinor) * 100.0 / static_cast<double>(prevMonthMinor);
    return static_cast<int>(std::lround(change));
}

}  // namespace dv
