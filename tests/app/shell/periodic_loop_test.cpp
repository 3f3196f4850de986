#include "app/shell/periodic_loop.h"
#include "support/test_env.h"

#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace dv {
namespace {

// However an evaluation fails (it throws, its run ends with an exception now
// or later, with something that is not a std::exception), the failure is
// logged and the next start runs again: the loop never stops for the rest of
// the run.
TEST(PeriodicLoop, AnEvaluationThatThrowsOrFailsIsLoggedAndTheLoopGoesOn) {
    int calls = 0;
    std::shared_ptr<QPromise<void>> later;
    PeriodicLoop loop(std::chrono::hours(1), [&]() -> QFuture<void> {
        switch (++calls) {
        case 1: throw std::runtime_error("thrown");
        case 2: throw 42;
        case 3: return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("ended failed")));
        case 4:
            later = std::make_shared<QPromise<void>>();
            later->start();
            return later->future();
        default: return QtFuture::makeReadyFuture();
        }
    });
    for (int i = 1; i <= 3; ++i) {
        loop.start();
        EXPECT_EQ(calls, i);
        EXPECT_FALSE(loop.isRunning()) << i;
    }
    loop.start();
    EXPECT_TRUE(loop.isRunning());
    loop.start();  // never over a running check
    EXPECT_EQ(calls, 4);
    later->setException(std::make_exception_ptr(std::runtime_error("failed later")));
    later->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loop.isRunning(); }, test::kAwaitLimitMs));
    loop.start();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(loop.runsStarted(), 5);
    EXPECT_TRUE(loop.timerStarted());
}

// A start that must not be lost (a new date) while a check is under way runs
// once that check ends, however often it was asked; a plain start is dropped.
TEST(PeriodicLoop, AFollowingStartRunsOnceAfterTheRunningCheck) {
    std::vector<std::shared_ptr<QPromise<void>>> runs;
    PeriodicLoop loop(std::chrono::hours(1), [&]() -> QFuture<void> {
        runs.push_back(std::make_shared<QPromise<void>>());
        runs.back()->start();
        return runs.back()->future();
    });
    loop.start();
    loop.startOrFollow();
    loop.startOrFollow();
    loop.start();
    EXPECT_EQ(runs.size(), 1u) << "never over a running check";
    runs[0]->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs.size() == 2; }, test::kAwaitLimitMs)) << "the new date follows";
    EXPECT_TRUE(loop.isRunning());
    runs[1]->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loop.isRunning(); }, test::kAwaitLimitMs));
    QTest::qWait(50);  // nothing more follows
    EXPECT_EQ(loop.runsStarted(), 2);
    loop.startOrFollow();
    EXPECT_EQ(loop.runsStarted(), 3) << "when idle it runs at once";
    runs[2]->finish();
}

}  // namespace
}  // namespace dv
