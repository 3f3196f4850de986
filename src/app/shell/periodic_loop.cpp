#include "app/shell/periodic_loop.h"

#include <QLoggingCategory>
#include <QTimer>

namespace dv {
namespace {
Q_LOGGING_CATEGORY(lcLoop, "dv.loops")
}

PeriodicLoop::PeriodicLoop(std::chrono::seconds interval, Evaluation evaluation, QObject* parent)
    : QObject(parent), interval_(interval), evaluation_(std::move(evaluation)) {}

void PeriodicLoop::start() {
    if (!timer_) {
        timer_ = new QTimer(this);
        timer_->setInterval(interval_);
        connect(timer_, &QTimer::timeout, this, &PeriodicLoop::runOnce);
        timer_->start();
    }
    runOnce();
}

void PeriodicLoop::runOnce() {
    if (running_ || !evaluation_) return;
    running_ = true;
    ++runsStarted_;
    QFuture<void> run;
    try {
        run = evaluation_();
    } catch (const std::exception& e) {
        qCWarning(lcLoop) << "loop evaluation failed:" << e.what();
    }
    if (run.isFinished() || !run.isValid()) {
        running_ = false;
        return;
    }
    run.then(this, [this] { running_ = false; }).onCanceled(this, [this] { running_ = false; });
}

}  // namespace dv
