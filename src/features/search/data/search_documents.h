#pragma once

#include <QString>
#include <QStringList>

namespace dv {

class DbSession;

// The seven indexed tables, in the order of a full rebuild.
const QStringList& searchTables();

// Re-indexes one record: drops its index row, then writes its normalised
// document when the live record has one. Runs in the caller's job.
void reindexSearchEntity(DbSession& s, const QString& table, const QString& id);

// The definition of the index table, made at first use.
extern const char* const kSearchIndexDefinition;

}  // namespace dv
