#include "app/shell/periodic_loop.h"
#include "support/test_env.h"

#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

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

}  // namespace
}  // namespace dv
