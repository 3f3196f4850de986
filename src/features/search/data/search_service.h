#pragma once

#include "core/domain/result.h"
#include "features/search/domain/search_hit.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;
class DbSession;
class LiveQueryBase;

// The full-text index over the seven kinds of record. Started when the shell
// first shows, it catches up from the last journal entry it handled (kept in
// the database, so nothing entered in a run without it is missed) and then
// re-indexes the records named by each new entry. Index writes run one job at
// a time on its work chain, as database jobs of a few hundred records each,
// so other reads go on between them. Lives on the UI thread; rebuildAll() may
// be asked from any thread, and its future finishes on the database worker.
class SearchService final : public QObject {
    Q_OBJECT
public:
    explicit SearchService(AppDatabase& db, QObject* parent = nullptr);
    ~SearchService() override;

    // Makes the tables when missing, rebuilds an index of another version (or
    // none), then follows the journal from the entry last handled.
    QFuture<VoidResult> start();
    // Stops following the journal; a job already on the chain still runs.
    void stop();
    bool following() const { return journal_ != nullptr; }

    // Empties the index and indexes every live record, on the work chain.
    QFuture<VoidResult> rebuildAll();
    // Up to 8 hits per table (30 of `table` when given), grouped by table name
    // and ranked within a group (among a table's first 500 matches in row
    // order). Fewer than 2 characters: empty, no statement.
    // A search asked while start() still fills an empty index waits for it.
    QFuture<Result<std::vector<SearchHit>>> search(const QString& query, const std::optional<QString>& table);
    // The property of a unit row (deleted or not); none when there is no such row.
    QFuture<Result<std::optional<QString>>> nodePropertyId(const QString& nodeId);

    // The work chain: `job` starts once the job before it has ended, whatever
    // its outcome; the caller gets the job's own result.
    QFuture<VoidResult> serialized(std::function<QFuture<VoidResult>()> job);

    std::int64_t lastHandledSeq() const;
    // The one statement of a search over one table or all: ?1 the match text, ?2 the cut per table.
    static QString searchSql(const std::optional<QString>& table);

private:
    QFuture<Result<std::vector<SearchHit>>> runSearch(const QString& match, const std::optional<QString>& table);
    QFuture<VoidResult> catchUp();
    void follow();
    // Runs `step` as database jobs one after another until it answers false
    // or `stopped` is set.
    static QFuture<VoidResult> repeatJobs(AppDatabase* db, std::shared_ptr<const std::atomic<bool>> stopped,
                                          std::function<bool(DbSession&)> step);

    struct Shared;
    AppDatabase& db_;
    std::shared_ptr<Shared> shared_;  // what the jobs use, outliving this object
    std::unique_ptr<LiveQueryBase> journal_;
    bool preparing_ = false;
    std::vector<std::function<void()>> waiting_;  // searches asked while preparing
};

}  // namespace dv
