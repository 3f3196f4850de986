#include "features/search/data/search_index_audit.h"
#include "features/search/data/search_index_definition.h"
#include "search_service_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/property_fixtures.h"

#include <QUuid>

namespace dv {
namespace {

class SearchIndexFollowingTest : public SearchServiceTest {
protected:
    std::int64_t stale() {
        auto r = awaitResult(db().run<std::int64_t>([](DbSession& s) -> Result<std::int64_t> { return staleSearchDocuments(s); }));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : -1;
    }
    // `n` tenants named "<prefix> <i>" in one statement, without journal entries.
    void manyTenants(int n, const QString& prefix) {
        ASSERT_TRUE(awaitResult(db().run<Unit>([=](DbSession& s) -> VoidResult {
                        s.execute(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?1)"
                                                 " INSERT INTO tenants (id, created_at, updated_at, full_name_ar)"
                                                 " SELECT ?2 || '-' || i, 1, 1, ?2 || ' ' || i FROM k"),
                                  {std::int64_t(n), prefix});
                        return okVoid();
                    })).isOk());
    }
};

TEST_F(SearchIndexFollowingTest, ANewRunCatchesUpFromTheMarkKeptInTheDatabase) {
    const QString renamed = tenant(QStringLiteral("قديم الاسم"));
    started().reset();  // an earlier run that searched, then ended

    // This run: changes before any search, and one written without a journal entry.
    const QString added = tenant(QStringLiteral("hidden"));
    write(QStringLiteral("UPDATE tenants SET full_name_ar = 'newcomer' WHERE id = ?1"), {added}, QStringLiteral("tenants"),
          added, QStringLiteral("I"));
    write(QStringLiteral("UPDATE tenants SET full_name_ar = 'جديد الاسم' WHERE id = ?1"), {renamed}, QStringLiteral("tenants"),
          renamed);
    tenant(QStringLiteral("unjournaled"));

    auto service = started();
    caughtUp(*service);
    EXPECT_EQ(ids(find(*service, QStringLiteral("newcomer"))), QStringList{added});
    EXPECT_EQ(ids(find(*service, QStringLiteral("جديد"))), QStringList{renamed});
    EXPECT_TRUE(find(*service, QStringLiteral("قديم")).empty());
    // Caught up from the mark, not rebuilt: the unjournaled record is still missing, and the check says so.
    EXPECT_TRUE(find(*service, QStringLiteral("unjournaled")).empty());
    EXPECT_EQ(stale(), 1);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT seq FROM search_index_state")),
              fx.scalar(QStringLiteral("SELECT max(seq) FROM change_log")));
}

TEST_F(SearchIndexFollowingTest, TheCheckFindsStaleDocumentsByContentAndTheRebuildMendsThem) {
    const QString kept = tenant(QStringLiteral("steady"));
    const QString renamed = tenant(QStringLiteral("before"));
    const QString removed = tenant(QStringLiteral("leaving"));
    const auto building = test::addPropertyWithUnits(db(), {.name = QStringLiteral("tower"), .units = 2});
    auto service = started();
    EXPECT_EQ(stale(), 0);

    // Changes the journal never heard of: same number of rows, other content.
    ASSERT_TRUE(awaitResult(db().run<Unit>([=](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("UPDATE tenants SET full_name_ar = 'after' WHERE id = ?1"), {renamed});
                    s.execute(QStringLiteral("UPDATE tenants SET deleted_at = 1 WHERE id = ?1"), {removed});
                    s.execute(QStringLiteral("UPDATE properties SET name = 'palace' WHERE id = ?1"), {building.propertyId});
                    return okVoid();
                })).isOk());
    EXPECT_EQ(stale(), 5);  // the renamed tenant, the removed one's row, the property and its two units
    EXPECT_TRUE(find(*service, QStringLiteral("after")).empty());

    ASSERT_TRUE(awaitResult(service->rebuildAll()).isOk());
    EXPECT_EQ(stale(), 0);
    EXPECT_EQ(ids(find(*service, QStringLiteral("after"))), QStringList{renamed});
    EXPECT_EQ(find(*service, QStringLiteral("palace"), QStringLiteral("property_nodes")).size(), 2u);
    EXPECT_TRUE(find(*service, QStringLiteral("leaving")).empty());
    EXPECT_EQ(ids(find(*service, QStringLiteral("steady"))), QStringList{kept});

    // A property's new name reaches its units' titles through its own journal entry.
    write(QStringLiteral("UPDATE properties SET name = 'castle' WHERE id = ?1"), {building.propertyId},
          QStringLiteral("properties"), building.propertyId);
    caughtUp(*service);
    EXPECT_EQ(find(*service, QStringLiteral("castle"), QStringLiteral("property_nodes")).size(), 2u);
    EXPECT_EQ(stale(), 0);
}

TEST_F(SearchIndexFollowingTest, AnIndexOfAnOlderFormIsRebuiltAtStart) {
    const QString t = tenant(QStringLiteral("العتيبي"));
    test::createSearchIndex(db(), {QStringLiteral("row of the old form")});  // no state: an index made before versions
    EXPECT_GT(stale(), 0);
    auto service = started();
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT version FROM search_index_state")), kSearchIndexVersion);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM search_index")), 1);
    EXPECT_EQ(ids(find(*service, QStringLiteral("عتيب"))), QStringList{t});
    EXPECT_EQ(stale(), 0);

    // A rebuild cut short leaves version 0 behind: the next start rebuilds again.
    ASSERT_TRUE(awaitResult(db().run<Unit>([](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("UPDATE search_index_state SET version = 0"));
                    s.execute(QStringLiteral("DELETE FROM search_index"));
                    return okVoid();
                })).isOk());
    service = started();
    EXPECT_EQ(ids(find(*service, QStringLiteral("عتيب"))), QStringList{t});
}

TEST_F(SearchIndexFollowingTest, RebuildAndCatchUpGoAcrossTheirChunks) {
    manyTenants(2100, QStringLiteral("bulk"));
    auto service = started();
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM search_index")), 2100);
    // More matches than a table ranks: still its cut, ranked among the first.
    EXPECT_EQ(find(*service, QStringLiteral("bulk")).size(), 8u);
    EXPECT_EQ(find(*service, QStringLiteral("bulk"), QStringLiteral("tenants")).size(), 30u);
    EXPECT_EQ(ids(find(*service, QStringLiteral("bulk 2077"))), QStringList{QStringLiteral("bulk-2077")});

    // An import: 1,200 renames in one commit, one journal entry each.
    ASSERT_TRUE(awaitResult(db().transaction<Unit>([](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("UPDATE tenants SET full_name_ar = 'imported ' || rowid WHERE rowid <= 1200"));
                    s.execute(QStringLiteral("INSERT INTO change_log (entity_table, entity_id, op, changed_at)"
                                             " SELECT 'tenants', id, 'U', 1 FROM tenants WHERE rowid <= 1200 ORDER BY rowid"));
                    return okVoid();
                })).isOk());
    caughtUp(*service);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM search_index WHERE search_index MATCH '\"imported\"*'")), 1200);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM search_index WHERE search_index MATCH '\"bulk\"*'")), 900);
    EXPECT_EQ(stale(), 0);
}

}  // namespace
}  // namespace dv
