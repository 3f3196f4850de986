#include "features/search/data/search_service.h"

#include "core/db/app_database.h"
#include "core/db/live_query.h"
#include "core/logging/app_logger.h"
#include "features/search/data/search_documents.h"
#include "features/search/domain/search_match.h"

#include <QPromise>

#include <atomic>
#include <mutex>

namespace dv {

struct SearchService::Shared {
    std::atomic<std::int64_t> lastSeq{0};
    std::mutex chainMutex;
    QFuture<void> tail = QtFuture::makeReadyFuture();
    AppLogger log = AppLogger::of(QStringLiteral("search"));
};

namespace {

std::int64_t intAt(const SqlRows& rows, std::size_t row, std::size_t col) {
    const SqlValue& v = rows.at(row, col);
    return std::holds_alternative<std::int64_t>(v) ? std::get<std::int64_t>(v) : 0;
}

QString textAt(const SqlRows& rows, std::size_t row, std::size_t col) {
    const SqlValue& v = rows.at(row, col);
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

// One statement answers a search: the window function cuts each table's hits.
const QString kSearchSql = QStringLiteral(
    "SELECT entity_table, entity_id, title, body FROM ("
    "SELECT entity_table, entity_id, title, body, rank AS r,"
    " ROW_NUMBER() OVER (PARTITION BY entity_table ORDER BY rank) rn"
    " FROM search_index WHERE search_index MATCH ?1 AND (?2 IS NULL OR entity_table = ?2))"
    " WHERE rn <= ?3 ORDER BY entity_table, r");

}  // namespace

SearchService::SearchService(AppDatabase& db, QObject* parent)
    : QObject(parent), db_(db), shared_(std::make_shared<Shared>()) {}

SearchService::~SearchService() = default;

std::int64_t SearchService::lastHandledSeq() const { return shared_->lastSeq.load(); }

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
    previous.then([job = std::move(job), finish]() {
        QFuture<VoidResult> running;
        try {
            running = job();
        } catch (...) {
            finish(VoidResult(UnexpectedFailure{}));
            return;
        }
        running.then(finish);
    });
    return result;
}

QFuture<VoidResult> SearchService::start() {
    auto shared = shared_;
    preparing_ = true;
    return db_.run<bool>([shared](DbSession& s) -> Result<bool> {
                  s.executeOnce(QString::fromLatin1(kSearchIndexDefinition));
                  const std::int64_t count = intAt(s.select(QStringLiteral("SELECT count(*) c FROM search_index")), 0, 0);
                  shared->lastSeq = intAt(s.select(QStringLiteral("SELECT coalesce(max(seq), 0) FROM change_log")), 0, 0);
                  return count == 0;
              })
        .then(this,
              [this](const Result<bool>& empty) -> QFuture<VoidResult> {
                  if (empty.isErr()) return QtFuture::makeReadyFuture(VoidResult(empty.failure()));
                  if (empty.value()) return rebuildAll();
                  return QtFuture::makeReadyFuture(okVoid());
              })
        .unwrap()
        .then(this, [this](const VoidResult& r) {
            preparing_ = false;
            for (auto& search : std::exchange(waiting_, {})) search();
            if (r.isOk()) follow();
            else shared_->log.warn(QStringLiteral("search start failed"), r.failure().code());
            return r;
        });
}

void SearchService::follow() {
    if (journal_) return;
    auto query = db_.watchCustom(QStringLiteral("SELECT * FROM change_log ORDER BY seq DESC LIMIT 1"), {},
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
    auto shared = shared_;
    AppDatabase* db = &db_;
    return serialized([shared, db] {
        return db->run<Unit>([shared](DbSession& s) -> VoidResult {
                     const SqlRows rows = s.select(QStringLiteral("SELECT seq, entity_table, entity_id FROM change_log"
                                                                  " WHERE seq > ?1 ORDER BY seq"),
                                                   {shared->lastSeq.load()});
                     for (std::size_t r = 0; r < rows.size(); ++r) {
                         // A failing row is not tried again: the seq moves on first.
                         shared->lastSeq = intAt(rows, r, 0);
                         const QString table = textAt(rows, r, 1);
                         if (!searchTables().contains(table)) continue;
                         const QString id = textAt(rows, r, 2);
                         s.transaction([&] { reindexSearchEntity(s, table, id); });
                     }
                     return okVoid();
                 })
            .then([shared](const VoidResult& r) {
                if (r.isErr()) shared->log.warn(QStringLiteral("search catch-up failed"), r.failure().code());
                return r;
            });
    });
}

QFuture<VoidResult> SearchService::rebuildAll() {
    auto shared = shared_;
    AppDatabase* db = &db_;
    return serialized([shared, db] {
        return db->run<Unit>([shared](DbSession& s) -> VoidResult {
            shared->log.info(QStringLiteral("rebuilding search index"));
            s.execute(QStringLiteral("DELETE FROM search_index"));
            for (const QString& table : searchTables()) {
                const SqlRows ids =
                    s.select(QStringLiteral("SELECT id FROM %1 WHERE deleted_at IS NULL ORDER BY rowid").arg(table));
                // One commit per table keeps a large rebuild quick; searches
                // meanwhile see the tables done so far.
                s.transaction([&] {
                    for (std::size_t r = 0; r < ids.size(); ++r) reindexSearchEntity(s, table, textAt(ids, r, 0));
                });
            }
            return okVoid();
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
        runSearch(m, table).then([promise](const Result<Hits>& r) {
            promise->addResult(r);
            promise->finish();
        });
    });
    return promise->future();
}

QFuture<Result<std::vector<SearchHit>>> SearchService::runSearch(const QString& match, const std::optional<QString>& table) {
    using Hits = std::vector<SearchHit>;
    const SqlValue tableValue = table ? SqlValue(*table) : SqlValue(std::monostate{});
    const std::int64_t cut = table ? 30 : 8;
    return db_.run<Hits>([match, tableValue, cut](DbSession& s) -> Result<Hits> {
        const SqlRows rows = s.select(kSearchSql, {match, tableValue, cut});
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
