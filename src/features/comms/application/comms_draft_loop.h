#pragma once

#include "features/comms/application/comms_draft_engine.h"

#include <QFuture>

#include <chrono>

namespace dv {

// The draft engine as the shell's periodic loop runs it: every kInterval and
// once at each build of the shell. The shell's loop keeps the one timer and
// never begins a run while one is going.
class CommsDraftLoop {
public:
    static constexpr std::chrono::seconds kInterval{900};

    explicit CommsDraftLoop(const CommsDraftEngine& engine) : engine_(engine) {}

    // One evaluation; finishes when it is over, whatever it drafted.
    QFuture<void> runOnce() const {
        return QFuture<void>(engine_.evaluate());
    }

private:
    const CommsDraftEngine& engine_;
};

}  // namespace dv
