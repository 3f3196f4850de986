#include "core/time/date_source.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace dv {
namespace {

const QTimeZone kRiyadh("Asia/Riyadh");

// A clock that runs with real time from a chosen start, for the midnight timer.
class RunningClock final : public Clock {
public:
    explicit RunningClock(QDateTime start) : start_(std::move(start)) { elapsed_.start(); }
    QDateTime now() const override { return start_.addMSecs(elapsed_.elapsed()); }

private:
    QDateTime start_;
    QElapsedTimer elapsed_;
};

QDate announced(const QSignalSpy& spy, int i) { return spy.at(i).at(0).toDate(); }

TEST(DateSource, TheMidnightTimerAnnouncesTheNewDayOnceAndArmsForTheNext) {
    ASSERT_TRUE(kRiyadh.isValid());
    RunningClock clock(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59, 700), kRiyadh));
    DateSource dates(clock);
    QSignalSpy spy(&dates, &DateSource::dateChanged);
    dates.start();
    EXPECT_LE(dates.msUntilMidnight(), 300);
    EXPECT_EQ(dates.today(), QDate(2026, 12, 14));

    ASSERT_TRUE(spy.wait(10'000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(announced(spy, 0), QDate(2026, 12, 15));
    EXPECT_EQ(dates.today(), QDate(2026, 12, 15));
    EXPECT_GT(dates.msUntilMidnight(), 86'000'000) << "midnight is the Riyadh one, a day on";
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 1);
}

// The coarse check sees what no timer can: a clock set forward or back, and a
// wake from sleep (the machine's timers stood still while the date moved).
TEST(DateSource, TheCoarseCheckFollowsJumpsAndAWakeFromSleep) {
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(23, 0), kRiyadh));
    DateSource dates(clock);
    QSignalSpy spy(&dates, &DateSource::dateChanged);
    dates.start(20);
    EXPECT_EQ(dates.msUntilMidnight(), 3'600'000);

    clock.set(QDateTime(QDate(2026, 12, 15), QTime(8, 0), kRiyadh));  // slept through midnight
    ASSERT_TRUE(spy.wait(10'000));
    EXPECT_EQ(announced(spy, 0), QDate(2026, 12, 15));
    EXPECT_EQ(dates.msUntilMidnight(), 16 * 3'600'000);

    clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 30), kRiyadh));  // the same day: nothing to tell
    clock.set(QDateTime(QDate(2026, 12, 20), QTime(9, 30), kRiyadh));  // forward five days
    ASSERT_TRUE(spy.wait(10'000));
    EXPECT_EQ(announced(spy, 1), QDate(2026, 12, 20));

    clock.set(QDateTime(QDate(2026, 12, 13), QTime(22, 0), kRiyadh));  // set back
    ASSERT_TRUE(spy.wait(10'000));
    EXPECT_EQ(announced(spy, 2), QDate(2026, 12, 13));
    EXPECT_EQ(dates.msUntilMidnight(), 2 * 3'600'000);
    QTest::qWait(100);
    EXPECT_EQ(spy.count(), 3) << "each change is told once";
}

// Without timers (a database in a test): check() tells at once; a change first
// seen by a read is told on the next turn, not in the middle of the read.
TEST(DateSource, ACheckTellsAtOnceAndAReadTellsOnTheNextTurn) {
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 0), kRiyadh));
    DateSource dates(clock);
    QSignalSpy spy(&dates, &DateSource::dateChanged);
    EXPECT_FALSE(dates.started());

    clock.set(QDateTime(QDate(2026, 12, 15), QTime(0, 0), kRiyadh));
    dates.check();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(announced(spy, 0), QDate(2026, 12, 15));
    dates.check();
    EXPECT_EQ(spy.count(), 1);

    clock.set(QDateTime(QDate(2026, 12, 16), QTime(0, 0), kRiyadh));
    EXPECT_EQ(dates.todayIso(), QStringLiteral("2026-12-16"));
    EXPECT_EQ(dates.today(), QDate(2026, 12, 16));
    EXPECT_EQ(spy.count(), 1);
    ASSERT_TRUE(spy.wait(10'000));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(announced(spy, 1), QDate(2026, 12, 16));
}

}  // namespace
}  // namespace dv
