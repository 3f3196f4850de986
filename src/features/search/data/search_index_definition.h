#pragma once

namespace dv {

// The tables of the search index, made by the search service at its start,
// never by a migration.
//
// search_index: the full-text table, one row per indexed record.
extern const char* const kSearchIndexDefinition;
// search_index_keys: each indexed record's row of search_index (its rowid), so
// that re-indexing a record finds its row without reading the whole index.
extern const char* const kSearchIndexKeysDefinition;
// search_index_state: one row, the form of the stored documents (kSearchIndexVersion
// once a rebuild has finished, 0 while one runs) and the last journal entry handled.
extern const char* const kSearchIndexStateDefinition;

// Raised whenever what a document holds changes: a file whose index is of
// another version is rebuilt at the next start.
constexpr int kSearchIndexVersion = 2;

}  // namespace dv
