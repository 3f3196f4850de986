/*
 * Connects callers to the one DbWorker that runs their jobs. The header's run() wraps a job with
 * its promise and hands it to post(). Commit notices travel back through the callback given to the
 * worker: a slice under way gathers them, otherwise they are queued as tablesCommitted on this
 * object's thread.
 */
#include "core/db/app_database.h"

#include "core/db/commit_notice_hold.h"
#include "core/db/db_worker.h"
#include "core/os/app_folders.h"
#include "core/time/clock.h"
#include "core/time/date_source.h"

#include <QDir>
#include <QLoggingCategory>
#include <QMetaObject>

namespace dv {

Q_LOGGING_CATEGORY(lcDb, "dv.db")

AppDatabase::AppDatabase(AppDatabaseConfig config, QObject* parent)
    : QObject(parent), makeTables_(std::move(config.makeTables)) {
    std::shared_ptr<const Clock> clock = config.clock ? config.clock : std::make_shared<SystemClock>();
    clock_ = clock;
    dates_ = std::make_unique<DateSource>(*clock_);
    QPointer<AppDatabase> self(this);
    auto onCommit = [self](const QSet<QString>& tables) {
        // A slice of a long run keeps its notice for the run's (CommitNoticeHold).
        if (gatherCommitNotice(tables)) return;
        // From the worker: the signal goes out on the database's own thread.
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, tables] { if (self) emit self->tablesCommitted(tables); }, Qt::QueuedConnection);
    };
    // The worker wipes its copy once the file is open; the guarded original stays with its owner.
    QByteArray key = config.key ? config.key->copy() : QByteArray();
    // Drops only this share of the key; other holders keep theirs.
    config.key.reset();
    worker_ = std::make_unique<DbWorker>(config.path, std::move(key), std::move(config.hooks), std::move(clock),
                                         std::move(onCommit));
}

// worker_ is declared first, so by default it would go last; resetting it here lets remaining jobs
// finish while the clock and tables still exist.
AppDatabase::~AppDatabase() { worker_.reset(); }

QString AppDatabase::defaultPath(const AppFolders& folders) {
    return QDir(folders.applicationSupport()).filePath(QStringLiteral("data/dalvor.db"));
}

const AppDatabaseTables& AppDatabase::tables() const {
    // Concurrent first callers wait for one build. If makeTables_ throws, the next call tries
    // again; if it is empty or returns null, every call throws below.
    std::call_once(tablesOnce_, [this] {
        if (makeTables_) tables_ = makeTables_(this);
    });
    if (!tables_) throw std::logic_error("AppDatabase was built without its table accessors");
    return *tables_;
}

std::unique_ptr<LiveQuery<SqlRows>> AppDatabase::watchCustom(const QString& sql, std::vector<SqlValue> binds,
                                                             QSet<QString> readsFrom) {
    // The job owns its SQL and binds because it runs again after later commits, long after this
    // call returned.
    return watch<SqlRows>(std::move(readsFrom),
                          [sql, binds = std::move(binds)](DbSession& s) -> Result<SqlRows> { return s.select(sql, binds); });
}

std::optional<QString> AppDatabase::openFailure() const { return worker_->openFailure(); }

void AppDatabase::post(std::function<void(DbSession*, const DbOpenError&)> job) { worker_->post(std::move(job)); }

void AppDatabase::logJobFailure(const char* what) {
    qCWarning(lcDb).noquote() << "database job failed:" << QString::fromUtf8(what);
}

}  // namespace dv
