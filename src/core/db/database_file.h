#pragma once

#include <QByteArray>
#include <QString>

namespace dv {

// What lies at a database path before it is opened.
enum class DatabaseFileKind {
    Missing,  // no file, or an empty one: a new database will be made
    Plain,    // an unencrypted SQLite file ("SQLite format 3" header)
    Other,    // anything else; an encrypted file looks like random bytes
};

DatabaseFileKind inspectDatabaseFile(const QString& path);

// Turns the plain SQLite file at `path` into one encrypted with `key`: the
// rows are exported into a new file beside it, which is checked against the
// old one, synced and then renamed over it, so a crash leaves either the old
// plain file or the whole new one. Throws DbException; the old file is then
// left as it was.
void encryptPlainDatabase(const QString& path, const QByteArray& key);

// Flushes a file's contents, and the entry of a renamed file in its folder, to disk.
void syncFile(const QString& path);
void syncFolder(const QString& folder);

}  // namespace dv
