#pragma once

#include <QDate>
#include <QDateTime>

#include <mutex>

namespace dv {

// The one source of "now". Services receive a Clock so tests can fix time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;  // local time

    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until a test moves it. The database worker reads
// it while a test moves it on the UI thread.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override {
        std::lock_guard lock(mutex_);
        return at_;
    }
    void set(QDateTime at) {
        std::lock_guard lock(mutex_);
        at_ = std::move(at);
    }
    void advanceMs(qint64 ms) {
        std::lock_guard lock(mutex_);
        at_ = at_.addMSecs(ms);
    }

private:
    mutable std::mutex mutex_;
    QDateTime at_;
};

}  // namespace dv
