#pragma once

#include "core/domain/result.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>

namespace dv {

class AppDatabase;

// A copy of the live database in a file of its own, encrypted under a key
// made for it alone, and the content addresses of the attachments its rows
// name. The copy is complete and plain inside (no key of this installation,
// none of our SQL functions): whoever holds `key` opens it with any SQLCipher.
struct DatabaseSnapshot {
    QString path;
    QByteArray key;  // SQLCipher's raw-key text "x'<64 hex digits>'"; the holder wipes it
    QStringList attachments;
};

// One job on the database worker: the live database is exported by
// sqlcipher_export into `path` (made 0600, replaced if there), attached under
// a new random key. No plain page of it reaches the disk, however large it is,
// and memory holds no more than the engine's page caches.
QFuture<Result<DatabaseSnapshot>> takeSnapshot(AppDatabase& db, const QString& path);

}  // namespace dv
