/*
 * Checks the daily expiry of contracts against a settable clock: a contract expires in the first
 * run made after its end date, not on that date. One derivation is shared by the job callback and
 * the direct calls to run(), whose result is the number of contracts that run expired.
 */
#include "features/contracts/application/expired_derivation.h"

#include "features/contracts/data/contracts_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

TEST(ExpiredDerivation, EachRunExpiresWhatHasEndedByItsDay) {
    test::AppDbFixture fx;  // today is 2026-03-01
    ContractsRepository repo(*fx.db);
    auto derivation = std::make_shared<ExpiredDerivation>([&]() -> ContractsRepository& { return repo; });
    std::function<void()> job = expiredDerivationProvider(derivation);
    test::writeContractRow(*fx.db, {.id = QStringLiteral("a"), .contractNo = QStringLiteral("C-A"),
                                    .endDate = QStringLiteral("2026-02-28")});
    test::writeContractRow(*fx.db, {.id = QStringLiteral("b"), .contractNo = QStringLiteral("C-B"),
                                    .endDate = QStringLiteral("2026-03-01")});

    // The job returns nothing to wait on, so its effect is checked after the awaited run() below.
    job();
    EXPECT_TRUE(derivation->started());
    EXPECT_EQ(awaitResult(derivation->run()).value(), 0) << "the first run expired the one ended";
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts WHERE id = 'a'")), QStringLiteral("expired"));
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts WHERE id = 'b'")), QStringLiteral("active")) << "ends today";

    // The next day's run (the shell runs it when the date moves).
    fx.clock->set(QDateTime(QDate(2026, 3, 2), QTime(0, 0, 1)));
    // Only b is counted: its end, 2026-03-01, is now a day past, and a was expired earlier.
    EXPECT_EQ(awaitResult(derivation->run()).value(), 1);
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts WHERE id = 'b'")), QStringLiteral("expired"));
    // One entry per expired contract; the repeated run on the first day added none.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM change_log WHERE summary_key = 'contract_expired'")), 2);
}

}  // namespace
}  // namespace dv
