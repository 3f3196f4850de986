#include "core/async/continue_on.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace dv {
namespace {

// A thread that finishes promises, as the database worker does.
class Finisher {
public:
    Finisher() : thread_([this] { loop(); }) {}
    ~Finisher() {
        post({});
        thread_.join();
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void loop() {
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            if (!job) return;
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
};

QFuture<int> finishedElsewhere(Finisher& finisher, int value) {
    auto promise = std::make_shared<QPromise<int>>();
    QFuture<int> future = promise->future();
    promise->start();
    finisher.post([promise, value] {
        promise->addResult(value);
        promise->finish();
    });
    return future;
}

// Attached while the other thread finishes the future, each continuation runs
// once. then() runs some twice here, and the second run crashes (about one
// run of this test in two, on the old way).
TEST(ContinueOn, AttachedWhileAnotherThreadFinishesRunsEachContinuationOnce) {
    Finisher finisher;
    QObject context;
    constexpr int kRounds = 40000;
    std::vector<int> runs(kRounds, 0);
    int delivered = 0;
    for (int i = 0; i < kRounds; ++i) {
        QFuture<int> future = finishedElsewhere(finisher, i);
        // Attaches at a point that moves across the other thread's finish.
        volatile int spin = (i * 37) % 60000;
        while (spin > 0) {
            spin = spin - 1;
        }
        continueOn(future, &context, [&](int v) {
            ++runs[v];
            ++delivered;
        });
        if (i % 64 == 0) QCoreApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered >= kRounds; }, 20000));
    QTest::qWait(20);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), kRounds);
}

TEST(ContinueOn, TakesTheValueOrTheFutureAndChainsWhatItReturnsOnTheContextsThread) {
    Finisher finisher;
    QObject context;
    QFuture<QString> text = continueOn(finishedElsewhere(finisher, 41), &context, [](int v) { return QString::number(v + 1); });
    QFuture<int> size = continueOn(text, &context, [](const QFuture<QString>& f) { return int(f.result().size()); });
    // A function that returns a future gives the future of its end.
    QFuture<int> nested = continueOn(size, &context, [&](int n) { return finishedElsewhere(finisher, n * 10); });
    // Asked from another thread, it still runs on the context's.
    QThread* ranOn = nullptr;
    QFuture<void> asked;
    std::thread([&] {
        asked = continueOn(finishedElsewhere(finisher, 0), &context, [&](int) { ranOn = QThread::currentThread(); });
    }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return nested.isFinished() && asked.isFinished(); }, 5000));
    EXPECT_EQ(text.result(), QStringLiteral("42"));
    EXPECT_EQ(size.result(), 2);
    EXPECT_EQ(nested.result(), 20);
    EXPECT_EQ(ranOn, context.thread());

    // All of them, a cancelled one too.
    QPromise<int> dropped;
    dropped.start();
    QFuture<QList<QFuture<int>>> all =
        whenAllOn(QList<QFuture<int>>{finishedElsewhere(finisher, 1), dropped.future(), finishedElsewhere(finisher, 2)}, &context);
    dropped.future().cancel();
    dropped.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return all.isFinished(); }, 5000));
    ASSERT_EQ(all.result().size(), 3);
    EXPECT_EQ(all.result().at(2).result(), 2);
    EXPECT_TRUE(all.result().at(1).isCanceled());

    // Already ended, on the context's thread: at once, as then() does.
    bool ran = false;
    continueOn(QtFuture::makeReadyFuture(), &context, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(ContinueOn, NothingRunsOnceTheContextIsGoneOrTheFutureIsCancelledOrFailed) {
    QPromise<int> pending;
    pending.start();
    bool ran = false;
    QFuture<void> orphan;
    {
        QObject context;
        orphan = continueOn(pending.future(), &context, [&](int) { ran = true; });
    }
    pending.addResult(1);
    pending.finish();
    QTest::qWait(20);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(orphan.isCanceled());

    QObject context;
    QPromise<int> dropped;
    dropped.start();
    QFuture<void> after = continueOn(dropped.future(), &context, [&](int) { ran = true; });
    dropped.future().cancel();
    dropped.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return after.isFinished(); }, 5000));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(after.isCanceled());

    // A failure is passed on, the future's or fn's, as then() does.
    QPromise<int> failing;
    failing.start();
    failing.setException(std::make_exception_ptr(std::runtime_error("lost")));
    failing.finish();
    QFuture<void> failed = continueOn(failing.future(), &context, [&](int) { ran = true; });
    QFuture<int> threw = continueOn(QtFuture::makeReadyFuture(1), &context, [](int) -> int { throw std::runtime_error("bad"); });
    // A function of the future sees the failure.
    bool seen = false;
    continueOn(failing.future(), &context, [&](QFuture<int> f) {
        EXPECT_THROW(f.waitForFinished(), std::runtime_error);
        seen = true;
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(ran);
    EXPECT_THROW(failed.waitForFinished(), std::runtime_error);
    EXPECT_THROW(threw.waitForFinished(), std::runtime_error);
}

}  // namespace
}  // namespace dv
