#pragma once

#include "core/domain/result.h"

#include <QByteArray>
#include <QFuture>
#include <QStringList>

namespace dv {

class AppDatabase;

// A plain copy of the live database, held in memory only, and the content
// addresses of the attachments its rows name.
struct DatabaseSnapshot {
    QByteArray database;  // a whole SQLite file without encryption; the holder wipes it
    QStringList attachments;
};

// One job on the database worker: the live database is exported by
// sqlcipher_export into an attached in-memory database without a key, which
// is then serialised into bytes. Nothing of it touches the disk (temporary
// storage is in memory in this build).
QFuture<Result<DatabaseSnapshot>> takeSnapshot(AppDatabase& db);

}  // namespace dv
