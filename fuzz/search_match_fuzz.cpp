// Search match text: whatever is typed, the text given to FTS5 is one it
// accepts (no syntax error), or none.
#include "features/search/data/search_index_definition.h"
#include "features/search/domain/search_match.h"
#include "fuzz_input.h"

#include <sqlite3.h>

namespace {
// The static keeps one in-memory index for the whole process, built on the first call. Inputs only
// query it, so no input changes what a later one finds.
sqlite3* index() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d, dv::kSearchIndexDefinition, nullptr, nullptr, nullptr);
        sqlite3_exec(d, "INSERT INTO search_index (entity_table, entity_id, title, body) VALUES ('tenants', 't1', 'سارة العتيبي', 'برج النخيل'),"
                        "('contracts', 'c1', 'Palm Tower', 'C-2026-0001');",
                     nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString typed = dv::fuzz::text(data, size);
    const auto match = dv::searchMatchText(typed);
    if (!match) return 0;
    sqlite3_stmt* stmt = nullptr;
    // The text is bound as a parameter, so FTS5 parses it in the step below; a failure here
    // concerns the index or the SQL.
    if (sqlite3_prepare_v2(index(), "SELECT count(*) FROM search_index WHERE search_index MATCH ?1", -1, &stmt, nullptr) != SQLITE_OK)
        dv::fuzz::broken("prepare");
    const QByteArray utf8 = match->toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    // Copied before the finalize, since a later call on the connection may overwrite SQLite's
    // message.
    const QString error = QString::fromUtf8(sqlite3_errmsg(index()));
    sqlite3_finalize(stmt);
    // A bare count(*) gives one row even when nothing matches, so any other result is an error.
    if (rc != SQLITE_ROW) dv::fuzz::broken("FTS5 refused the match text", *match + QStringLiteral(" -- ") + error);
    return 0;
}
