#pragma once

#include "core/db/sql_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dv {

class SlotBinder;

// A number naming one statement text for the whole run, so that the statement
// cache finds it without hashing the text (see SqliteConnection::cached).
std::uint64_t newStatementKey();

// One SQLCipher connection, used by one thread. Statements are prepared once
// and kept; values are always bound. Every engine failure throws DbException.
// It also records which tables the statements that ran have written to, so
// that live queries can be told after a commit.
class SqliteConnection {
public:
    struct Prepared;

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
    // whole result. First `expect` hears how many rows the statement gave the
    // last time it ran, so the caller can make room once.
    void queryEach(const QString& sql, const std::vector<SqlValue>& binds, const std::function<void(const SqlRow&)>& onRow,
                   const std::function<void(std::size_t)>& expect = {});
    // One statement that returns no rows; gives the number of rows it changed.
    std::int64_t execute(const QString& sql, const std::vector<SqlValue>& binds = {});
    // Statements that must not stay prepared (ATTACH, VACUUM, schema changes
    // done once) are run through here: prepared, run and thrown away.
    std::int64_t executeUncached(const QString& sql, const std::vector<SqlValue>& binds = {});
    SqlRows queryUncached(const QString& sql, const std::vector<SqlValue>& binds = {});

    // The kept statement for `sql`. With a key from newStatementKey() the
    // lookup is by that number; the text is only read the first time.
    Prepared& cached(const QString& sql);
    Prepared& cached(std::uint64_t key, const QString& sql);

    // One run of a kept statement: binds on construction (`binds`, then
    // `more`), steps with next(), resets when it goes. Reads go straight to
    // the statement between steps.
    class Run {
    public:
        Run(SqliteConnection& connection, Prepared& p, const std::vector<SqlValue>& binds,
            const std::vector<SqlValue>* more = nullptr);
        // Binds the values of a typed write (column name -> value) in order.
        Run(SqliteConnection& connection, Prepared& p, const std::vector<std::pair<QString, SqlValue>>& columns);
        // Binds a typed write's present slots straight from its partial row:
        // `bind` hands them to the binder in column order.
        using BindSlots = void (*)(const void* row, SlotBinder& to);
        Run(SqliteConnection& connection, Prepared& p, BindSlots bind, const void* row);
        // Binds one text to ?1 as the UTF-8 given, not copied: a read by a key
        // taken from another statement's row, no string made between. The
        // bytes must stay as they are while the run lives.
        Run(SqliteConnection& connection, Prepared& p, QByteArrayView utf8Key);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        // True while there is a row; throws when the statement fails.
        bool next();
        sqlite3_stmt* statement() const;
        // The result labels; valid once next() was called.
        const SqlRows::Layout& layout() const;
        // How many rows the last run of this statement gave.
        std::size_t rowsLastRun() const;
        std::size_t rows() const { return rows_; }

    private:
        void start();

        SqliteConnection& c_;
        Prepared& p_;
        std::int64_t before_ = 0;
        std::size_t rows_ = 0;
        bool done_ = false;
        bool allBound_ = false;
    };

    std::int64_t lastInsertRowid() const;
    std::int64_t lastChanges() const { return lastChanges_; }
    bool inTransaction() const;
    sqlite3* handle() const { return db_; }

    // Tables written by statements since the last call.
    QSet<QString> takeWrittenTables();
    void dropCachedStatements();

    // While a job runs, its reads outside a transaction share one read
    // transaction: taking the file's read lock once instead of once per read.
    // It ends before any other statement and at the end of the job.
    void beginJobReads();
    void endJobReads();

    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        QSet<QString> writes;  // tables the statement may write
        // Result labels, made at the first read and again when the engine
        // prepared the statement anew after a schema change.
        std::shared_ptr<const SqlRows::Layout> layout;
        int reprepared = 0;
        std::size_t rowsLastRun = 0;
        bool plainRead = false;          // a SELECT that writes nothing
        std::uint64_t writtenMark = 0;   // the write period its tables were last noted in
    };

private:
    explicit SqliteConnection(sqlite3* db);
    Prepared prepare(const QString& sql);
    const std::shared_ptr<const SqlRows::Layout>& layoutOf(Prepared& p);
    SqlRows step(Prepared& p, const std::vector<SqlValue>& binds, bool wantRows,
                 const std::function<void(const SqlRow&)>* onRow = nullptr,
                 const std::function<void(std::size_t)>* expect = nullptr);
    void beforeRun(const Prepared& p);
    void endReadTransaction();
    void runControl(sqlite3_stmt*& stmt, const char* sql);  // BEGIN / COMMIT of the job's reads
    void noteWritten(Prepared& p);
    [[noreturn]] void fail(const QString& what, int rc) const;
    static int authorize(void* self, int action, const char* a, const char*, const char*, const char*);

    struct TextHash {
        std::size_t operator()(const QString& s) const noexcept { return qHash(s); }
    };

    sqlite3* db_ = nullptr;
    std::unordered_map<QString, std::unique_ptr<Prepared>, TextHash> cache_;
    std::unordered_map<std::uint64_t, Prepared*> byKey_;
    QSet<QString>* collecting_ = nullptr;  // set while a statement is being prepared
    // Written tables are gathered per write period and united only when taken.
    std::vector<QSet<QString>> written_;
    std::uint64_t writtenPeriod_ = 1;
    std::int64_t lastChanges_ = 0;
    bool jobReads_ = false;
    bool readTransaction_ = false;  // ours, opened for a job's reads
    sqlite3_stmt* beginRead_ = nullptr;
    sqlite3_stmt* endRead_ = nullptr;
};

}  // namespace dv
