#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace dv {

class DbSession;

// What the index holds of one record: the normalised title and body and the
// article stems of their words, which are matched, and the record's own texts,
// which a hit shows (each phone once, in its written form).
struct SearchDocument {
    QString title;
    QString body;
    QString stems;
    QString shownTitle;
    QString shownBody;
    bool operator==(const SearchDocument&) const = default;
};

// The seven indexed tables, in the order of a full rebuild.
const QStringList& searchTables();

// The documents of those of `ids` that have one (a live record; for units, a
// rentable one), by id. Reads a handful of statements however many ids.
QHash<QString, SearchDocument> searchDocuments(DbSession& s, const QString& table, const QStringList& ids);

// Ids as the JSON array the statements read them from (json_each).
QString searchIdsJson(const QStringList& ids);

// Up to `limit` ids of the table's live records after the row `afterRowid`, in
// row order; `lastRowid` becomes the last one's row.
QStringList liveSearchIds(DbSession& s, const QString& table, std::int64_t afterRowid, int limit, std::int64_t& lastRowid);

}  // namespace dv
