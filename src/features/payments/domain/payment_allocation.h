#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dv {

// One installment's share of a payment.
struct AllocationShare {
    std::size_t index = 0;       // position in the outstanding list given
    std::int64_t allocated = 0;  // minor units
    std::int64_t remaining = 0;  // what the installment still owes afterwards

    bool operator==(const AllocationShare&) const = default;
};

struct AllocationPlan {
    std::vector<AllocationShare> shares;
    std::int64_t credit = 0;  // what no installment took

    bool operator==(const AllocationPlan&) const = default;
};

// Spreads an amount over installments in the order given (oldest due first):
// each takes what it still owes until the amount is used up; an installment
// owing less than one minor unit (paid in full or overpaid) is passed over.
// Only the last installment touched can be left partly paid.
AllocationPlan allocateOldestFirst(std::int64_t amount, const std::vector<std::int64_t>& outstanding);

}  // namespace dv
