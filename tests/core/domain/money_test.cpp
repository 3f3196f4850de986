/*
 * Checks that Money adds, subtracts, orders and prints as a signed amount, and that a plain int
 * cannot turn into one unnoticed.
 */
#include "core/domain/money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using dv::Money;

TEST(Money, ArithmeticAllowsNegativeResults) {
    EXPECT_EQ(Money(250) - Money(400), Money(-150));
    EXPECT_EQ(Money(250) + Money(400), Money(650));
}

TEST(Money, EqualityAndComparison) {
    EXPECT_EQ(Money(0), Money::zero);
    EXPECT_EQ(Money(5).compareTo(Money(5)), 0);
    EXPECT_EQ(Money(4).compareTo(Money(5)), -1);
    EXPECT_EQ(Money(6).compareTo(Money(5)), 1);
    std::vector<Money> v{Money(3), Money(-1), Money(2)};
    // Sorting goes through operator<, so the order is checked there as well as in compareTo.
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<Money>{Money(-1), Money(2), Money(3)}));
    // No implicit conversion from a plain integer exists, so Money == 5 does not compile.
    static_assert(!std::is_convertible_v<int, Money>);
}

TEST(Money, TextFormIsForDiagnostics) {
    EXPECT_EQ(Money(-150).toString(), "Money(-150)");
    // The smallest 64-bit value has no positive counterpart, so printing it by negating first
    // would overflow.
    EXPECT_EQ(Money(INT64_MIN).toString(), "Money(-9223372036854775808)");
}
