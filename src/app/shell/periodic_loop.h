#pragma once

#include <QFuture>
#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace dv {

// A background check that runs on a timer and once more each time start() is
// called. The timer is made on the first start only, and a new run never
// begins while the previous one is still going, however often start() comes.
// An evaluation that throws, or whose run ends with an exception, is logged;
// the loop keeps running.
class PeriodicLoop final : public QObject {
    Q_OBJECT
public:
    using Evaluation = std::function<QFuture<void>()>;

    PeriodicLoop(std::chrono::seconds interval, Evaluation evaluation, QObject* parent = nullptr);

    void start();
    // As start(), but a run asked for while one is going is kept and begins
    // when that one ends (once, however many were asked): a new date must be
    // judged, not only the date the running check began with.
    void startOrFollow();
    bool timerStarted() const { return timer_ != nullptr; }
    bool isRunning() const { return running_; }
    int runsStarted() const { return runsStarted_; }

private:
    void runOnce();
    void ended();
    void makeTimer();
    static void logFailure(QFuture<void> finished);

    std::chrono::seconds interval_;
    Evaluation evaluation_;
    QTimer* timer_ = nullptr;
    bool running_ = false;
    bool followUp_ = false;
    int runsStarted_ = 0;
};

}  // namespace dv
