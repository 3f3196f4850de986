#pragma once

#include "core/domain/result.h"

#include <QFuture>
#include <QString>

namespace dv {

class AppDatabase;

// Copies the live database, unencrypted, to `path` as one job on the database
// worker: the file is attached with an empty key (a plain database) and filled
// by sqlcipher_export, its schema version copied. The caller keeps `path` in a
// private folder and deletes it.
QFuture<VoidResult> takePlainSnapshot(AppDatabase& db, const QString& path);

}  // namespace dv
