/*
 * Runs a table of received/total pairs through downloadPercent, where a zero or negative total
 * must yield no value.
 */
#include "features/updates/domain/download_percent.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

TEST(DownloadPercent, RoundsHalvesUpAndNeedsAKnownSize) {
    struct Case {
        qint64 received, total;
        std::optional<int> percent;
    };
    // Exact halves pin the rounding: 1/8 is 12.5 and gives 13, while 199/200 is 99.5, so 100 can
    // appear before completion.
    for (const Case& c : {Case{0, 0, {}}, Case{500, -1, {}}, Case{0, 10, 0}, Case{1, 8, 13}, Case{1, 200, 1},
                          Case{199, 200, 100}, Case{1, 3, 33}, Case{2, 3, 67}, Case{10, 10, 100}}) {
        EXPECT_EQ(downloadPercent({c.received, c.total}), c.percent) << c.received << "/" << c.total;
    }
}

}  // namespace
}  // namespace dv
