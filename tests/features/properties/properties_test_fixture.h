#pragma once

#include "features/properties/data/properties_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/property_fixtures.h"
#include "support/live_query_waits.h"
#include "support/test_env.h"

#include <QSignalSpy>

namespace dv::test {

// The real database with the properties repository over it; the clock stands
// at 2026-03-01 09:00 UTC, so "today" is 2026-03-01.
class PropertiesTest : public ::testing::Test, protected AppDbFixture {
protected:
    std::int64_t journalCount() { return scalar(QStringLiteral("SELECT COUNT(*) FROM change_log")); }
    // "op|table|changes|summary" of the journal's last entry.
    QString lastJournal() {
        return text(QStringLiteral("SELECT op || '|' || entity_table || '|' || COALESCE(changes, '-') || '|' || "
                                   "COALESCE(summary_key, '-') FROM change_log ORDER BY seq DESC LIMIT 1"));
    }
    QString propertyCode(const QString& id) { return text(QStringLiteral("SELECT code FROM properties WHERE id = ?1"), {id}); }

    template <typename T>
    T ok(QFuture<Result<T>> future) {
        const Result<T> r = awaitResult(future);
        if (r.isErr()) ADD_FAILURE() << "unexpected failure " << r.failure().code().toStdString() << " "
                                      << r.failure().messageKey().toStdString();
        return r.isOk() ? r.value() : T{};
    }
    template <typename T>
    AppFailure failed(QFuture<Result<T>> future) {
        const Result<T> r = awaitResult(future);
        if (r.isOk()) {
            ADD_FAILURE() << "expected a failure";
            return UnexpectedFailure{};
        }
        return r.failure();
    }
    // The first data of a live query, once the commits made before it have been heard.
    template <typename T>
    T dataOf(LiveQuery<T>& q) {
        settleLiveQueries(*db);
        EXPECT_EQ(q.state(), LiveQueryBase::State::Data);
        return q.value().value_or(T{});
    }
    // Waits for the next run of a live query after a write.
    template <typename T>
    T nextDataOf(LiveQuery<T>& q, QSignalSpy& spy, qsizetype seen) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() > seen; }, test::kAwaitLimitMs));
        return q.value().value_or(T{});
    }

    PropertyFixtureIds property(PropertyFixture spec = {}) { return addPropertyWithUnits(*db, spec); }

    PropertiesRepository repo{*db, *clock};
};

inline const AppFailure kNameRequired = ValidationFailure::of(QStringLiteral("name"), QStringLiteral("requiredField"));

}  // namespace dv::test
