/*
 * Exports the live database through its own connection into a new file attached as dvbk_snapshot,
 * then lists the attachment hashes found in that copy. Export, index removal and version stamp
 * share one transaction, while attaching and detaching stay outside it. A failure from the attach
 * onward detaches the copy, wipes its key and deletes the file before the exception goes on; on
 * success file and key pass to the caller.
 */
#include "features/backup/data/plain_snapshot.h"

#include "core/db/app_database.h"
#include "core/os/private_files.h"
#include "core/security/secret_bytes.h"
#include "features/backup/data/staged_restore.h"

#include <QFile>

#include <openssl/rand.h>
#include <sqlite3.h>

namespace dv {
namespace {

// The copy leaves out the indexes that name a collation or function of ours
// (every one is named dv_…): another tool could not read or write through
// them, and a backup must open there. They are performance indexes, made
// again when a restored file opens.
void dropIndexesNamingOurSql(SqliteConnection& c) {
    // The class before dv_ demands a space, comma or parenthesis, so "ON t(dv_f(a))" matches but
    // "ON t(my_dv_f)" does not. Automatic indexes have NULL sql and never match, which matters
    // because SQLite refuses to drop them.
    const SqlRows names = c.queryUncached(QStringLiteral(
        "SELECT name FROM dvbk_snapshot.sqlite_master WHERE type = 'index' AND sql GLOB '*[ (,]dv_*'"));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (const auto* name = std::get_if<QString>(&names.at(i, 0)))
            c.executeUncached(QStringLiteral("DROP INDEX dvbk_snapshot.\"%1\"").arg(QString(*name).replace(QLatin1Char('"'), QLatin1String("\"\""))));
}

QByteArray newRawKey() {
    QByteArray raw(32, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(raw.size())) != 1)
        throw std::runtime_error("no random bytes available");
    // 32 bytes become 64 hex digits, 67 characters with the wrapping; SQLCipher takes this form as
    // the key itself and derives nothing from a passphrase.
    QByteArray text = "x'" + raw.toHex() + "'";
    SecretBytes::wipe(raw);
    return text;
}

// A stale journal left beside a new file of the same name could be rolled back into it by SQLite.
void removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

QFuture<Result<DatabaseSnapshot>> takeSnapshot(AppDatabase& db, const QString& path) {
    return db.run<DatabaseSnapshot>([path](DbSession& s) -> Result<DatabaseSnapshot> {
        SqliteConnection& c = s.connection();
        DatabaseSnapshot out;
        out.path = path;
        out.key = newRawKey();
        removeWithJournal(path);
        // Made 0600 before SQLite opens it, whatever the umask.
        const int fd = openPrivateFile(path, true);
        if (fd < 0) throw std::runtime_error("cannot create " + path.toStdString());
        {
            QFile made;
            made.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle);
        }
        bool attached = false;
        try {
            backup_files::execWithKey(c.handle(), "ATTACH DATABASE ?1 AS dvbk_snapshot KEY ?2", path, out.key);
            attached = true;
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
            // Read from the copy, so the list matches its rows even if the live tables change
            // after the commit.
            const SqlRows hexes = c.queryUncached(QStringLiteral(
                "SELECT DISTINCT file_sha256 FROM dvbk_snapshot.attachments WHERE file_sha256 IS NOT NULL"));
            for (std::size_t i = 0; i < hexes.size(); ++i)
                if (const auto* hex = std::get_if<QString>(&hexes.at(i, 0))) out.attachments << *hex;
            c.executeUncached(QStringLiteral("DETACH DATABASE dvbk_snapshot"));
        } catch (...) {
            if (attached) {
                try {
                    c.executeUncached(QStringLiteral("DETACH DATABASE dvbk_snapshot"));
                } catch (...) {
                }
            }
            SecretBytes::wipe(out.key);
            removeWithJournal(path);
            throw;
        }
        return out;
    });
}

}  // namespace dv
