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
    // A failed evaluation is logged and the loop goes on: the next tick runs again.
    QFuture<void> run;
    try {
        run = evaluation_();
    } catch (const std::exception& e) {
        qCWarning(lcLoop) << "loop evaluation failed:" << e.what();
    } catch (...) {
        qCWarning(lcLoop) << "loop evaluation failed";
    }
    if (!run.isValid() || run.isFinished()) {
        running_ = false;
        if (run.isValid()) logFailure(run);
        return;
    }
    run.then(this, [this] { running_ = false; })
        .onFailed(this, [this](const std::exception& e) {
            qCWarning(lcLoop) << "loop evaluation failed:" << e.what();
            running_ = false;
        })
        .onFailed(this, [this] {
            qCWarning(lcLoop) << "loop evaluation failed";
            running_ = false;
        })
        .onCanceled(this, [this] { running_ = false; });
}

void PeriodicLoop::logFailure(QFuture<void> finished) {
    try {
        finished.waitForFinished();  // finished already: rethrows what the run ended with, if anything
    } catch (const std::exception& e) {
        qCWarning(lcLoop) << "loop evaluation failed:" << e.what();
    } catch (...) {
        qCWarning(lcLoop) << "loop evaluation failed";
    }
}

}  // namespace dv
