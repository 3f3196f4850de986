/*
 * Drives the integrity service's check and repair over a database whose search index has gone out
 * of date, and expects the stale count to go from one to zero. The search feature must be
 * following before the data is changed, since the case depends on the index holding the old name.
 */
#include "features/backup/application/integrity_service.h"
#include "support/test_env.h"
#include "features/search/application/search_index_rebuild.h"
#include "features/search/data/search_service.h"
#include "features/search/search_feature.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/people_fixtures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(SearchIndexRepair, RepairWithTheRebuildLeavesNoStaleIndex) {
    test::FeatureFixture fx;
    fx.add(registerSearchFeature);
    QStringList ids;
    for (const char* name : {"سالم", "فهد", "نورة"}) ids << test::seedTenant(fx.database(), {.fullNameAr = QString::fromUtf8(name)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return fx.get<SearchService>().following(); }, test::kAwaitLimitMs));
    // Renamed without a journal entry: as many rows as records, one of them out of date.
    ASSERT_TRUE(test::awaitResult(fx.database().run<Unit>([id = ids.front()](DbSession& s) -> VoidResult {
                    // The index was already filled when this runs, so it keeps the old name.
                    // Renamed any earlier, the tenant could be indexed under the new name and the
                    // count below would be 0.
                    s.execute(QStringLiteral("UPDATE tenants SET full_name_ar = 'سليم' WHERE id = ?1"), {id});
                    return okVoid();
                })).isOk());
    IntegrityService integrity(fx.database(), fx.folders(), fx.clock());
    auto before = test::awaitResult(integrity.check());
    ASSERT_TRUE(before.isOk());
    ASSERT_EQ(before.value().count(QStringLiteral("staleSearchIndex")), 1);

    // Repair takes the rebuild as an argument, here the one the registered search feature
    // provides.
    auto after = test::awaitResult(integrity.repair(fx.get<SearchIndexRebuild>().bound()));
    ASSERT_TRUE(after.isOk());
    EXPECT_EQ(after.value().count(QStringLiteral("staleSearchIndex")), 0);
}

}  // namespace
}  // namespace dv
