/*
 * Checks how a paid amount is spread over outstanding sums in the order given, with what is left
 * over returned as credit.
 */
#include "features/payments/domain/payment_allocation.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(PaymentAllocation, OldestFirstUntilTheAmountIsUsed) {
    struct Case {
        const char* name;
        std::int64_t amount;
        std::vector<std::int64_t> outstanding;
        // Lines hold index, amount applied and amount still owed: 150000 over two debts of 100000
        // leaves 50000 owed on index 1.
        AllocationPlan plan;
    } cases[] = {
        {"spills into the next", 150000, {100000, 100000}, {{{0, 100000, 0}, {1, 50000, 50000}}, 0}},
        {"overpaid and paid are passed over", 1000, {-50, 0, 300, 2000}, {{{2, 300, 0}, {3, 700, 1300}}, 0}},
        {"stops when used up", 100, {100, 100}, {{{0, 100, 0}}, 0}},
        {"everything paid leaves credit", 20000, {0, 0}, {{}, 20000}},
        {"no installments", 5, {}, {{}, 5}},
        {"more than owed", 500, {200, 100}, {{{0, 200, 0}, {1, 100, 0}}, 200}},
    };
    for (const Case& c : cases) EXPECT_EQ(allocateOldestFirst(c.amount, c.outstanding), c.plan) << c.name;
}

}  // namespace
}  // namespace dv
