#include "core/db/database_provider.h"
#include "core/db/schema/schema_snapshot.h"

#include "core/db/db_session.h"
#include "core/db/support/legacy_files.h"
#include "core/db/tables/app_database_tables.h"
#include "db_fixture.h"

#include "core/db/tables/organizations_table.h"

#include <QDir>
#include <QFile>

using namespace dv;
using dv::test::await;

namespace {
const QString kKey = QStringLiteral("provider-key-0123456789abcdefghijklmnopqrstu=");

// Reads the first column of the first row, which must be an integer. A failed job gives -1, which
// matches none of the expected values, so an opening that fails shows up as a wrong number.
std::int64_t scalar(AppDatabase& db, const QString& sql) {
    auto r = await(db.run<std::int64_t>([sql](DbSession& s) -> Result<std::int64_t> {
        return std::get<std::int64_t>(s.select(sql).at(0, 0));
    }));
    return r.isOk() ? r.requireValue() : -1;
}

// A plain SQLite file begins with this text, so its absence is taken as encryption. A file that
// cannot be opened gives false, so a missing one does not pass as encrypted.
bool encrypted(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && !f.read(16).startsWith("SQLite format 3");
}
}  // namespace

TEST(DatabaseProvider, NewFileIsEncryptedCreatedAndSeededAtTheCurrentVersion) {
    const QString path = dv::test::tempDir("provider") + QStringLiteral("/data/dalvor.db");
    {
        AppDatabase db(appDatabaseConfig(path, SecretBytes::fromText(kKey), std::make_shared<SystemClock>()));
        EXPECT_EQ(scalar(db, "PRAGMA user_version"), kCurrentSchemaVersion);
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM property_types"), 9);
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM organizations"), 0);
        // Seeding the rows above must not be recorded as changes.
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM change_log"), 0);
        EXPECT_EQ(scalar(db, "PRAGMA foreign_keys"), 1);
        EXPECT_EQ(db.tables().organizations().actualTableName(), "organizations");
    }
    EXPECT_TRUE(encrypted(path));
    // Opening again neither re-creates nor re-seeds.
    AppDatabase again(appDatabaseConfig(path, SecretBytes::fromText(kKey), std::make_shared<SystemClock>()));
    // Exactly 1 shows that the seeded default owner was neither lost nor doubled by the second
    // opening.
    EXPECT_EQ(scalar(again, "SELECT count(*) FROM owners WHERE is_default = 1"), 1);
}

TEST(DatabaseProvider, PlainFileOfAnOlderVersionIsEncryptedAndMigrated) {
    const QString dir = dv::test::tempDir("provider-legacy");
    const QString legacy = dv::test::buildLegacyFile(1, dir);
    const QString path = dir + QStringLiteral("/data/dalvor.db");
    // rename() does not create missing folders, so the target folder has to exist first.
    QDir().mkpath(dir + QStringLiteral("/data"));
    ASSERT_TRUE(QFile::rename(legacy, path));

    AppDatabase db(appDatabaseConfig(path, SecretBytes::fromText(kKey), std::make_shared<SystemClock>()));
    EXPECT_EQ(scalar(db, "PRAGMA user_version"), kCurrentSchemaVersion);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM tenant_phones WHERE tenant_id = 't-1'"), 1);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM properties"), 3);
    EXPECT_TRUE(encrypted(path));
}

// A read-speed index another replaced is dropped at the next opening, and its
// replacement made: a file made before keeps no index nothing reads, nor one
// every write pays for.
TEST(DatabaseProvider, AnOpeningDropsAReplacedReadIndexAndMakesItsReplacement) {
    const struct {
        const char* retired;
        // Null when the retired index has no replacement; the steps that concern one are then
        // skipped.
        const char* made;  // its replacement, made at the opening
    } cases[] = {
        {"CREATE INDEX idx_perf_payments_counted_day ON payments (paid_on)", nullptr},
        {"CREATE INDEX idx_perf_notifications_record ON notifications (rule_key, entity_table, entity_id, created_at, dismissed_at)",
         "idx_perf_notifications_repeated"},
    };
    for (const auto& c : cases) {
        const QString path = dv::test::tempDir("provider-retired") + QStringLiteral("/data/dalvor.db");
        const auto open = [&] { return std::make_unique<AppDatabase>(appDatabaseConfig(path, SecretBytes::fromText(kKey), std::make_shared<SystemClock>())); };
        const QString sql = QString::fromLatin1(c.retired);
        // Takes the third word of the statement, counted from 0: "CREATE INDEX
        // idx_perf_payments_counted_day ON ..." gives idx_perf_payments_counted_day.
        const QString name = sql.section(QLatin1Char(' '), 2, 2);
        {
            auto db = open();
            ASSERT_TRUE(await(db->run<int>([&](DbSession& s) -> Result<int> {
                            // The first opening has already made the replacement. Dropping it puts
                            // the file in the state of one made before the change, so finding it
                            // later proves that the second opening made it.
                            if (c.made) s.execute(QStringLiteral("DROP INDEX %1").arg(QLatin1String(c.made)));
                            s.execute(sql);
                            return 0;
                        })).isOk());
            // Confirms that the retired index is really in the file; without this, the 0 expected
            // after reopening could pass with nothing dropped.
            ASSERT_EQ(scalar(*db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(name)), 1);
        }
        auto again = open();
        EXPECT_EQ(scalar(*again, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(name)), 0) << c.retired;
        if (c.made)
            EXPECT_EQ(scalar(*again, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(c.made))), 1)
                << c.made;
    }
}
