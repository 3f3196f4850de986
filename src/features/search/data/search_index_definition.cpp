#include "features/search/data/search_index_definition.h"

namespace dv {

// Apart from the documents, so that the search match fuzz harness links it alone.
// `title`, `body` and `stems` are matched; the shown texts are what a hit displays.
const char* const kSearchIndexDefinition =
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_index USING fts5("
    "entity_table UNINDEXED, entity_id UNINDEXED, title, body, stems, shown_title UNINDEXED, shown_body UNINDEXED, "
    "tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3 4')";

const char* const kSearchIndexKeysDefinition =
    "CREATE TABLE IF NOT EXISTS search_index_keys (doc INTEGER PRIMARY KEY, entity_table TEXT NOT NULL, "
    "entity_id TEXT NOT NULL, UNIQUE (entity_table, entity_id))";

const char* const kSearchIndexStateDefinition =
    "CREATE TABLE IF NOT EXISTS search_index_state (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "version INTEGER NOT NULL, seq INTEGER NOT NULL)";

}  // namespace dv
