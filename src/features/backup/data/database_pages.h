#pragma once

#include "core/security/secret_bytes.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace dv {

class ZipStreamReader;

// The database entry of a backup (format 3): the plain SQLite file, page by
// page, read from and written to SQLCipher files through `sqlite_dbpage`, so
// no plain page ever reaches the disk and memory holds a page and the
// engine's caches. The pages keep the geometry of the copy they come from:
// its page size and its reserved bytes (SQLCipher's IV and MAC room, zeroed
// here); plain SQLite reads a file with reserved bytes like any other.
namespace database_pages {

// Every page of the encrypted file at `path` (opened with `key`, SQLCipher's
// key text) handed to `sink` in order, as a plain SQLite file in
// rollback-journal mode. Throws std::runtime_error.
void readPlain(const QString& path, const QByteArray& key, const std::function<void(const char*, qint64)>& sink);

// Reads the current entry of `zip` through (at most `capBytes`) and gives
// its length, for an archive's first reading. Throws BackupError
// (backup_details::kDamagedDatabase) unless its page 1 describes a file of
// exactly that length: a restore takes room for the pages page 1 claims.
qint64 checkLength(ZipStreamReader& zip, qint64 capBytes);

// The current entry of `zip` (a plain file as readPlain gives it, at most
// `capBytes` long) written into a new file at `target` (made 0600, replaced)
// encrypted under `key`, the installation's. `entryBytes` is the entry's
// length as the first reading found it: page 1 must claim exactly that many
// bytes before the file grows. Throws BackupError
// (backup_details::kDamagedDatabase) for an entry that is no whole database
// of that form, and removes `target` on every failure. The file is not
// checked beyond its form: the caller runs the checks.
void writeEncrypted(ZipStreamReader& zip, qint64 capBytes, qint64 entryBytes, const QString& target, const SecretBytes& key);

}  // namespace database_pages
}  // namespace dv
