#pragma once

#include "features/reports/domain/report_table.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace dv {

// What a running report shares with the screen that asked for it: how far
// it has come, the rows made so far and whether to stop. The job writes it
// on the database worker, the screen reads and cancels it on the UI thread.
class ReportProgress {
public:
    // The job stops at its next check; its result is a failure nobody shows.
    void cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    // Rows made so far, told every few hundred rows.
    int rows() const { return rows_.load(std::memory_order_relaxed); }
    // How far through the period the rows have come, 0 to 1000, for the
    // reports listed in date order; -1 when the order does not tell.
    int perMille() const { return perMille_.load(std::memory_order_relaxed); }
    void tell(int rows, int perMille) {
        rows_.store(rows, std::memory_order_relaxed);
        perMille_.store(perMille, std::memory_order_relaxed);
    }

    // The reports whose rows are made in their final order hand them over in
    // batches as they are made, so the screen shows the first rows while the
    // run goes on. Each row once, in order; the run's result holds them all.
    void hand(ReportTable batch) {
        const std::lock_guard lock(handedMutex_);
        if (handed_.empty()) handed_ = std::move(batch);
        else handed_.append(batch);
    }
    // The rows handed over since the last take.
    ReportTable takeRows() {
        const std::lock_guard lock(handedMutex_);
        return std::exchange(handed_, {});
    }

private:
    std::atomic<bool> cancelled_{false};
    std::atomic<int> rows_{0};
    std::atomic<int> perMille_{-1};
    std::mutex handedMutex_;
    ReportTable handed_;
};

}  // namespace dv
