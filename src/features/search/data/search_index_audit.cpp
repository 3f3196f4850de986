/*
 * Counts how far the stored search index has drifted from the records it was built from. It walks
 * every searchable table in chunks of live records, builds each record's document afresh and
 * compares it with the stored row reached through search_index_keys. Index rows that this walk
 * never reaches are added at the end by subtraction from the table's full row count.
 */
#include "features/search/data/search_index_audit.h"

#include "core/db/db_session.h"
#include "features/search/data/search_documents.h"
#include "features/search/data/search_index_store.h"

namespace dv {

namespace {

constexpr int kChunk = 2000;

QString textAt(const SqlRows& rows, std::size_t row, int col) {
    const SqlValue& v = rows.at(row, col);
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

// What the index holds for those of `ids` that have a row, by id.
QHash<QString, SearchDocument> storedDocuments(DbSession& s, const QString& table, const QStringList& ids) {
    // The ids travel as one JSON array, so the statement keeps two parameters whatever the chunk
    // size. An id without a key or without its index row is simply absent from the result.
    const SqlRows rows = s.select(
        QStringLiteral("SELECT k.entity_id, f.title, f.body, f.stems, f.shown_title, f.shown_body FROM search_index_keys k"
                       " JOIN search_index f ON f.rowid = k.doc"
                       " WHERE k.entity_table = ?1 AND k.entity_id IN (SELECT value FROM json_each(?2))"),
        {table, searchIdsJson(ids)});
    QHash<QString, SearchDocument> stored;
    for (std::size_t r = 0; r < rows.size(); ++r)
        stored.insert(textAt(rows, r, 0), {textAt(rows, r, 1), textAt(rows, r, 2), textAt(rows, r, 3), textAt(rows, r, 4),
                                           textAt(rows, r, 5)});
    return stored;
}

std::int64_t scalar(DbSession& s, const QString& sql) {
    const SqlRows rows = s.select(sql);
    return rows.empty() || !std::holds_alternative<std::int64_t>(rows.at(0, 0)) ? 0 : std::get<std::int64_t>(rows.at(0, 0));
}

}  // namespace

std::int64_t staleSearchDocuments(DbSession& s) {
    // Without this check the final count would fail on a table that does not exist.
    if (scalar(s, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'search_index'")) == 0) return 0;
    // An index of another form holds nothing usable: each record's row counts as missing.
    const bool current = searchIndexIsCurrent(s);
    std::int64_t stale = 0;
    std::int64_t found = 0;  // index rows that belong to a live record
    for (const QString& table : searchTables()) {
        std::int64_t after = 0;
        for (;;) {
            // `after` is both the start and the place for the new position; unless it advances,
            // the loop would read the same chunk again.
            const QStringList ids = liveSearchIds(s, table, after, kChunk, after);
            if (ids.isEmpty()) break;
            const QHash<QString, SearchDocument> docs = searchDocuments(s, table, ids);
            const QHash<QString, SearchDocument> stored = current ? storedDocuments(s, table, ids) : decltype(stored)();
            for (const QString& id : ids) {
                const auto doc = docs.constFind(id);
                const auto row = stored.constFind(id);
                if (row != stored.constEnd()) ++found;
                // No document and no row agree with each other, so such a record is not stale.
                if (doc == docs.constEnd() && row == stored.constEnd()) continue;
                if (doc == docs.constEnd() || row == stored.constEnd() || *doc != *row) ++stale;
            }
            // A short chunk is the table's last. With exactly 4000 records, two full chunks are
            // followed by an empty one, which ends the loop above.
            if (ids.size() < kChunk) break;
        }
    }
    // Rows of deleted records, or a record's second row.
    return stale + scalar(s, QStringLiteral("SELECT count(*) FROM search_index")) - found;
}

}  // namespace dv
