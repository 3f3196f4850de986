#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace dv {

// What lies at a database path before it is opened.
enum class DatabaseFileKind {
    Missing,  // no file, or an empty one: a new database will be made
    Plain,    // an unencrypted SQLite file ("SQLite format 3" header)
    Other,    // anything else; an encrypted file looks like random bytes
};

DatabaseFileKind inspectDatabaseFile(const QString& path);

// The application_id of a file checked whole just before it was put in place
// (a staged restore): its first opening does not read it all again before an
// upgrade, and clears the mark.
inline constexpr int kCheckedWholeMark = 0x44564357;

// Turns the plain SQLite file at `path` into one encrypted with `key`: the
// rows are exported into a new file beside it, which is checked against the
// old one, synced and then renamed over it, so a crash leaves either the old
// plain file or the whole new one. The work holds a lock beside the file and
// keeps a descriptor of the copy it made, so that what it checks, syncs and
// renames is that very file. Gives false when another process converted the
// file while this one waited for the lock (up to `lockWaitMs`: long enough
// for another process to convert a large file). Throws DbException (SQLITE_FULL
// when the disk lacks room for the copy, SQLITE_BUSY when the lock stays
// held); the old file is then left as it was.
bool encryptPlainDatabase(const QString& path, const QByteArray& key, int lockWaitMs = 30000);

// Creates the database file 0600 when missing and narrows it and the files
// the engine keeps beside it to 0600; the engine gives a new -wal, -shm or
// -journal the mode of the database file.
void makeDatabaseFilesPrivate(const QString& path);

// Deletes a database file and the -journal, -wal and -shm the engine keeps
// beside it; gives how many of them were there.
int removeDatabaseFiles(const QString& path);

// Moves a zero-byte database file aside as "<path>.empty-<stamp>" and gives
// that path; empty when the file is missing or not empty.
QString setAsideEmptyDatabase(const QString& path, const QString& stamp);

// Flushes a file's contents, and the entry of a renamed file in its folder, to disk.
void syncFile(const QString& path);
void syncFolder(const QString& folder);

// Tests see each folder synced (an empty function: none). Set it before the work it watches.
void setFolderSyncWatcher(std::function<void(const QString&)> watcher);

}  // namespace dv
