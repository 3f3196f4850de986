#pragma once

#include "core/db/app_database.h"
#include "support/test_env.h"
#include "features/search/data/search_service.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"

#include <QTest>

#include <gtest/gtest.h>

namespace dv {

using test::awaitResult;

// A fresh database and the search service over it, as the tests of the index use them.
class SearchServiceTest : public ::testing::Test {
protected:
    AppDatabase& db() { return *fx.db; }

    // A journaled write, as a repository makes it.
    void write(const QString& sql, std::vector<SqlValue> binds, const QString& table, const QString& id,
               const QString& op = QStringLiteral("U")) {
        auto r = awaitResult(db().transaction<Unit>([=](DbSession& s) -> VoidResult {
            s.execute(sql, binds);
            s.journal(id, table, op);
            return okVoid();
        }));
        ASSERT_TRUE(r.isOk());
    }
    QString tenant(const QString& name, QStringList phones = {}) {
        return test::seedTenant(db(), {.fullNameAr = name, .phones = phones});
    }
    std::vector<SearchHit> find(SearchService& s, const QString& q, std::optional<QString> table = std::nullopt) {
        auto r = awaitResult(s.search(q, table));
        EXPECT_TRUE(r.isOk());
        return r.isOk() ? r.value() : std::vector<SearchHit>{};
    }
    QStringList ids(const std::vector<SearchHit>& hits) {
        QStringList out;
        for (const auto& h : hits) out << h.i;
        return out;
    }
    std::unique_ptr<SearchService> started() {
        auto s = std::make_unique<SearchService>(db());
        EXPECT_TRUE(awaitResult(s->start()).isOk());
        return s;
    }
    // Waits until the service has handled the journal up to its newest entry.
    void caughtUp(SearchService& s) {
        const std::int64_t newest = fx.scalar(QStringLiteral("SELECT max(seq) FROM change_log"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.lastHandledSeq() >= newest; }, test::kAwaitLimitMs)) << s.lastHandledSeq() << " of " << newest;
        (void)awaitResult(s.serialized([] { return QtFuture::makeReadyFuture(okVoid()); }));
    }

    test::AppDbFixture fx;
};

}  // namespace dv
