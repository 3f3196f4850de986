#pragma once

#include <QDateTime>
#include <QString>

namespace dv {

// Levels from low to high; the values order them.
enum class LogLevel { All = 0, Info = 800, Warning = 900, Error = 1000 };

QString logLevelName(LogLevel level);

struct LogRecord {
    QString area;
    LogLevel level = LogLevel::Info;
    QString message;
    QDateTime time;
    QString error;  // the cause's text, where the caller gives one
};

// One line: "2024-03-05T10:00:00.000 WARNING [search] search catch-up failed: <cause>".
QString formatLogLine(const LogRecord& record);

// Where records go. Sinks are called under the root's lock, one record at a time.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;
};

}  // namespace dv
