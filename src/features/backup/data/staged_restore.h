#pragma once

#include "core/security/secret_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

namespace dv {
class SqliteConnection;
}

namespace dv::backup_files {

// Throws BackupError unless the bytes are a sound plain SQLite database of a
// schema version this build can open. Checked in memory: nothing is written.
void checkRestorableBytes(const QByteArray& database, int newestSchemaVersion);

// The same for a database file: plain when `key` is empty, else encrypted
// with that key (a staged restore).
void checkRestorableDatabase(const QString& path, int newestSchemaVersion, const QByteArray& key = {});

// Stages a restored database as "dalvor.db.restore" in `folder`, encrypted
// with the installation's key, so no plain copy of the office ever reaches the
// disk: the archive's plain bytes are checked in memory and exported from
// there into a new encrypted file, written under another name, synced and
// renamed into place (replacing an earlier staged file). The swap at the next
// start then finds a file the key opens. Throws BackupError (or
// std::runtime_error); nothing is left behind when it fails.
// `adjust` runs on the staged copy, attached to `connection` as `schema`, in
// the transaction that writes it: what it changes is staged with the rest.
using StagedAdjust = std::function<void(SqliteConnection& connection, const QString& schema)>;
void stageRestore(const QString& folder, const QByteArray& database, const SecretBytes& key, int newestSchemaVersion,
                  const StagedAdjust& adjust = {});
// The same for a database file encrypted under `incomingKey` (the archive's
// own), checked and exported from there; the caller removes `incoming`.
void stageRestoreFile(const QString& folder, const QString& incoming, const QByteArray& incomingKey, const SecretBytes& key,
                      int newestSchemaVersion, const StagedAdjust& adjust = {});
// The same for an open database; takes the connection and closes it.
void stageFrom(std::unique_ptr<SqliteConnection> source, const QString& folder, const SecretBytes& key, int newestSchemaVersion,
               const StagedAdjust& adjust = {});

// The file a restore writes its database into before it is checked and staged.
QString checkingPath(const QString& folder);
// Stages the database a restore wrote into checkingPath(folder), encrypted
// with `key` (see database_pages.h): checked, adjusted and renamed into place
// like the others, or removed.
void stageWritten(const QString& folder, const SecretBytes& key, int newestSchemaVersion, const StagedAdjust& adjust = {});

// Throws std::runtime_error when the disk holding `folder` has fewer than
// `bytes` free, before a restore writes a database of that size there.
void requireRoom(const QString& folder, qint64 bytes);

// Runs one statement whose parameters are a path and a key (bound as bytes, so
// a key never passes through SQL text).
void execWithKey(sqlite3* db, const char* sql, const QString& path, QByteArrayView key);

}  // namespace dv::backup_files
