#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

namespace dv {

class DbSession;

// The index's tables as jobs of the search service write them.

// Makes the tables when missing. An index of another version, or one whose
// last rebuild did not finish, is dropped and made again empty: the answer
// then says it must be rebuilt. Otherwise it gives the last journal entry handled.
struct SearchIndexStart {
    bool rebuild = false;
    std::int64_t seq = 0;
};
SearchIndexStart prepareSearchIndex(DbSession& s);

// The form of the stored documents (kSearchIndexVersion, or 0 while a rebuild
// runs) and the last journal entry handled. Runs in the caller's transaction.
void writeSearchIndexState(DbSession& s, int version, std::int64_t seq);
void writeSearchIndexSeq(DbSession& s, std::int64_t seq);
// Whether the index and its state exist and hold documents of this version.
bool searchIndexIsCurrent(DbSession& s);

// Re-indexes records of one table: drops each one's row, then writes its
// document when it has one. A deleted record, or a unit no longer rentable,
// thus leaves the index.
void reindexSearchEntities(DbSession& s, const QString& table, const QStringList& ids);
void clearSearchIndex(DbSession& s);

// The rows of search_index that a table's records take (first, last): each
// table has a range of its own, so a search reads one kind's matches by row
// without reading what kind each match is.
std::pair<std::int64_t, std::int64_t> searchRowidRange(const QString& table);

// The records whose documents a journal entry may change, added by table,
// each once: the record itself for an indexed table, and the documents that
// show its text (a property's units; a phone's tenant; the records holding
// values of a changed extra field).
class SearchTargets {
public:
    void add(DbSession& s, const QString& table, const QString& id);
    const QHash<QString, QStringList>& byTable() const { return byTable_; }
    bool empty() const { return byTable_.isEmpty(); }

private:
    void put(const QString& table, const QString& id);
    QHash<QString, QStringList> byTable_;
    QHash<QString, QSet<QString>> seen_;
};

}  // namespace dv
