/*
 * Replays timed failures against a hand-set clock to check when they are reported. The cases
 * expect a window that opens at its first failure, still counts one 10 seconds later, and reports
 * on the sixth only. The next failure after that opens a new window.
 */
#include "ui/map/tile_error_window.h"

#include <gtest/gtest.h>

using namespace dv;

namespace {

// atMs counts from the start of the run, not from the previous failure; reports is what
// recordFailure() should return.
struct Failure { qint64 atMs; bool reports; };

void run(const std::vector<Failure>& failures) {
    FixedClock clock(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    const QDateTime start = clock.now();
    TileErrorWindow window(clock);
    for (size_t i = 0; i < failures.size(); ++i) {
        clock.set(start.addMSecs(failures[i].atMs));
        EXPECT_EQ(window.recordFailure(), failures[i].reports) << "failure #" << i + 1 << " at " << failures[i].atMs;
    }
}

}  // namespace

TEST(TileErrorWindow, SixthFailureWithinTenSecondsReportsOnce) {
    run({{0, false}, {100, false}, {200, false}, {300, false}, {400, false},
         {500, true}, {600, false}, {9000, false}});
}

TEST(TileErrorWindow, TenSecondsAfterTheFirstFailureStillCounts) {
    run({{0, false}, {2000, false}, {4000, false}, {6000, false}, {8000, false}, {10'000, true}});
}

// The second window opens at 10'001, so its sixth failure is at 10'006; 20'500 is 10'499 ms after
// that opening and begins a third.
TEST(TileErrorWindow, LaterFailureOpensANewWindowThatReportsAgain) {
    // Five failures, then one just past the window: it starts over at 1.
    run({{0, false}, {1, false}, {2, false}, {3, false}, {4, false},
         {10'001, false}, {10'002, false}, {10'003, false}, {10'004, false}, {10'005, false},
         {10'006, true}, {10'007, false},
         // A window that reported is followed by one that reports again.
         {20'500, false}, {20'501, false}, {20'502, false}, {20'503, false}, {20'504, false}, {20'505, true}});
}

TEST(TileErrorWindow, CountRestartsAtOneInTheNewWindow) {
    FixedClock clock(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
    TileErrorWindow window(clock);
    for (int i = 0; i < 4; ++i) window.recordFailure();
    EXPECT_EQ(window.count(), 4);
    // One millisecond past the last moment that still counts, 10'000.
    clock.advanceMs(10'001);
    window.recordFailure();
    EXPECT_EQ(window.count(), 1);
}
