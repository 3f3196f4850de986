/*
 * Spreads a payment over outstanding balances in one pass, and whatever is left at the end becomes
 * credit.
 */
#include "features/payments/domain/payment_allocation.h"

#include <algorithm>

namespace dv {

AllocationPlan allocateOldestFirst(std::int64_t amount, const std::vector<std::int64_t>& outstanding) {
    AllocationPlan plan;
    std::int64_t left = amount;
    for (std::size_t i = 0; i < outstanding.size() && left > 0; ++i) {
        if (outstanding[i] < 1) continue;
        // Paying 100 over 60, 0 and 70 takes 60, skips the second, then takes 40 and leaves 30
        // owing.
        const std::int64_t take = std::min(left, outstanding[i]);
        plan.shares.push_back({i, take, outstanding[i] - take});
        left -= take;
    }
    plan.credit = left;
    return plan;
}

}  // namespace dv
