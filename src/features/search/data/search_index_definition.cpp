#include "features/search/data/search_documents.h"

namespace dv {

// Apart from the documents, so that the search match fuzz harness links it alone.
const char* const kSearchIndexDefinition =
    "CREATE VIRTUAL TABLE IF NOT EXISTS search_index USING fts5("
    "entity_table UNINDEXED, entity_id UNINDEXED, title, body, tokenize = 'unicode61 remove_diacritics 2')";

}  // namespace dv
