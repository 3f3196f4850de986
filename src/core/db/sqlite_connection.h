#pragma once

#include "core/db/sql_value.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dv {

// One SQLCipher connection, used by one thread. Statements are prepared once
// and kept; values are always bound. Every engine failure throws DbException.
// It also records which tables the statements that ran have written to, so
// that live queries can be told after a commit.
class SqliteConnection {
public:
    // Opens (creating when missing) the file and gives it the key through the
    // C API; an empty key opens a plain file. A keyed open probes the schema at
    // once, so a wrong key fails here and not at some later read.
    static std::unique_ptr<SqliteConnection> open(const QString& path, const QByteArray& key);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // One statement with its values bound to ?1, ?2, ... in order.
    SqlRows query(const QString& sql, const std::vector<SqlValue>& binds = {});
    // Hands each result row to `onRow` as it is stepped, without keeping the
    // whole result: typed reads turn rows into records straight away. First
    // `expect` hears how many rows the statement gave the last time it ran,
    // so the caller can make room once.
    void queryEach(const QString& sql, const std::vector<SqlValue>& binds, const std::function<void(const SqlRow&)>& onRow,
                   const std::function<void(std::size_t)>& expect = {});
    // One statement that returns no rows; gives the number of rows it changed.
    std::int64_t execute(const QString& sql, const std::vector<SqlValue>& binds = {});
    // Statements that must not stay prepared (ATTACH, VACUUM, schema changes
    // done once) are run through here: prepared, run and thrown away.
    std::int64_t executeUncached(const QString& sql, const std::vector<SqlValue>& binds = {});
    SqlRows queryUncached(const QString& sql, const std::vector<SqlValue>& binds = {});

    std::int64_t lastInsertRowid() const;
    bool inTransaction() const;
    sqlite3* handle() const { return db_; }

    // Tables written by statements since the last call.
    QSet<QString> takeWrittenTables();
    void dropCachedStatements();

private:
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        QSet<QString> writes;  // tables the statement may write
        // Result labels, made at the first read and again when the engine
        // prepared the statement anew after a schema change.
        std::shared_ptr<const SqlRows::Layout> layout;
        int reprepared = 0;
        std::size_t rowsLastRun = 0;
    };
    explicit SqliteConnection(sqlite3* db);
    Prepared prepare(const QString& sql);
    Prepared& cached(const QString& sql);
    const std::shared_ptr<const SqlRows::Layout>& layoutOf(Prepared& p);
    SqlRows step(Prepared& p, const std::vector<SqlValue>& binds, bool wantRows,
                 const std::function<void(const SqlRow&)>* onRow = nullptr,
                 const std::function<void(std::size_t)>* expect = nullptr);
    [[noreturn]] void fail(const QString& what, int rc) const;
    static int authorize(void* self, int action, const char* a, const char*, const char*, const char*);

    sqlite3* db_ = nullptr;
    QHash<QString, Prepared> cache_;
    QSet<QString>* collecting_ = nullptr;  // set while a statement is being prepared
    QSet<QString> written_;
    std::int64_t lastChanges_ = 0;
};

}  // namespace dv
