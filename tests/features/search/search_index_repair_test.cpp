#include "features/backup/application/integrity_service.h"
#include "features/search/application/search_index_rebuild.h"
#include "features/search/search_feature.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/people_fixtures.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(SearchIndexRepair, RepairWithTheRebuildLeavesNoStaleIndex) {
    test::FeatureFixture fx;
    fx.add(registerSearchFeature);
    for (const char* name : {"سالم", "فهد", "نورة"}) test::seedTenant(fx.database(), {.fullNameAr = QString::fromUtf8(name)});
    test::createSearchIndex(fx.database(), {QStringLiteral("stale one")});  // one row that stands for no record
    IntegrityService integrity(fx.database(), fx.folders(), fx.clock());
    auto before = test::awaitResult(integrity.check());
    ASSERT_TRUE(before.isOk());
    ASSERT_EQ(before.value().count(QStringLiteral("staleSearchIndex")), 2);

    auto after = test::awaitResult(integrity.repair(fx.get<SearchIndexRebuild>().bound()));
    ASSERT_TRUE(after.isOk());
    EXPECT_EQ(after.value().count(QStringLiteral("staleSearchIndex")), 0);
}

}  // namespace
}  // namespace dv
