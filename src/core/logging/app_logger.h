#pragma once

#include "core/logging/log_record.h"

#include <QString>

#include <exception>
#include <memory>
#include <mutex>
#include <vector>

namespace dv {

class Clock;

// The one threshold and the sinks that every area's logger passes records to.
// The process has one (LogRoot::process()); tests make their own.
class LogRoot {
public:
    LogRoot();
    ~LogRoot();

    // Effective once: sets the threshold (All when verbose, else Warning) and the
    // sinks; later calls change nothing and return false.
    bool init(bool verbose, std::vector<std::shared_ptr<LogSink>> sinks, const Clock* clock = nullptr);

    LogLevel threshold() const;
    bool isLoggable(LogLevel level) const { return static_cast<int>(level) >= static_cast<int>(threshold()); }

    // Never throws: a failing sink loses the record, not the caller's work.
    void publish(const QString& area, LogLevel level, const QString& message, const QString& error) noexcept;

    static LogRoot& process();

private:
    mutable std::mutex mutex_;
    bool initialised_ = false;
    LogLevel threshold_ = LogLevel::Warning;
    std::vector<std::shared_ptr<LogSink>> sinks_;
    const Clock* clock_ = nullptr;
};

// A named logger for one area ("bootstrap", "search", "backup-scheduler", ...).
// Records below the root's threshold are not made at all. Messages must never
// carry secrets (keys, passwords, tokens); long hexadecimal runs, the shape of
// raw key material, are masked as a last guard.
class AppLogger {
public:
    static AppLogger of(const QString& area) { return AppLogger(area, LogRoot::process()); }
    AppLogger(QString area, LogRoot& root) : area_(std::move(area)), root_(&root) {}

    // Start-up calls this once, before it logs anything: warnings and errors go to
    // standard error and to the size-capped log file under the application data
    // folder (see log_sinks.h).
    static bool init(bool verbose, std::vector<std::shared_ptr<LogSink>> sinks, const Clock* clock = nullptr) {
        return LogRoot::process().init(verbose, std::move(sinks), clock);
    }

    const QString& area() const { return area_; }

    void info(const QString& message) const;
    void warn(const QString& message, const QString& error = {}) const;
    void warn(const QString& message, const std::exception& error) const;
    void error(const QString& message, const QString& error) const;
    void error(const QString& message, const std::exception& error) const;

private:
    void log(LogLevel level, const QString& message, const QString& error) const;

    QString area_;
    LogRoot* root_;
};

// Masks every run of 32 or more hexadecimal digits.
QString maskKeyMaterial(const QString& text);

}  // namespace dv
