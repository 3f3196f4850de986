#include "features/contracts/application/expired_derivation.h"

#include "features/contracts/data/contracts_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/contract_fixtures.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

TEST(ExpiredDerivation, RunsTheExpiryOncePerRun) {
    test::AppDbFixture fx;  // today is 2026-03-01
    ContractsRepository repo(*fx.db);
    int made = 0;
    auto derivation = std::make_shared<ExpiredDerivation>([&]() -> ContractsRepository& {
        ++made;
        return repo;
    });
    std::function<void()> job = expiredDerivationProvider(derivation);
    test::writeContractRow(*fx.db, {.id = QStringLiteral("a"), .contractNo = QStringLiteral("C-A"),
                                    .endDate = QStringLiteral("2026-02-28")});

    job();
    EXPECT_EQ(awaitResult(derivation->run()).value(), 1);
    // A contract that ends later in the run waits for the next start.
    test::writeContractRow(*fx.db, {.id = QStringLiteral("b"), .contractNo = QStringLiteral("C-B"),
                                    .endDate = QStringLiteral("2026-02-27")});
    job();
    EXPECT_EQ(awaitResult(derivation->run()).value(), 1);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(fx.text(QStringLiteral("SELECT status FROM contracts WHERE id = 'b'")), QStringLiteral("active"));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM change_log WHERE summary_key = 'contract_expired'")), 1);
}

}  // namespace
}  // namespace dv
