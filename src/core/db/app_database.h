#pragma once

#include "core/db/database_hooks.h"
#include "core/db/db_open_error.h"
#include "core/db/db_session.h"
#include "core/db/select_query.h"
#include "core/domain/result.h"
#include "core/security/secret_bytes.h"

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace dv {

class AppDatabaseTables;  // the generated holder: one accessor per table
class AppFolders;
class Clock;
class DateSource;
class DbWorker;
template <typename T>
class LiveQuery;

struct AppDatabaseConfig {
    QString path;  // the database file; see AppDatabase::defaultPath
    std::shared_ptr<const SecretBytes> key;  // from DbKeyStore, shared with whoever else needs it; never logged
    DatabaseHooks hooks;
    std::shared_ptr<const Clock> clock;  // journal times; the system clock when empty
    // Builds the table accessors on their first use.
    std::function<std::shared_ptr<AppDatabaseTables>(const AppDatabase*)> makeTables;
};

// The run's one database. Constructing it does no I/O: the first job opens
// the file on the worker (see DbWorker). Work reaches the connection only as
// jobs; their futures finish on the worker, so continuations take a context
// object on the UI thread: `continueOn(db.run<T>(job), this, [](Result<T> r) {...})`.
class AppDatabase : public QObject {
    Q_OBJECT
public:
    explicit AppDatabase(AppDatabaseConfig config, QObject* parent = nullptr);
    ~AppDatabase() override;  // finishes the posted jobs and closes the file

    // "<application support>/data/dalvor.db".
    static QString defaultPath(const AppFolders& folders);

    const AppDatabaseTables& tables() const;

    // Runs `job` on the worker. A thrown exception (an engine error, an
    // invalid partial row) becomes UnexpectedFailure and is logged.
    template <typename T, typename F>
    QFuture<Result<T>> run(F job);

    // A job whose body runs in one transaction: committed when it returns a
    // value, rolled back when it throws or returns a failure.
    template <typename T, typename F>
    QFuture<Result<T>> transaction(F body) {
        return run<T>([body](DbSession& s) -> Result<T> { return s.transaction([&]() -> Result<T> { return body(s); }); });
    }

    // Live queries: a first result at once, then a new one after every
    // committed write to one of `tables`.
    template <typename T>
    std::unique_ptr<LiveQuery<T>> watch(QSet<QString> tables, std::function<Result<T>(DbSession&)> query);
    template <typename D>
    std::unique_ptr<LiveQuery<std::vector<typename D::Row>>> watch(const SelectQuery<D>& q);
    template <typename D>
    std::unique_ptr<LiveQuery<std::optional<typename D::Row>>> watchSingleOrNull(const SelectQuery<D>& q);
    std::unique_ptr<LiveQuery<SqlRows>> watchCustom(const QString& sql, std::vector<SqlValue> binds,
                                                    QSet<QString> readsFrom);
    // A live query that compares with today: `make(today)` gives its job, made
    // again with the new date (and run) each time dates() announces a change.
    template <typename T>
    std::unique_ptr<LiveQuery<T>> watchDated(QSet<QString> tables,
                                             std::function<std::function<Result<T>(DbSession&)>(QDate today)> make);

    // The run's today over the database's clock (see DateSource).
    DateSource& dates() const { return *dates_; }

    // The kept error of a failed opening; empty before the first job and after a good one.
    std::optional<QString> openFailure() const;

signals:
    // On the UI thread, after a commit that wrote these tables.
    void tablesCommitted(const QSet<QString>& tables);

private:
    void post(std::function<void(DbSession*, const DbOpenError&)> job);
    static void logJobFailure(const char* what);

    std::unique_ptr<DbWorker> worker_;
    std::shared_ptr<const Clock> clock_;
    std::unique_ptr<DateSource> dates_;
    std::function<std::shared_ptr<AppDatabaseTables>(const AppDatabase*)> makeTables_;
    mutable std::once_flag tablesOnce_;
    mutable std::shared_ptr<AppDatabaseTables> tables_;
};

template <typename T, typename F>
QFuture<Result<T>> AppDatabase::run(F job) {
    auto promise = std::make_shared<QPromise<Result<T>>>();
    QFuture<Result<T>> future = promise->future();
    promise->start();
    post([promise, job = std::move(job)](DbSession* s, const DbOpenError& openError) mutable {
        auto result = [&]() -> Result<T> {
            if (!s) {
                logJobFailure(openError.detail.toUtf8().constData());
                return openError.failure();
            }
            try {
                return job(*s);
            } catch (const std::exception& e) {
                s->recoverAfterFailure();
                logJobFailure(e.what());
            } catch (...) {
                s->recoverAfterFailure();
                logJobFailure("unknown exception");
            }
            return UnexpectedFailure{};
        }();
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

}  // namespace dv

#include "core/db/live_query.h"
#include "core/time/date_source.h"

namespace dv {

template <typename T>
std::unique_ptr<LiveQuery<T>> AppDatabase::watchDated(
    QSet<QString> tables, std::function<std::function<Result<T>(DbSession&)>(QDate today)> make) {
    auto live = std::make_unique<LiveQuery<T>>(this, std::move(tables), make(dates_->today()));
    connect(dates_.get(), &DateSource::dateChanged, live.get(),
            [q = live.get(), make = std::move(make)](QDate today) { q->rebind(make(today)); });
    return live;
}

template <typename T>
std::unique_ptr<LiveQuery<T>> AppDatabase::watch(QSet<QString> tables, std::function<Result<T>(DbSession&)> query) {
    return std::make_unique<LiveQuery<T>>(this, std::move(tables), std::move(query));
}

template <typename D>
std::unique_ptr<LiveQuery<std::vector<typename D::Row>>> AppDatabase::watch(const SelectQuery<D>& q) {
    using Rows = std::vector<typename D::Row>;
    return watch<Rows>(q.clauses().readTables(), [q](DbSession& s) -> Result<Rows> { return s.get(q); });
}

template <typename D>
std::unique_ptr<LiveQuery<std::optional<typename D::Row>>> AppDatabase::watchSingleOrNull(const SelectQuery<D>& q) {
    using One = std::optional<typename D::Row>;
    return watch<One>(q.clauses().readTables(), [q](DbSession& s) -> Result<One> { return s.getSingleOrNull(q); });
}

}  // namespace dv
