#pragma once

#include "core/security/secret_bytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace dv {
class SqliteConnection;
}

namespace dv::backup_files {

// The largest database the first format can restore: it is held in the
// engine's memory whole, and the engine allocates no more than about 2 GiB.
inline constexpr qint64 kLargestInMemoryDatabase = 0x7fff0000;

// The versions a database to stage must agree with: at most the newest this
// build opens and, when the archive names one, one its manifest can carry.
struct StagedVersion {
    StagedVersion(int newestSchemaVersion) : newest(newestSchemaVersion) {}  // NOLINT(google-explicit-constructor)
    int newest;
    std::optional<int> manifest;  // the manifest's "schema_version"
    bool firstFormat = false;     // a version 1 archive (see versionsAgree)
};

// Whether an archive of this application can carry a database of schema
// `database` under a manifest naming `manifest`: a backup takes both from the
// same build at the same moment, so they are equal, except that the first
// format's manifest may name the fixed 10 that format was described with
// while its database is at a later version.
bool versionsAgree(int database, int manifest, bool firstFormat);

// Throws BackupError unless the bytes are a sound plain SQLite database of a
// schema version this build can open, holding that version's tables (version
// 0 is a file never made by the application: damaged). Checked in memory:
// nothing is written.
void checkRestorableBytes(const QByteArray& database, const StagedVersion& version);

// The same for a database file: plain when `key` is empty, else encrypted
// with that key (a staged restore).
void checkRestorableDatabase(const QString& path, const StagedVersion& version, const QByteArray& key = {});

// The first format's database, exactly `bytes` long, read from `read` (which
// fills at most `max` bytes and gives how many, 0 at its end) straight into
// the engine's memory as the main database of a new in-memory connection, so
// it is held once. Throws BackupError: damaged unless exactly `bytes` arrive
// and begin as a plain SQLite file, kTooLarge when it cannot be held.
using PieceReader = std::function<qint64(char* data, qint64 max)>;
std::unique_ptr<SqliteConnection> readIntoMemory(qint64 bytes, const PieceReader& read);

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
void stageRestore(const QString& folder, const QByteArray& database, const SecretBytes& key, const StagedVersion& version,
                  const StagedAdjust& adjust = {});
// The database file encrypted under `incomingKey` (the archive's own), opened
// for stageFrom; damaged when the key does not open it.
std::unique_ptr<SqliteConnection> openIncoming(const QString& incoming, const QByteArray& incomingKey);
// The same for an open database; takes the connection and closes it.
void stageFrom(std::unique_ptr<SqliteConnection> source, const QString& folder, const SecretBytes& key, const StagedVersion& version,
               const StagedAdjust& adjust = {});

// The file a restore writes its database into before it is checked and staged.
QString checkingPath(const QString& folder);
// Stages the database a restore wrote into checkingPath(folder), encrypted
// with `key` (see database_pages.h): checked, adjusted and renamed into place
// like the others, or removed.
void stageWritten(const QString& folder, const SecretBytes& key, const StagedVersion& version, const StagedAdjust& adjust = {});

// Throws BackupError(kNoRoom) when the disk holding `folder` has fewer than
// `bytes` free, before a restore writes a database of that size there.
void requireRoom(const QString& folder, qint64 bytes);

// Whether an engine's result code says the disk is full.
bool isNoRoom(int sqliteCode);

// Runs one statement whose parameters are a path and a key (bound as bytes, so
// a key never passes through SQL text).
void execWithKey(sqlite3* db, const char* sql, const QString& path, QByteArrayView key);

}  // namespace dv::backup_files
