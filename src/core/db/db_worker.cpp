#include "core/db/db_worker.h"

#include "core/db/database_file.h"
#include "core/db/db_closing.h"
#include "core/db/db_session.h"
#include "core/db/sqlite_connection.h"
#include "core/db/system_error_watch.h"
#include "core/db/table_api.h"
#include "core/os/private_files.h"
#include "core/os/vector_state.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <new>

namespace dv {

Q_LOGGING_CATEGORY(lcDbWorker, "dv.db")

namespace {
// The closing flag of the worker whose thread this is.
thread_local const std::atomic<bool>* tClosing = nullptr;

std::atomic<JobTimeObserver> gJobTimeObserver{nullptr};

std::int64_t threadCpuNs() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
#else
    return 0;
#endif
}
std::int64_t wallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}


int userVersion(DbSession& s) {
    return static_cast<int>(std::get<std::int64_t>(s.connection().queryUncached(QStringLiteral("PRAGMA user_version")).at(0, 0)));
}
void setUserVersion(DbSession& s, int version) {
    s.executeOnce(QStringLiteral("PRAGMA user_version = %1").arg(version));
}
void requireWholeFile(DbSession& s) {
    SqlRows rows;
    try {
        rows = s.connection().queryUncached(QStringLiteral("PRAGMA quick_check"));
    } catch (const DbException& e) {
        // A check that could not read (the disk failed, no memory, no room for
        // its work) found nothing about the file; a page that does not decrypt
        // stops the check itself.
        if (const auto problem = databaseProblemOf(e.sqliteCode()); problem && !isFileProblem(*problem)) throw;
        throw DbException(QStringLiteral("the database file fails its check: %1").arg(QString::fromUtf8(e.what())),
                          SQLITE_CORRUPT);
    }
    if (rows.size() != 1 || rows.at(0, 0) != SqlValue(QStringLiteral("ok")))
        throw DbException(QStringLiteral("the database file fails its check: %1")
                              .arg(rows.size() && std::holds_alternative<QString>(rows.at(0, 0))
                                       ? std::get<QString>(rows.at(0, 0)).left(200)
                                       : QString()),
                          SQLITE_CORRUPT);
}
}  // namespace

void setJobTimeObserver(JobTimeObserver observer) { gJobTimeObserver.store(observer, std::memory_order_relaxed); }

bool databaseClosing() { return tClosing && tClosing->load(std::memory_order_relaxed); }

DbWorker::DbWorker(QString path, QByteArray key, DatabaseHooks hooks, std::shared_ptr<const Clock> clock,
                   std::function<void(const QSet<QString>&)> onCommit)
    : path_(std::move(path)),
      key_(std::move(key)),
      hooks_(std::move(hooks)),
      clock_(std::move(clock)),
      onCommit_(std::move(onCommit)),
      thread_([this] { loop(); }) {}

DbWorker::~DbWorker() {
    stopRequested_.store(true, std::memory_order_relaxed);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void DbWorker::post(Job job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

std::optional<QString> DbWorker::openFailure() const {
    std::lock_guard lock(mutex_);
    return openError_.failed() ? std::optional<QString>(openError_.detail) : std::nullopt;
}

void DbWorker::loop() {
    tClosing = &stopRequested_;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) break;  // stopping, with nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        if (!opened_) open();
        DbOpenError error;
        {
            std::lock_guard lock(mutex_);
            error = openError_;
        }
        const JobTimeObserver observer = gJobTimeObserver.load(std::memory_order_relaxed);
        const std::int64_t wall = observer ? wallNs() : 0, cpu = observer ? threadCpuNs() : 0;
        if (connection_) connection_->beginJobReads();
        clearUpperVectorState();  // whatever ran on this thread before (see vector_state.h)
        job(session_.get(), error);
        if (connection_) {
            try {
                connection_->endJobReads();
            } catch (const std::exception& e) {
                qCWarning(lcDbWorker).noquote() << "ending a job's reads failed:" << e.what();
            }
        }
        if (observer) observer(wallNs() - wall, threadCpuNs() - cpu);
    }
    session_.reset();
    connection_.reset();
}

void DbWorker::open() {
    opened_ = true;
    DbOpenError error = openOnce();
    // A disk that hands back wrong bytes without a word makes a sound file
    // look damaged once: the file is blamed only when a second, fresh opening
    // fails the same way.
    if (error.failed() && error.problem && isFileProblem(*error.problem)) {
        qCWarning(lcDbWorker) << "opening the database once more before the file is held at fault";
        error = openOnce();
    }
    key_.fill('\0');
    key_.clear();
    std::lock_guard lock(mutex_);
    openError_ = std::move(error);
}

DbOpenError DbWorker::openOnce() {
    SystemErrorWatch watch;
    std::optional<DatabaseProblem> known;
    bool stepping = false;
    try {
        const QString folder = QFileInfo(path_).absolutePath();
        if (!makePrivateFolder(folder)) {
            SystemErrorWatch::noteErrno(errno, "making of the data folder");
            throw DbException(QStringLiteral("cannot create the folder %1").arg(folder));
        }
        OpenDetails details;
        if (inspectDatabaseFile(path_) == DatabaseFileKind::Plain)
            details.convertedFromPlain = encryptPlainDatabase(path_, key_);
        makeDatabaseFilesPrivate(path_);
        connection_ = SqliteConnection::open(path_, key_);
        session_ = std::make_unique<DbSession>(*connection_, *clock_, onCommit_);
        DbSession& s = *session_;
        s.executeOnce(QStringLiteral("PRAGMA foreign_keys = ON"));
        s.connection().queryUncached(QStringLiteral("PRAGMA cache_size = -%1").arg(kPageCacheKiB));
        s.connection().queryUncached(QStringLiteral("PRAGMA journal_mode = WAL"));
        // Each commit syncs the log before it returns: a payment whose receipt was
        // printed must survive a power cut a moment later, or its number is given again.
        s.executeOnce(QStringLiteral("PRAGMA synchronous = FULL"));

        details.versionBefore = userVersion(s);
        const bool checkedWhole =
            std::get<std::int64_t>(s.connection().queryUncached(QStringLiteral("PRAGMA application_id")).at(0, 0)) ==
            kCheckedWholeMark;
        details.versionNow = hooks_.schemaVersion;
        if (details.versionBefore > hooks_.schemaVersion) {
            known = DatabaseProblem::NewerVersion;
            throw DbException(QStringLiteral("the database file has schema version %1, newer than this application's %2")
                                  .arg(details.versionBefore)
                                  .arg(hooks_.schemaVersion));
        }
        // From here an existing file's own tables decide: a statement that fails on them is its upgrade failing.
        stepping = details.versionBefore != 0;
        if (details.versionBefore == 0) {
            s.transaction([&] {
                if (hooks_.onCreate) hooks_.onCreate(s);
                setUserVersion(s, hooks_.schemaVersion);
            });
        } else if (details.versionBefore < hooks_.schemaVersion) {
            // A damaged page the start does not read would fail a step half-way, on every start.
            if (!checkedWhole) requireWholeFile(s);
            if (hooks_.onUpgrade) hooks_.onUpgrade(s, details.versionBefore);
            setUserVersion(s, hooks_.schemaVersion);
        }
        // Cleared once the steps are done: a start that failed before (a full
        // disk) leaves the file as checked as it was for the next.
        if (checkedWhole) s.executeOnce(QStringLiteral("PRAGMA application_id = 0"));
        if (hooks_.beforeOpen) hooks_.beforeOpen(s, details);
        connection_->takeWrittenTables();  // no one watches yet
        return {};
    } catch (const std::exception& e) {
        QString error = QString::fromUtf8(e.what());
        // After a failed read or write the engine's answer says nothing about the file.
        if (watch.problem()) {
            known = watch.problem();
            error += QStringLiteral("; before that ") + watch.detail();
        }
        session_.reset();
        connection_.reset();
        if (!known)
            if (const auto* db = dynamic_cast<const DbException*>(&e)) known = databaseProblemOf(db->sqliteCode());
        if (!known && dynamic_cast<const std::bad_alloc*>(&e)) known = DatabaseProblem::OutOfMemory;
        if (!known && stepping) known = DatabaseProblem::UpgradeFailed;
        qCWarning(lcDbWorker).noquote() << "opening the database failed:" << error;
        return {error, known};
    }
}

}  // namespace dv
