#pragma once

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/time/clock.h"
#include "support/test_env.h"

#include <QFuture>
#include <QUuid>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace dv::test {

// Waits for a future while the UI thread's events run (live queries need them).
template <typename T>
T awaitResult(QFuture<T> future) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    return future.result();
}

// The application's real database (tables, seed, journal) in a fresh file
// under the test home, with a test key and a clock that stands still.
struct AppDbFixture {
    AppDbFixture()
        : path(tempDir(QStringLiteral("appdb/") + QUuid::createUuid().toString(QUuid::WithoutBraces)) +
               QStringLiteral("/data/dalvor.db")),
          db(std::make_unique<AppDatabase>(appDatabaseConfig(path, QStringLiteral("test-key-app-db-0123456789abcdefghijklmn="), clock))) {}

    // One integer of a raw select, for checks.
    std::int64_t scalar(const QString& sql, std::vector<SqlValue> binds = {}) {
        auto r = awaitResult(db->run<std::int64_t>([sql, binds](DbSession& s) -> Result<std::int64_t> {
            return std::get<std::int64_t>(s.select(sql, binds).at(0, 0));
        }));
        return r.isOk() ? r.value() : -1;
    }
    // One text of a raw select; "<null>" for NULL.
    QString text(const QString& sql, std::vector<SqlValue> binds = {}) {
        auto r = awaitResult(db->run<QString>([sql, binds](DbSession& s) -> Result<QString> {
            const SqlValue v = s.select(sql, binds).at(0, 0);
            if (auto* t = std::get_if<QString>(&v)) return *t;
            return QStringLiteral("<null>");
        }));
        return r.isOk() ? r.value() : QStringLiteral("<failed>");
    }

    std::shared_ptr<FixedClock> clock =
        std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    QString path;
    std::unique_ptr<AppDatabase> db;
};

}  // namespace dv::test
