#pragma once

#include "core/time/clock.h"

namespace dv {

// Watches tile failures in windows of 10 seconds that start at a window's first
// failure; the sixth failure of a window reports the tiles as unavailable, once.
class TileErrorWindow {
public:
    static constexpr qint64 kWindowMs = 10'000;
    static constexpr int kTolerated = 5;

    explicit TileErrorWindow(const Clock& clock) : clock_(clock) {}

    // Counts one failure; true exactly when the listener is to be called now.
    bool recordFailure();

    int count() const { return count_; }

private:
    const Clock& clock_;
    int count_ = 0;
    qint64 windowStartMs_ = 0;
    bool started_ = false;
    bool fired_ = false;
};

}  // namespace dv
