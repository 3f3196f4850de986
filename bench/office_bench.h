#pragma once

// What the large-office benchmarks share: the options, a private copy of the
// office file, the same statements run raw through the SQLCipher C API, the
// timing of the typed layer beside them and the table of figures.

#include "core/db/db_worker.h"
#include "core/db/live_query.h"
#include "core/db/sql_value.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace dv {
class AppDatabase;
}

namespace dv::bench {

constexpr int kCacheKiB = kPageCacheKiB;  // the engine's page cache
// The CPU time a list window, count, page or report may take: 100 ms on an
// office of scale 1, 300 ms at scale 10; and the layer's time over the raw
// code's. A report whose raw statements alone take longer than the time is
// held to the ratio only.
constexpr double kTargetMsScale1 = 100.0;
constexpr double kTargetMsScale10 = 300.0;
constexpr double kTargetRatio = 1.2;
// The time the figures printed are held to (set by OfficeBench from --scale).
double targetMs();

double median(std::vector<double> v);
// Milliseconds `f` took.
double timed(const std::function<void()>& f);
// CPU milliseconds of all the process's threads while `f` ran.
double cpuTimed(const std::function<void()>& f);

// Runs the UI thread's events until `done` holds.
void waitUntil(const std::function<bool()>& done);

// Waits as a screen waits for a job (continueOn): the future's end comes to
// this thread as a watcher's event, and the thread sleeps until then. A tick
// checking the future woke it every millisecond, a few milliseconds of CPU
// counted against a long job that the application never spends.
template <typename T>
void awaitFuture(const QFuture<T>& f) {
    if (f.isFinished()) return;
    QFutureWatcher<T> watcher;
    bool ended = false;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, [&ended] { ended = true; });
    watcher.setFuture(f);
    while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Rows of a list, 1 for a single value.
template <typename T>
std::size_t rowCount(const T&) {
    return 1;
}
template <typename T>
std::size_t rowCount(const std::vector<T>& v) {
    return v.size();
}
template <typename K, typename V>
std::size_t rowCount(const QHash<K, V>& h) {
    return std::size_t(h.size());
}

// A live query from its creation to its first data on this thread, freed here
// too; gives its rows.
template <typename T>
std::size_t firstData(std::unique_ptr<LiveQuery<T>> q) {
    waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
    if (q->state() != LiveQueryBase::State::Data || !q->value()) {
        std::fprintf(stderr, "a live query failed\n");
        return 0;
    }
    return rowCount(*q->value());
}

// The same statements straight through the C API, the best the raw code does:
// each prepared once and kept, run inside a read transaction (the caller's
// when one is open), every row stepped and every column read.
class Raw {
public:
    Raw(const QString& path, const QByteArray& key);
    ~Raw();
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    void exec(const QString& sql);
    // The engine's plan of a statement, one step a line.
    void plan(const QString& sql, const std::vector<QString>& binds = {});
    // Gives the number of rows.
    std::size_t query(const QString& sql, const std::vector<QString>& binds = {});
    // A column holding an id in place of its text: `sql` reads the text (the
    // id bound to ?1, one row or none) once per distinct id of the run, kept
    // in a map by id; a row whose id reads none is left out.
    struct TextById {
        int column = 0;
        QString sql;
    };
    std::size_t query(const QString& sql, const std::vector<QString>& binds, const std::vector<TextById>& byId);
    // Keeps the cells of each query's first row, as text (off by default: it costs).
    void keepFirstRow(bool keep) { keepFirstRow_ = keep; }
    const QStringList& firstRow() const { return firstRow_; }
    sqlite3* handle() const { return db_; }

private:
    sqlite3_stmt* statement(const QString& sql);

    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> statements_;
    std::size_t sink_ = 0;
    bool keepFirstRow_ = false;
    QStringList firstRow_;
};

struct Figure {
    QString name;
    double layer = 0, raw = -1;  // raw < 0: no raw counterpart
    // CPU time of the whole process over the same runs (median), < 0 when not
    // measured: on a busy machine the wall times above mostly show the wait
    // for a CPU, these the work done.
    double layerCpu = -1, rawCpu = -1;
    std::size_t rows = 0;
    bool listQuery = true;  // held to targetMs() and kTargetRatio
};

void printFigures(const char* heading, const std::vector<Figure>& figures);

// The options every office benchmark takes and the private copy of its file:
//   <bench> [--db office.db [--key TEXT]] [--scale 1] [--data DIR]
//           [--today 2026-03-01] [--runs 7] [--plan]
//           [--sql "setup;; statement" or @file] [--without-indexes] [--only TEXT]
// Without --db the office of that scale is DIR/office-s<scale>.db (DIR:
// --data, else $DALVOR_BENCH_DATA, else <temp>/dalvor-bench), generated
// there (seed 1, --today) when missing and kept for the next runs.
class OfficeBench {
public:
    // Parses the command line; ok() is false (and the reason printed) when
    // the file, its key or the date is missing or the copy fails.
    OfficeBench(QCoreApplication& app, const char* name);

    bool ok() const { return ok_; }
    const QString& path() const { return path_; }
    const QByteArray& key() const { return key_; }
    QDate today() const { return today_; }
    QString todayIso() const { return today_.toString(Qt::ISODate); }
    int runs() const { return runs_; }
    double scale() const { return scale_; }
    bool planOnly() const { return plan_; }
    bool withoutIndexes() const { return withoutIndexes_; }
    // The --only text: measure only what is named with it ("" for all).
    const QString& only() const { return only_; }

    // With --sql: times that one statement raw (today bound as ?1 when it
    // names ?1), prints its plan and gives true; the caller then stops.
    bool runGivenSql(Raw& raw) const;

    // The layer's figure beside the raw one, each the median of runs(). Reads
    // take turns, so that both sides see the same machine. Writes run all
    // layer runs first: a write through the other connection would empty the
    // layer's page cache, which never happens in the application.
    // `runs` 0 means runs().
    Figure measure(const QString& name, const std::function<std::size_t()>& layer,
                   const std::function<std::size_t()>& rawRun, bool writes = false, int runs = 0) const;

private:
    bool ok_ = false;
    QTemporaryDir scratch_;
    QString path_;
    QByteArray key_;
    QDate today_;
    double scale_ = 1.0;
    int runs_ = 7;
    bool plan_ = false;
    bool withoutIndexes_ = false;
    QString only_;
    std::optional<QString> sql_;
};

// The performance indexes the opening made (the CREATE statements).
QStringList performanceIndexes(AppDatabase& db);
void dropIndexes(Raw& raw, const QStringList& indexSql);
void createIndexes(Raw& raw, const QStringList& indexSql);

// Where the time goes: the statement read into rows inside one job, timed
// there, and the same job seen from this thread.
void printJobSplit(AppDatabase& db, const char* name, const QString& sql, const std::vector<SqlValue>& binds, int runs);

// A statement's values as the raw side binds them: text (a null as "").
std::vector<QString> textsOf(const std::vector<SqlValue>& values);

// One text value read through the layer ("" when none).
QString scalarText(AppDatabase& db, const QString& sql);

}  // namespace dv::bench
