#include "core/db/schema/migration_strategy.h"

#include "core/db/schema/migration_executor.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/schema/version_steps.h"
#include "core/db/seed/reference_seeder.h"
#include "core/db/table_api.h"

namespace dv {

namespace {

// Runs `work` and the version write as one transaction; any failure rolls
// both back and is passed on.
template <typename Work>
void inTransaction(MigrationExecutor& db, int version, Work&& work) {
    db.begin();
    try {
        work();
        db.setUserVersion(version);
        db.commit();
    } catch (...) {
        // The engine may already have rolled back; the first error is the one to report.
        try {
            db.rollback();
        } catch (...) {
        }
        throw;
    }
}

void refuseNewer(int version) {
    if (version > kCurrentSchemaVersion)
        throw DbException(QStringLiteral("The database file has schema version %1, newer than version %2 of this "
                                         "application; it was left unchanged. Use the newer release to open it.")
                              .arg(version)
                              .arg(kCurrentSchemaVersion));
}

}  // namespace

void MigrationStrategy::open(MigrationExecutor& db) const {
    const int version = db.userVersion();
    if (version == 0)
        onCreate(db);
    else if (version != kCurrentSchemaVersion)
        onUpgrade(db, version, kCurrentSchemaVersion);
    beforeOpen(db);
}

void MigrationStrategy::onCreate(MigrationExecutor& db) const {
    inTransaction(db, kCurrentSchemaVersion, [&] { createAndSeed(db); });
}

void MigrationStrategy::createAndSeed(MigrationExecutor& db) const {
    for (const QString& statement : schemaEntities_) db.exec(statement);
    ReferenceSeeder(db, clock_, language_).seed();
}

void MigrationStrategy::onUpgrade(MigrationExecutor& db, int from, int to) const {
    refuseNewer(from);
    if (from > to)
        throw DbException(QStringLiteral("Migration steps only upgrade; asked to go from %1 down to %2").arg(from).arg(to));
    if (from < 1) throw DbException(QStringLiteral("Unknown migration from %1").arg(from));

    // A table rebuild must not meet enforced references, and the switch only
    // works outside a transaction.
    const bool enforced = db.pragmaOn("foreign_keys");
    if (enforced) db.exec(QStringLiteral("PRAGMA foreign_keys = OFF;"));
    try {
        for (int n = from; n < to; ++n)
            inTransaction(db, n + 1, [&] { migrationSteps(n, db, clock_); });
    } catch (...) {
        if (enforced) db.execIgnoringFailure(QStringLiteral("PRAGMA foreign_keys = ON;"));
        throw;
    }
    if (enforced) db.exec(QStringLiteral("PRAGMA foreign_keys = ON;"));
}

void MigrationStrategy::beforeOpen(MigrationExecutor& db) const { db.exec(QStringLiteral("PRAGMA foreign_keys = ON;")); }

}  // namespace dv
