#pragma once

#include "core/domain/result.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace dv {

class AppDatabase;
class DbSession;

// The part of a live query that needs no type: its state, its tables, and
// when to run again. A commit that wrote one of its tables asks for a run;
// asks that come while a run is under way, or in the same turn of the event
// loop, make one run.
class LiveQueryBase : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Data, Error };

    State state() const { return state_; }
    // The failure of the last run while state() is Error.
    const std::optional<AppFailure>& failure() const { return failure_; }
    const QSet<QString>& tables() const { return tables_; }

    // While held (a page not shown), commits and date changes only mark the
    // query stale; the last release runs it once if anything came meanwhile.
    // Holds nest. A run under way when the hold comes still reports.
    void hold();
    void release();
    bool held() const { return holds_ > 0; }
    // The run that reported last (or is under way) was asked for by a commit
    // to its tables, not by its start or a new date.
    bool answersCommit() const { return answersCommit_; }

signals:
    void changed();

protected:
    LiveQueryBase(AppDatabase* db, QSet<QString> tables, QObject* parent);
    void start();
    // Runs again as after a commit to one of its tables.
    void refresh();
    virtual void runOnce() = 0;      // starts a job whose end calls finished()
    void finished(std::optional<AppFailure> failure);
    AppDatabase* database() const { return db_; }

private:
    void onCommitted(const QSet<QString>& tables);
    void schedule();

    QPointer<AppDatabase> db_;
    QSet<QString> tables_;
    State state_ = State::Loading;
    std::optional<AppFailure> failure_;
    bool running_ = false;
    bool stale_ = false;      // a commit came during the run
    bool scheduled_ = false;  // a run is queued for the next turn
    bool starting_ = false;   // inside the first run's start
    int holds_ = 0;
    bool missed_ = false;  // a run was asked for while held
    bool commitAsked_ = false;  // a commit asked for the next run
    bool answersCommit_ = false;
};

// A query that keeps its result current: value() holds the last data (kept
// while a new run is under way); changed() fires after every run.
template <typename T>
class LiveQuery : public LiveQueryBase {
public:
    using Query = std::function<Result<T>(DbSession&)>;

    LiveQuery(AppDatabase* db, QSet<QString> tables, Query query, QObject* parent = nullptr)
        : LiveQueryBase(db, std::move(tables), parent), query_(std::move(query)) {
        start();
    }

    const std::optional<T>& value() const { return value_; }

    // Swaps the job (a query over today, when the date moves) and runs it.
    void rebind(Query query) {
        query_ = std::move(query);
        refresh();
    }

protected:
    void runOnce() override;

private:
    Query query_;
    std::optional<T> value_;
};

}  // namespace dv

#include "core/async/continue_on.h"
#include "core/db/app_database.h"

namespace dv {

template <typename T>
void LiveQuery<T>::runOnce() {
    continueOn(database()->template run<T>(query_), this, [this](const QFuture<Result<T>>& f) {
        // Moved out of the future's store rather than copied: a list may hold
        // thousands of rows, and this continuation is the future's only reader.
        // (takeResult() would reset the future while the worker's promise may
        // still look at it.)
        Result<T> r = std::move(const_cast<Result<T>&>(*f.constBegin()));
        if (r.isOk()) {
            value_ = std::move(r).value();
            finished(std::nullopt);
        } else {
            finished(r.failure());
        }
    });
}

}  // namespace dv
