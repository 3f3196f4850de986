#include "features/search/data/search_service.h"

#include "core/async/continue_on.h"
#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "core/logging/app_logger.h"
#include "features/search/data/search_documents.h"
#include "features/search/data/search_index_definition.h"
#include "features/search/data/search_index_store.h"
#include "features/search/domain/search_match.h"

#include <QPromise>

#include <atomic>
#include <mutex>

namespace dv {

struct SearchService::Shared {
    std::atomic<std::int64_t> lastSeq{0};
    std::atomic<bool> catchUpQueued{false};
    // Set when the service goes: a job loop then posts no further job (the
    // database may be draining its last jobs on its way out).
    std::shared_ptr<std::atomic<bool>> stopped = std::make_shared<std::atomic<bool>>(false);
    std::mutex chainMutex;
    QFuture<void> tail = QtFuture::makeReadyFuture();
    AppLogger log = AppLogger::of(QStringLiteral("search"));
};

namespace {

constexpr int kJournalChunk = 500;  // journal entries per catch-up job
constexpr int kRebuildChunk = 1000;  // records per rebuild job

std::int64_t intAt(const SqlRows& rows, std::size_t row, std::size_t col) {
    const SqlValue& v = rows.at(row, col);
    return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0;
}

QString textAt(const SqlRows& rows, std::size_t row, std::size_t col) {
    const SqlValue& v = rows.at(row, col);
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

// Matches of one kind ranked for a search: the first this many in row order.
// A short prefix matching most of a large table (every receipt for "rcp")
// then costs no more than a narrow query; one with fewer matches is ranked whole.
constexpr int kRankedPerTable = 500;

// One statement answers a search: per table, its best ?2 matches of ?1 (each
// table's rows are a range of their own, so nothing is read to tell the kinds
// apart), then the shown texts of those few, grouped by table name.
QString searchSqlOf(const QStringList& tables) {
    QStringList arms;
    for (const QString& table : tables) {
        const auto [low, high] = searchRowidRange(table);
        arms << QStringLiteral("SELECT * FROM (SELECT d, r FROM (SELECT rowid d, rank r FROM search_index"
                               " WHERE search_index MATCH ?1 AND rowid BETWEEN %1 AND %2 LIMIT %3) ORDER BY r LIMIT ?2)")
                    .arg(low)
                    .arg(high)
                    .arg(kRankedPerTable);
    }
    return QStringLiteral("SELECT f.entity_table, f.entity_id, f.shown_title, f.shown_body FROM (") +
           arms.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(") c JOIN search_index f ON f.rowid = c.d ORDER BY f.entity_table, c.r");
}

// A job that goes on as long as its step has more to do; it keeps itself
// alive through the continuation of its pending database job.
struct JobLoop : std::enable_shared_from_this<JobLoop> {
    AppDatabase* db = nullptr;
    std::shared_ptr<const std::atomic<bool>> stopped;
    std::function<bool(DbSession&)> step;
    QPromise<VoidResult> promise;

    void next() {
        if (*stopped) return finish(okVoid());
        auto self = shared_from_this();
        continueOn(db->run<bool>([self](DbSession& s) -> Result<bool> { return self->step(s); }), db,
                   [self](const Result<bool>& more) {
                if (more.isOk() && more.value()) return self->next();
                self->finish(more.isOk() ? okVoid() : VoidResult(more.failure()));
            });
    }
    void finish(const VoidResult& r) {
        promise.addResult(r);
        promise.finish();
    }
};

// Handles up to one chunk of journal entries after the last handled one, in
// one transaction with the new mark. A record that fails is logged and not
// tried again. True when there may be more.
bool catchUpChunk(DbSession& s, std::atomic<std::int64_t>& lastSeq, const AppLogger& log) {
    const SqlRows rows = s.select(QStringLiteral("SELECT seq, entity_table, entity_id FROM change_log"
                                                 " WHERE seq > ?1 ORDER BY seq LIMIT ?2"),
                                  {lastSeq.load(), std::int64_t(kJournalChunk)});
    if (rows.empty()) return false;
    const std::int64_t last = intAt(rows, rows.size() - 1, 0);
    s.transaction([&] {
        SearchTargets targets;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            try {
                targets.add(s, textAt(rows, r, 1), textAt(rows, r, 2));
            } catch (const std::exception& e) {
                log.warn(QStringLiteral("search catch-up failed"), e);
            }
        }
        for (auto it = targets.byTable().constBegin(); it != targets.byTable().constEnd(); ++it) {
            try {
                s.transaction([&] { reindexSearchEntities(s, it.key(), it.value()); });
            } catch (const std::exception&) {
                for (const QString& id : it.value()) {
                    try {
                        s.transaction([&] { reindexSearchEntities(s, it.key(), {id}); });
                    } catch (const std::exception& e) {
                        log.warn(QStringLiteral("search catch-up failed"), e);
                    }
                }
            }
        }
        writeSearchIndexSeq(s, last);
    });
    lastSeq = last;
    return rows.size() == std::size_t(kJournalChunk);
}

}  // namespace

SearchService::SearchService(AppDatabase& db, QObject* parent)
    : QObject(parent), db_(db), shared_(std::make_shared<Shared>()) {}

SearchService::~SearchService() { *shared_->stopped = true; }

std::int64_t SearchService::lastHandledSeq() const { return shared_->lastSeq.load(); }

QString SearchService::searchSql(const std::optional<QString>& table) {
    static const QString all = searchSqlOf(searchTables());
    return table ? searchSqlOf({*table}) : all;
}

QFuture<VoidResult> SearchService::repeatJobs(AppDatabase* db, std::shared_ptr<const std::atomic<bool>> stopped,
                                              std::function<bool(DbSession&)> step) {
    auto loop = std::make_shared<JobLoop>();
    loop->db = db;
    loop->stopped = std::move(stopped);
    loop->step = std::move(step);
    loop->promise.start();
    QFuture<VoidResult> done = loop->promise.future();
    loop->next();
    return done;
}

QFuture<VoidResult> SearchService::serialized(std::function<QFuture<VoidResult>()> job) {
    // A future takes one continuation only: the caller's result and the next
    // job's start hang on two promises, both ended when the job ends.
    auto promise = std::make_shared<QPromise<VoidResult>>();
    auto ended = std::make_shared<QPromise<void>>();
    promise->start();
    ended->start();
    QFuture<void> previous;
    {
        std::lock_guard lock(shared_->chainMutex);
        previous = shared_->tail;
        shared_->tail = ended->future();
    }
    auto finish = [promise, ended](const VoidResult& r) {
        promise->addResult(r);
        promise->finish();
        ended->finish();  // the tail ends whatever the job's outcome
    };
    QFuture<VoidResult> result = promise->future();
    continueOn(previous, this, [this, job = std::move(job), finish]() {
        QFuture<VoidResult> running;
        try {
            running = job();
        } catch (...) {
            finish(VoidResult(UnexpectedFailure{}));
            return;
        }
        continueOn(running, this, finish);
    });
    return result;
}

QFuture<VoidResult> SearchService::start() {
    auto shared = shared_;
    preparing_ = true;
    return continueOn(continueOn(db_.run<SearchIndexStart>([](DbSession& s) -> Result<SearchIndexStart> { return prepareSearchIndex(s); }), this,
              [this](const Result<SearchIndexStart>& prepared) -> QFuture<VoidResult> {
                  if (prepared.isErr()) return QtFuture::makeReadyFuture(VoidResult(prepared.failure()));
                  shared_->lastSeq = prepared.value().seq;
                  if (prepared.value().rebuild) return rebuildAll();
                  return QtFuture::makeReadyFuture(okVoid());
              }), this, [this](const VoidResult& r) {
            preparing_ = false;
            for (auto& search : std::exchange(waiting_, {})) search();
            if (r.isOk()) follow();
            else shared_->log.warn(QStringLiteral("search start failed"), r.failure().code());
            return r;
        });
}

void SearchService::follow() {
    if (journal_) return;
    auto query = db_.watchCustom(QStringLiteral("SELECT seq FROM change_log ORDER BY seq DESC LIMIT 1"), {},
                                 {QStringLiteral("change_log")});
    LiveQueryBase* q = query.get();
    connect(q, &LiveQueryBase::changed, this, [this, q] {
        if (q->state() == LiveQueryBase::State::Data) catchUp();
    });
    journal_ = std::move(query);
    if (q->state() == LiveQueryBase::State::Data) catchUp();  // a first result that came before the connect
}

void SearchService::stop() { journal_.reset(); }

QFuture<VoidResult> SearchService::catchUp() {
    // A burst of commits asks for one more catch-up, not one each.
    if (shared_->catchUpQueued.exchange(true)) return QtFuture::makeReadyFuture(okVoid());
    auto shared = shared_;
    AppDatabase* db = &db_;
    return serialized([shared, db] {
        shared->catchUpQueued = false;
        return continueOn(
            repeatJobs(db, shared->stopped, [shared](DbSession& s) { return catchUpChunk(s, shared->lastSeq, shared->log); }), db,
            [shared](const VoidResult& r) {
                if (r.isErr()) shared->log.warn(QStringLiteral("search catch-up failed"), r.failure().code());
                return r;
            });
    });
}

QFuture<VoidResult> SearchService::rebuildAll() {
    auto shared = shared_;
    AppDatabase* db = &db_;
    return serialized([shared, db] {
        // Where the rebuild is: the table and its last row done. The state's
        // version stays 0 until the last table is done, so a rebuild cut short
        // starts again at the next start.
        struct Cursor {
            bool cleared = false;
            int table = 0;
            std::int64_t after = 0;
        };
        auto cursor = std::make_shared<Cursor>();
        return repeatJobs(db, shared->stopped, [shared, cursor](DbSession& s) {
            if (!cursor->cleared) {
                shared->log.info(QStringLiteral("rebuilding search index"));
                const std::int64_t seq = intAt(s.select(QStringLiteral("SELECT coalesce(max(seq), 0) FROM change_log")), 0, 0);
                s.transaction([&] {
                    clearSearchIndex(s);
                    writeSearchIndexState(s, 0, seq);
                });
                shared->lastSeq = seq;
                cursor->cleared = true;
                return true;
            }
            // Searches meanwhile see the records done so far.
            s.transaction([&] {
                const QString& table = searchTables().at(cursor->table);
                const QStringList ids = liveSearchIds(s, table, cursor->after, kRebuildChunk, cursor->after);
                reindexSearchEntities(s, table, ids);
                if (ids.size() < kRebuildChunk) {
                    ++cursor->table;
                    cursor->after = 0;
                }
                if (cursor->table == searchTables().size())
                    writeSearchIndexState(s, kSearchIndexVersion, shared->lastSeq.load());
            });
            return cursor->table < searchTables().size();
        });
    });
}

QFuture<Result<std::vector<SearchHit>>> SearchService::search(const QString& query, const std::optional<QString>& table) {
    using Hits = std::vector<SearchHit>;
    const std::optional<QString> match = searchMatchText(query);
    if (!match) return QtFuture::makeReadyFuture(Result<Hits>(Hits{}));
    if (!preparing_) return runSearch(*match, table);
    // The first search of a run would otherwise see the index before its first fill.
    auto promise = std::make_shared<QPromise<Result<Hits>>>();
    promise->start();
    waiting_.push_back([this, promise, m = *match, table] {
        continueOn(runSearch(m, table), this, [promise](const Result<Hits>& r) {
            promise->addResult(r);
            promise->finish();
        });
    });
    return promise->future();
}

QFuture<Result<std::vector<SearchHit>>> SearchService::runSearch(const QString& match, const std::optional<QString>& table) {
    using Hits = std::vector<SearchHit>;
    if (table && !searchTables().contains(*table)) return QtFuture::makeReadyFuture(Result<Hits>(Hits{}));
    const QString sql = searchSql(table);
    const std::int64_t cut = table ? 30 : 8;
    return db_.run<Hits>([match, sql, cut](DbSession& s) -> Result<Hits> {
        const SqlRows rows = s.select(sql, {match, cut});
        Hits hits;
        hits.reserve(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r)
            hits.push_back({textAt(rows, r, 0), textAt(rows, r, 1), textAt(rows, r, 2), textAt(rows, r, 3)});
        return hits;
    });
}

QFuture<Result<std::optional<QString>>> SearchService::nodePropertyId(const QString& nodeId) {
    return db_.run<std::optional<QString>>([nodeId](DbSession& s) -> Result<std::optional<QString>> {
        const SqlRows rows = s.select(QStringLiteral("SELECT property_id FROM property_nodes WHERE id = ?1"), {nodeId});
        if (rows.empty()) return std::optional<QString>();
        return std::optional<QString>(textAt(rows, 0, 0));
    });
}

}  // namespace dv
