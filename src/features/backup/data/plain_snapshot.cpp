#include "features/backup/data/plain_snapshot.h"

#include "core/db/app_database.h"

#include <QDir>

namespace dv {

QFuture<VoidResult> takePlainSnapshot(AppDatabase& db, const QString& path) {
    return db.run<Unit>([path](DbSession& s) -> VoidResult {
        SqliteConnection& c = s.connection();
        // An empty key, not NULL: NULL would hand the attached file the live key.
        c.executeUncached(QStringLiteral("ATTACH DATABASE ?1 AS dvbk_snapshot KEY ?2"),
                          {QDir::toNativeSeparators(path), QStringLiteral("")});
        try {
            c.queryUncached(QStringLiteral("SELECT sqlcipher_export('dvbk_snapshot')"));
            const SqlRows version = c.queryUncached(QStringLiteral("PRAGMA main.user_version"));
            const std::int64_t v = version.empty() ? 0 : std::get<std::int64_t>(version.at(0, 0));
            c.executeUncached(QStringLiteral("PRAGMA dvbk_snapshot.user_version = %1").arg(v));
        } catch (...) {
            try {
                c.executeUncached(QStringLiteral("DETACH DATABASE dvbk_snapshot"));
            } catch (...) {
            }
            throw;
        }
        c.executeUncached(QStringLiteral("DETACH DATABASE dvbk_snapshot"));
        return Unit{};
    });
}

}  // namespace dv
