#pragma once

#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <memory>

#include <gtest/gtest.h>

namespace dv::test {

// Waits for a live query's first result and gives it; a failure fails the test.
template <typename T>
const T& firstValue(LiveQuery<T>& q) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return q.state() != LiveQueryBase::State::Loading; }, test::kAwaitLimitMs));
    EXPECT_EQ(q.state(), LiveQueryBase::State::Data) << (q.failure() ? q.failure()->code().toStdString() : "");
    return *q.value();
}

// Lets the UI thread take a turn: whatever was posted to it before is handled.
inline bool oneTurn() {
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(qApp, [ran] { *ran = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([ran] { return *ran; }, test::kAwaitLimitMs);
}

// Waits until every commit so far has been heard and every run it asked for
// has answered, without guessing a time. A commit's notice reaches the UI
// thread before its job's future finishes; the run it asks for starts a turn
// later, and the worker answers jobs in order. A run that was already under
// way when a notice came asks for one more run when it ends: a second round.
inline void settleLiveQueries(AppDatabase& db) {
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(oneTurn());  // the notices: runs are queued
        EXPECT_TRUE(oneTurn());  // the queued runs start their jobs
        auto barrier = db.run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return barrier.isFinished(); }, test::kAwaitLimitMs));
        EXPECT_TRUE(oneTurn());  // the runs' answers reach their queries
    }
}

// Runs `write` and waits for the query's next result.
template <typename T, typename W>
const T& valueAfter(LiveQuery<T>& q, W write) {
    firstValue(q);
    QSignalSpy spy(&q, &LiveQueryBase::changed);
    write();
    EXPECT_TRUE(spy.wait(test::kAwaitLimitMs));
    return *q.value();
}

}  // namespace dv::test
