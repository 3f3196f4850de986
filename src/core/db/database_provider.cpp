#include "core/db/database_provider.h"

#include "core/db/db_session.h"
#include "core/db/schema/migration_executor.h"
#include "core/db/schema/migration_strategy.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/tables/app_database_tables.h"
#include "core/time/clock.h"

namespace dv {
namespace {

// The schema steps speak to the worker's session through this adapter. The
// open sequence runs before any job, so plain BEGIN/COMMIT are safe here.
class SessionExecutor final : public MigrationExecutor {
public:
    explicit SessionExecutor(DbSession& s) : s_(s) {}
    void exec(const QString& sql, const std::vector<SqlValue>& binds) override { s_.executeOnce(sql, binds); }
    SqlRows query(const QString& sql, const std::vector<SqlValue>& binds) override { return s_.select(sql, binds); }

private:
    DbSession& s_;
};

}  // namespace

AppDatabaseConfig appDatabaseConfig(QString path, std::shared_ptr<const SecretBytes> key,
                                    std::shared_ptr<const Clock> clock) {
    if (!clock) clock = std::make_shared<SystemClock>();
    auto strategy = std::make_shared<MigrationStrategy>(*clock, AppDatabaseTables(nullptr).allSchemaEntities());

    AppDatabaseConfig config;
    config.path = std::move(path);
    config.key = std::move(key);
    config.clock = clock;
    config.makeTables = [](const AppDatabase* db) { return std::make_shared<AppDatabaseTables>(db); };
    config.hooks.schemaVersion = kCurrentSchemaVersion;
    // The strategy refers to the clock; both live as long as the hooks.
    config.hooks.onCreate = [strategy, clock](DbSession& s) {
        SessionExecutor exec(s);
        strategy->createAndSeed(exec);
    };
    config.hooks.onUpgrade = [strategy, clock](DbSession& s, int from) {
        SessionExecutor exec(s);
        strategy->onUpgrade(exec, from, kCurrentSchemaVersion);
    };
    config.hooks.beforeOpen = [strategy](DbSession& s, const OpenDetails&) {
        SessionExecutor exec(s);
        strategy->beforeOpen(exec);
    };
    return config;
}

}  // namespace dv
