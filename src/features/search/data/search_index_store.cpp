/*
 * Keeps the full-text table, its key table and its one-row state in step. A start either accepts
 * the index as it is or empties it and asks for a rebuild. After that, SearchTargets turns changed
 * rows into the records whose documents depend on them, and reindexSearchEntities rewrites those
 * records. The key table ties a record to one rowid, which lies in its table's own range and is
 * kept while the record stays indexed.
 */
#include "features/search/data/search_index_store.h"

#include "core/db/db_session.h"
#include "features/search/data/search_documents.h"
#include "features/search/data/search_index_definition.h"

namespace dv {

namespace {

// No row, a NULL and a value that is not an integer all give nullopt, so callers can tell a
// missing answer from a stored 0.
std::optional<std::int64_t> intOf(const SqlRows& rows, int col = 0) {
    if (rows.empty()) return std::nullopt;
    const SqlValue& v = rows.at(0, col);
    return std::holds_alternative<std::int64_t>(v) ? std::optional(std::get<std::int64_t>(v)) : std::nullopt;
}

QString textAt(const SqlRows& rows, std::size_t row, int col) {
    const SqlValue& v = rows.at(row, col);
    return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString();
}

bool tableExists(DbSession& s, const char* name) {
    return intOf(s.select(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?1"), {QString::fromLatin1(name)}))
               .value_or(0) > 0;
}

void makeTables(DbSession& s) {
    for (const char* sql : {kSearchIndexDefinition, kSearchIndexKeysDefinition, kSearchIndexStateDefinition})
        s.executeOnce(QString::fromLatin1(sql));
}

}  // namespace

std::pair<std::int64_t, std::int64_t> searchRowidRange(const QString& table) {
    // The first table gets 1099511627776 to 2199023255551, the second starts right after. The
    // range follows the position in searchTables(), so reordering that list leaves stored rowids
    // in the wrong ranges until a rebuild; raise kSearchIndexVersion along with it.
    const std::int64_t base = std::int64_t(searchTables().indexOf(table) + 1) << 40;
    return {base, base + (std::int64_t(1) << 40) - 1};
}

bool searchIndexIsCurrent(DbSession& s) {
    // Checked first because selecting from a missing table is an error, not an empty result.
    if (!tableExists(s, "search_index_state") || !tableExists(s, "search_index") || !tableExists(s, "search_index_keys"))
        return false;
    // A missing state row gives nullopt, which equals no version, so it counts as not current,
    // like the 0 of an unfinished rebuild.
    return intOf(s.select(QStringLiteral("SELECT version FROM search_index_state WHERE id = 1"))) == kSearchIndexVersion;
}

SearchIndexStart prepareSearchIndex(DbSession& s) {
    // The check and the emptying share one transaction, so a failure halfway leaves the old tables
    // in place.
    return s.transaction([&] {
        if (searchIndexIsCurrent(s))
            return SearchIndexStart{false, intOf(s.select(QStringLiteral("SELECT seq FROM search_index_state WHERE id = 1"))).value_or(0)};
        // Another form of document (or a rebuild cut short): start again from an empty index.
        clearSearchIndex(s);
        return SearchIndexStart{true, 0};
    });
}

void writeSearchIndexState(DbSession& s, int version, std::int64_t seq) {
    // The fixed id 1 makes this an insert the first time and an overwrite after that.
    s.execute(QStringLiteral("INSERT INTO search_index_state (id, version, seq) VALUES (1, ?1, ?2)"
                             " ON CONFLICT(id) DO UPDATE SET version = excluded.version, seq = excluded.seq"),
              {std::int64_t(version), seq});
}

void writeSearchIndexSeq(DbSession& s, std::int64_t seq) {
    // Changes nothing when the state row is absent; clearSearchIndex is what creates it.
    s.execute(QStringLiteral("UPDATE search_index_state SET seq = ?1 WHERE id = 1"), {seq});
}

void clearSearchIndex(DbSession& s) {
    // Dropping is much quicker than deleting every row of the full-text table.
    s.executeOnce(QStringLiteral("DROP TABLE IF EXISTS search_index"));
    // Keys point at rowids of the table just dropped, so they must go with it, or re-indexing
    // would reuse them for rows that no longer exist.
    s.executeOnce(QStringLiteral("DROP TABLE IF EXISTS search_index_keys"));
    makeTables(s);
    // Version 0 marks the empty index as unfinished until a rebuild writes the real version.
    writeSearchIndexState(s, 0, 0);
}

// Each record takes several statements, so callers wrap the call in a transaction; otherwise a
// failure could leave a key without its row. An id given twice is just rewritten.
void reindexSearchEntities(DbSession& s, const QString& table, const QStringList& ids) {
    const QHash<QString, SearchDocument> docs = searchDocuments(s, table, ids);
    for (const QString& id : ids) {
        std::optional<std::int64_t> key = intOf(
            s.select(QStringLiteral("SELECT doc FROM search_index_keys WHERE entity_table = ?1 AND entity_id = ?2"), {table, id}));
        // The old row goes before the document is looked at: a record without one must lose it,
        // and a record with one needs its rowid free for the insert below.
        if (key) s.execute(QStringLiteral("DELETE FROM search_index WHERE rowid = ?1"), {*key});
        const auto doc = docs.constFind(id);
        if (doc == docs.constEnd()) {
            if (key) s.execute(QStringLiteral("DELETE FROM search_index_keys WHERE doc = ?1"), {*key});
            continue;
        }
        if (!key) {
            // The next row of the table's own range (see searchRowidRange).
            const auto [low, high] = searchRowidRange(table);
            // In an empty range max(doc) is NULL, so the number is low - 1 + 1 = low; with 3 rows
            // numbered from low, the next is low + 3.
            s.execute(QStringLiteral("INSERT INTO search_index_keys (doc, entity_table, entity_id) VALUES ("
                                     "(SELECT coalesce(max(doc), ?3 - 1) + 1 FROM search_index_keys WHERE doc BETWEEN ?3 AND ?4),"
                                     " ?1, ?2)"),
                      {table, id, low, high});
            // `doc` is an INTEGER PRIMARY KEY and so is the rowid. It must be read before the next
            // insert replaces the connection's last rowid.
            key = s.connection().lastInsertRowid();
        }
        s.execute(QStringLiteral("INSERT INTO search_index (rowid, entity_table, entity_id, title, body, stems, shown_title,"
                                 " shown_body) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"),
                  {*key, table, id, doc->title, doc->body, doc->stems, doc->shownTitle, doc->shownBody});
    }
}

// The set answers whether an id was already taken, while the list keeps the order of first arrival
// for re-indexing.
void SearchTargets::put(const QString& table, const QString& id) {
    QSet<QString>& seen = seen_[table];
    if (seen.contains(id)) return;
    seen.insert(id);
    byTable_[table] << id;
}

void SearchTargets::add(DbSession& s, const QString& table, const QString& id) {
    // With a fixed table the rows hold just the id in column 0; without one, column 0 names the
    // table and column 1 the id. Tables that are not indexed are passed over.
    auto putAll = [&](const SqlRows& rows, const std::optional<QString>& fixedTable) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const QString t = fixedTable ? *fixedTable : textAt(rows, r, 0);
            if (searchTables().contains(t)) put(t, textAt(rows, r, fixedTable ? 0 : 1));
        }
    };
    if (searchTables().contains(table)) {
        // A property P with units U1 and U2 yields P under properties and both units under
        // property_nodes; a later entry for U1 then adds nothing.
        put(table, id);
        // A unit's title carries its property's name.
        if (table == QLatin1String("properties"))
            putAll(s.select(QStringLiteral("SELECT id FROM property_nodes WHERE property_id = ?1"), {id}),
                   QStringLiteral("property_nodes"));
    } else if (table == QLatin1String("tenant_phones")) {
        putAll(s.select(QStringLiteral("SELECT tenant_id FROM tenant_phones WHERE id = ?1"), {id}), QStringLiteral("tenants"));
    } else if (table == QLatin1String("custom_field_defs")) {
        // One field definition can touch many records: values on three tenants add those three. A
        // changed table that matches no branch adds nothing.
        putAll(s.select(QStringLiteral("SELECT d.entity_table, v.entity_id FROM custom_field_defs d"
                                       " JOIN custom_field_values v ON v.field_def_id = d.id WHERE d.id = ?1"),
                        {id}),
               std::nullopt);
    }
}

}  // namespace dv
