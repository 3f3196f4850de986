#pragma once

#include "core/db/database_hooks.h"
#include "core/db/db_open_error.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace dv {

class Clock;
class DbSession;
class SqliteConnection;

// The engine's page cache, in KiB: a large office's search and list indexes
// stay decrypted in memory (a page read again is a page decrypted again).
// It fills only as pages are read.
inline constexpr int kPageCacheKiB = 256 * 1024;

// For the benches: called on the worker after each job with its wall and
// worker-thread CPU time in nanoseconds. None by default, which costs one
// relaxed load a job; set it while no database is open.
using JobTimeObserver = void (*)(std::int64_t wallNs, std::int64_t cpuNs);
void setJobTimeObserver(JobTimeObserver observer);

// The one thread that owns the connection. Jobs run there one after another,
// in the order they were posted. The file is opened by the first job; when the
// opening fails its error is kept, and every job of the run gets it.
class DbWorker {
public:
    // A job gets the session, or null and the opening's error.
    using Job = std::function<void(DbSession* session, const DbOpenError& openError)>;

    DbWorker(QString path, QByteArray key, DatabaseHooks hooks, std::shared_ptr<const Clock> clock,
             std::function<void(const QSet<QString>&)> onCommit);
    // Runs the jobs already posted, then closes the connection. A long job
    // that watches databaseClosing() (db_closing.h) ends early at its next whole point.
    ~DbWorker();

    void post(Job job);
    std::optional<QString> openFailure() const;

private:
    void loop();
    void open();
    DbOpenError openOnce();  // one fresh opening; leaves the key

    const QString path_;
    QByteArray key_;  // dropped once the opening ended
    const DatabaseHooks hooks_;
    const std::shared_ptr<const Clock> clock_;
    const std::function<void(const QSet<QString>&)> onCommit_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<bool> stopRequested_{false};  // read by jobs without the lock
    bool opened_ = false;
    DbOpenError openError_;

    std::unique_ptr<SqliteConnection> connection_;
    std::unique_ptr<DbSession> session_;
    std::thread thread_;  // last: starts once everything above is in place
};

}  // namespace dv
