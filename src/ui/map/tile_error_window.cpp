/*
 * Counts failures against a clock and signals at most once per window.
 */
#include "ui/map/tile_error_window.h"

namespace dv {

bool TileErrorWindow::recordFailure() {
    const qint64 now = clock_.nowMs();
    // Strictly greater: a failure exactly 10000 ms after the start still counts in the old window.
    if (!started_ || now - windowStartMs_ > kWindowMs) {
        started_ = true;
        windowStartMs_ = now;
        count_ = 0;
        fired_ = false;
    }
    ++count_;
    if (count_ > kTolerated && !fired_) {
        fired_ = true;
        return true;
    }
    return false;
}

}  // namespace dv
