#pragma once

#include "core/logging/log_record.h"

#include <QString>

#include <memory>
#include <vector>

namespace dv {

class AppFolders;

// Writes each record as one line to standard error.
class StderrLogSink final : public LogSink {
public:
    void write(const LogRecord& record) override;
};

// Appends lines to "<application data>/logs/dalvor.log". When the file would
// pass the cap it is moved to "dalvor.log.1" (replacing the older one), so the
// logs never take more than twice the cap.
class FileLogSink final : public LogSink {
public:
    static constexpr qint64 kDefaultCapBytes = 1024 * 1024;

    explicit FileLogSink(const AppFolders& folders, qint64 capBytes = kDefaultCapBytes);
    void write(const LogRecord& record) override;
    const QString& path() const { return path_; }

private:
    QString path_;
    qint64 capBytes_;
};

// What start-up passes to AppLogger::init: standard error and the log file.
std::vector<std::shared_ptr<LogSink>> defaultLogSinks(const AppFolders& folders);

// Keeps records in memory; for tests.
class MemoryLogSink final : public LogSink {
public:
    void write(const LogRecord& record) override { records.push_back(record); }
    std::vector<LogRecord> records;
};

}  // namespace dv
