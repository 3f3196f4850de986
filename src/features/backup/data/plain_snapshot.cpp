#include "features/backup/data/plain_snapshot.h"

#include "core/db/app_database.h"

#include <sqlite3.h>

#include <memory>

namespace dv {
namespace {

// The copy leaves out the indexes that name a collation or function of ours
// (every one is named dv_…): a plain SQLite tool could not read or write
// through them, and a backup must open there. They are performance indexes,
// made again when a restored file opens.
void dropIndexesNamingOurSql(SqliteConnection& c) {
    const SqlRows names = c.queryUncached(QStringLiteral(
        "SELECT name FROM dvbk_snapshot.sqlite_master WHERE type = 'index' AND sql GLOB '*[ (,]dv_*'"));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const auto* name = std::get_if<QString>(&names.at(i, 0)))
            c.executeUncached(QStringLiteral("DROP INDEX dvbk_snapshot.\"%1\"").arg(QString(*name).replace(QLatin1Char('"'), QLatin1String("\"\""))));
}

}  // namespace

QFuture<Result<DatabaseSnapshot>> takeSnapshot(AppDatabase& db) {
    return db.run<DatabaseSnapshot>([](DbSession& s) -> Result<DatabaseSnapshot> {
        SqliteConnection& c = s.connection();
        // An empty key, not none: none would hand the attached copy the live key.
        c.executeUncached(QStringLiteral("ATTACH DATABASE ':memory:' AS dvbk_snapshot KEY ''"));
        const auto detach = [&c] {
            try {
                c.executeUncached(QStringLiteral("DETACH DATABASE dvbk_snapshot"));
            } catch (...) {
            }
        };
        DatabaseSnapshot out;
        try {
            c.executeUncached(QStringLiteral("BEGIN"));
            try {
                c.queryUncached(QStringLiteral("SELECT sqlcipher_export('dvbk_snapshot')"));
                dropIndexesNamingOurSql(c);
                const SqlRows version = c.queryUncached(QStringLiteral("PRAGMA main.user_version"));
                const std::int64_t v = version.empty() ? 0 : std::get<std::int64_t>(version.at(0, 0));
                c.executeUncached(QStringLiteral("PRAGMA dvbk_snapshot.user_version = %1").arg(v));
                c.executeUncached(QStringLiteral("COMMIT"));
            } catch (...) {
                try {
                    c.executeUncached(QStringLiteral("ROLLBACK"));
                } catch (...) {  // SQLite may have ended the transaction already
                }
                throw;
            }
            const SqlRows hexes = c.queryUncached(QStringLiteral(
                "SELECT DISTINCT file_sha256 FROM dvbk_snapshot.attachments WHERE file_sha256 IS NOT NULL"));
            for (std::size_t i = 0; i < hexes.size(); ++i)
                if (const auto* hex = std::get_if<QString>(&hexes.at(i, 0))) out.attachments << *hex;

            sqlite3_int64 size = 0;
            std::unique_ptr<unsigned char, decltype(&sqlite3_free)> bytes(
                sqlite3_serialize(c.handle(), "dvbk_snapshot", &size, 0), &sqlite3_free);
            if (!bytes) throw DbException(QStringLiteral("cannot serialise the database copy"), SQLITE_NOMEM);
            out.database = QByteArray(reinterpret_cast<const char*>(bytes.get()), static_cast<qsizetype>(size));
            std::fill_n(bytes.get(), static_cast<size_t>(size), static_cast<unsigned char>(0));
        } catch (...) {
            detach();
            throw;
        }
        c.executeUncached(QStringLiteral("DETACH DATABASE dvbk_snapshot"));
        return out;
    });
}

}  // namespace dv
