#pragma once

#include "core/db/live_query.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace dv::test {

// Waits for a live query's first result and gives it; a failure fails the test.
template <typename T>
const T& firstValue(LiveQuery<T>& q) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return q.state() != LiveQueryBase::State::Loading; }, 10000));
    EXPECT_EQ(q.state(), LiveQueryBase::State::Data) << (q.failure() ? q.failure()->code().toStdString() : "");
    return *q.value();
}

// Runs `write` and waits for the query's next result.
template <typename T, typename W>
const T& valueAfter(LiveQuery<T>& q, W write) {
    firstValue(q);
    QSignalSpy spy(&q, &LiveQueryBase::changed);
    write();
    EXPECT_TRUE(spy.wait(10000));
    return *q.value();
}

}  // namespace dv::test
