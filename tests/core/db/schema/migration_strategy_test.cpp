/*
 * Opens database files through MigrationStrategy and checks the schema, rows, version and
 * connection settings that result. Files come from buildLegacyFile at versions 1 to 9, or are
 * created at the current version and then set to another one by hand. Upgraded legacy files are
 * compared with a newly created one, after the columns that an upgrade appends have been moved to
 * the end. The failure tests wrap the executor so that a chosen statement throws, check what was
 * undone, and mostly open the file again without the wrapper. Clocks are fixed, so a row's time
 * tells whether the migration wrote it.
 */
#include "core/db/schema/migration_strategy.h"
#include "core/db/schema/schema_snapshot.h"
#include "core/db/schema/version_steps.h"
#include "core/db/seed/message_template_seeds.h"
#include "core/db/tables/app_database_tables.h"
#include "core/db/table_api.h"
#include "core/time/clock.h"
#include "core/db/support/legacy_files.h"
#include "core/db/support/schema_facts.h"
#include "core/db/support/sqlite_test_executor.h"
#include "support/test_env.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Rows that a migration writes carry this time, while rows already in a legacy file carry times
// based on kLegacyTimeMs. Keep the two apart, or the checks on created_at can no longer tell
// copied rows from seeded ones.
const QDateTime kOpenTime(QDate(2026, 3, 1), QTime(9, 0));
const std::int64_t kOpenMs = kOpenTime.toMSecsSinceEpoch();

// What a new file is created from. Once the generated table definitions
// exist, their ordered statements belong here.
// A new file is created from the table definitions, so every migrated file is
// compared against what the descriptors create.
QStringList newFileEntities() { return AppDatabaseTables(nullptr).allSchemaEntities(); }

MigrationStrategy strategy(const Clock& clock) { return MigrationStrategy(clock, newFileEntities()); }

// Gives text as it is and integers in decimal. Any other type comes back as "NULL", a real number
// included, which is why gps_lat is read with std::get<double> instead.
QString text(SqliteTestExecutor& db, const QString& sql, const std::vector<SqlValue>& binds = {}) {
    const SqlValue v = db.scalar(sql, binds);
    if (std::holds_alternative<QString>(v)) return std::get<QString>(v);
    if (std::holds_alternative<std::int64_t>(v)) return QString::number(std::get<std::int64_t>(v));
    return QStringLiteral("NULL");
}

std::int64_t pragma(SqliteTestExecutor& db, const char* name) {
    return std::get<std::int64_t>(db.scalar(QStringLiteral("PRAGMA %1;").arg(name)));
}

// The new file is built on the first call only, and its facts are kept for the rest of the
// process, so the parameterized tests don't create it again for each version. Callers that need to
// change the facts must work on a copy.
const std::map<QString, TableFacts>& newFileFacts() {
    static const std::map<QString, TableFacts> facts = [] {
        SqliteTestExecutor db(tempDir("new-file") + "/new.db");
        const FixedClock clock(kOpenTime);
        strategy(clock).open(db);
        return schemaFacts(db);
    }();
    return facts;
}

// Columns that an upgrade adds land at the end of their table, in the order
// they were added; a new file has them in their declared place.
std::map<QString, TableFacts> expectedAfterUpgradeFrom(int version) {
    // Here since is the version that brought the columns in. A file from version 7 already has the
    // contracts and organizations columns in place, so those entries are skipped; salutation and
    // then archived_at move to the end of tenants. The entries must stay in version order, because
    // that is the order in which the steps append.
    const struct {
        int since;
        const char* table;
        QStringList columns;
    } added[] = {{3, "contracts", {"deposit_withheld_minor", "deposit_withheld_reason", "deposit_refunded_minor"}},
                 {6, "organizations", {"color_accent", "logo_attachment_id"}},
                 {8, "tenants", {"salutation"}},
                 {9, "tenants", {"archived_at"}}};
    std::map<QString, TableFacts> facts = newFileFacts();
    for (const auto& a : added) {
        if (version >= a.since) continue;
        QStringList& columns = facts[a.table].columns;
        for (const QString& name : a.columns) {
            // Each entry in columns starts with the column's name and a space. Searching with the
            // space keeps a name from matching a longer one that begins the same way. Each name
            // listed above must exist in the current table.
            const auto it = std::find_if(columns.begin(), columns.end(),
                                         [&](const QString& c) { return c.startsWith(name + ' '); });
            // Copied out before the erase, which invalidates the iterator.
            const QString column = *it;
            columns.erase(it);
            columns << column;
        }
    }
    return facts;
}

// Equal sizes together with every wanted table being found mean that both sides have the same set
// of tables. Column order counts, as the lists are compared in sequence. A failed ASSERT here
// leaves only this helper, and the calling test goes on.
void expectSameSchema(const std::map<QString, TableFacts>& got, const std::map<QString, TableFacts>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [table, facts] : want) {
        ASSERT_TRUE(got.count(table)) << table.toStdString();
        const TableFacts& g = got.at(table);
        EXPECT_EQ(g.columns, facts.columns) << table.toStdString();
        EXPECT_EQ(g.foreignKeys, facts.foreignKeys) << table.toStdString();
        EXPECT_EQ(g.indexes, facts.indexes) << table.toStdString();
    }
}

// What a failed or refused open must leave alone: the version, the schema statements and the
// number of rows in each table. Values inside rows are not held, so a changed value with an
// unchanged count goes unnoticed; tests that care about values query them directly.
struct Snapshot {
    int version;
    QStringList statements;
    std::map<QString, std::int64_t> counts;
};

Snapshot snapshotOf(SqliteTestExecutor& db) {
    Snapshot s{db.userVersion(), schemaStatements(db), {}};
    for (const auto& [table, facts] : schemaFacts(db)) s.counts[table] = db.count(table);
    return s;
}

void expectUnchanged(SqliteTestExecutor& db, const Snapshot& before) {
    const Snapshot after = snapshotOf(db);
    EXPECT_EQ(after.version, before.version);
    EXPECT_EQ(after.statements, before.statements);
    EXPECT_EQ(after.counts, before.counts);
}

}  // namespace

TEST(MigrationStrategy, NewFileGetsEveryTableTheIndexAndTheCurrentVersionAndReopensUnchanged) {
    const QString path = tempDir("new-file") + "/new.db";
    const FixedClock clock(kOpenTime);
    {
        SqliteTestExecutor db(path);
        strategy(clock).open(db);
        EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);
        EXPECT_EQ(pragma(db, "foreign_keys"), 1);
        // Names starting with sqlite_ are left out because SQLite adds tables of its own, such as
        // sqlite_sequence once a table uses AUTOINCREMENT.
        EXPECT_EQ(db.count("sqlite_master", "type = 'table' AND name NOT LIKE 'sqlite_%'"), 32);
        // Indexes that SQLite makes for PRIMARY KEY and UNIQUE have a null sql, so this leaves
        // only those declared with CREATE INDEX.
        EXPECT_EQ(text(db, "SELECT sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL;"),
                  "CREATE INDEX idx_geo_districts_city ON geo_districts (city_id)");
    }
    SqliteTestExecutor again(path);
    const Snapshot before = snapshotOf(again);
    FixedClock later(kOpenTime.addDays(400));
    strategy(later).open(again);
    expectUnchanged(again, before);
    // SQLite keeps this setting per connection and not in the file, so a reopen that has nothing
    // to migrate must still turn it on.
    EXPECT_EQ(pragma(again, "foreign_keys"), 1);
}

// The parameter is the schema version that the file starts at.
class LegacyFile : public ::testing::TestWithParam<int> {};

TEST_P(LegacyFile, MigratesToTheCurrentVersionKeepingItsRows) {
    const int from = GetParam();
    SqliteTestExecutor db(buildLegacyFile(from, tempDir("legacy")));
    ASSERT_EQ(db.userVersion(), from);
    const FixedClock clock(kOpenTime);
    strategy(clock).open(db);

    EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);
    EXPECT_EQ(pragma(db, "foreign_keys"), 1);
    expectSameSchema(schemaFacts(db), expectedAfterUpgradeFrom(from));

    // Reference groups: kept from the old release, or written by the step that made their table.
    const struct {
        const char* table;
        std::int64_t rows;
        int since;
    } groups[] = {{"property_types", 9, 2},     {"node_types", 8, 2},         {"expense_categories", 7, 4},
                  {"reminder_rules", 7, 5},     {"message_templates", 32, 10}, {"automation_rules", 4, 10}};
    for (const auto& g : groups) {
        // A file from version 4 already had expense_categories, so those rows keep the legacy
        // time, but its reminder_rules are written by the step to version 5 and carry the time of
        // the open.
        const std::int64_t time = from >= g.since ? kLegacyTimeMs : kOpenMs;
        // This count and the total below must both equal the same number, so a group can't be a
        // mix of kept and newly written rows, nor be seeded twice.
        EXPECT_EQ(db.count(g.table, QStringLiteral("created_at = %1").arg(time)), g.rows) << g.table;
        EXPECT_EQ(db.count(g.table), g.rows) << g.table;
    }
    // Only a new file gets a default owner and number sequences.
    EXPECT_EQ(db.count("owners"), 2);
    EXPECT_EQ(db.count("number_sequences"), 2);
    EXPECT_EQ(db.count("organizations"), 1);
    EXPECT_EQ(db.count("change_log"), 1);

    // pt-castle is the unknown type: no row in property_types has that id. The copy must carry it
    // over, and it is the one violation expected at the end of this test.
    EXPECT_EQ(text(db, "SELECT group_concat(id || '=' || property_type_id, ' ') FROM properties ORDER BY id;"),
              "p-1=pt-villa p-2=pt-building p-3=pt-castle");
    EXPECT_EQ(text(db, "SELECT group_concat(id || '=' || node_type_id, ' ') FROM property_nodes ORDER BY id;"),
              "n-1=nt-floor n-2=nt-apartment");
    EXPECT_EQ(text(db, "SELECT parent_id || ' ' || is_rentable || ' ' || default_rent_minor FROM property_nodes "
                       "WHERE id = 'n-2';"),
              "n-1 1 250000");
    // Compared exactly, because copying a stored REAL must not round it.
    EXPECT_EQ(std::get<double>(db.scalar("SELECT gps_lat FROM properties WHERE id = 'p-1';")), 24.7136);

    EXPECT_EQ(db.count("tenants"), 5);
    // A tenant marked as deleted is still a row to migrate, and its deletion time must survive the
    // rebuild.
    EXPECT_EQ(text(db, "SELECT deleted_at FROM tenants WHERE id = 't-4';"), QString::number(kLegacyTimeMs + 40));
    // The legacy file can hold a salutation only from version 8 on. For an older one the upgrade
    // adds the column, and the existing rows read NULL.
    EXPECT_EQ(text(db, "SELECT ifnull(salutation, 'NULL') FROM tenants WHERE id = 't-5';"),
              from >= 8 ? QString::fromUtf8("السيد") : QString("NULL"));
    EXPECT_EQ(text(db, "SELECT archived_at FROM tenants WHERE id = 't-5';"),
              from >= 9 ? QString::number(kLegacyTimeMs + 50) : QString("NULL"));

    // One primary mobile per tenant that had a phone, deleted tenants included.
    EXPECT_EQ(text(db, "SELECT group_concat(tenant_id || ' ' || number_e164 || ' ' || number_display || ' ' || label "
                       "|| ' ' || is_primary || ' ' || (created_at - " + QString::number(kLegacyTimeMs) +
                       ") || ' ' || (updated_at = created_at), '; ') FROM "
                       "(SELECT * FROM tenant_phones ORDER BY tenant_id);"),
              "t-1 0501234567 0501234567 mobile 1 1 1; t-4 +966500000004 +966500000004 mobile 1 4 1");

    EXPECT_EQ(text(db, "SELECT ifnull(deposit_withheld_minor, 'NULL') || ' ' || deposit_minor || ' ' || auto_renew "
                       "FROM contracts;"),
              from >= 3 ? "1000 250000 1" : "NULL 250000 1");
    EXPECT_EQ(text(db, "SELECT ifnull(color_accent, 'NULL') FROM organizations;"), from >= 6 ? "#ABCDEF" : "NULL");
    for (const char* table : {"contract_units", "contract_tenants", "installments", "payments", "payment_allocations"})
        EXPECT_EQ(db.count(table), 1) << table;
    const struct {
        const char* table;
        int since;
    } later[] = {{"emergency_contacts", 2}, {"attachments", 2},  {"expenses", 4},     {"maintenance_tickets", 4},
                 {"ticket_events", 4},      {"custom_field_defs", 4}, {"custom_field_values", 4},
                 {"app_settings", 5},       {"notifications", 5}, {"geo_cities", 7}, {"geo_districts", 7}};
    // A table that the starting version already had keeps its one row. One that a step creates
    // along the way starts empty: a version 4 file keeps its expense but has no app_settings row.
    for (const auto& t : later) EXPECT_EQ(db.count(t.table), from >= t.since ? 1 : 0) << t.table;

    // Copied rows are not checked against references: the old unknown type stays as it was.
    const SqlRows violations = db.query("PRAGMA foreign_key_check;");
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(std::get<QString>(violations.row(0).value("table")), "properties");
    EXPECT_EQ(std::get<QString>(violations.row(0).value("parent")), "property_types");
}

// Range leaves out its upper end, so this runs versions 1 to 9, named v1 to v9.
INSTANTIATE_TEST_SUITE_P(FromEachOlderVersion, LegacyFile, ::testing::Range(1, 10),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

// The rent reminders once quoted the whole installment. An office that never
// touched them gets the text asking for what is still owed; a text the
// office wrote itself stays word for word, and so do the other templates.
TEST(MigrationStrategy, UneditedRentRemindersTakeTheCurrentTextAndEditedOnesStay) {
    const QString path = tempDir("template-refresh") + "/v10.db";
    const FixedClock clock(kOpenTime);
    // The office's text still uses the old placeholder. A refresh that looked for
    // {{installmentAmount}} instead of comparing the whole text would overwrite it, and this test
    // would fail.
    const QString edited = QString::fromUtf8("نص المكتب {{installmentAmount}} {{tenantName}}");
    {
        SqliteTestExecutor db(path);
        strategy(clock).open(db);
        // The file as version 10 left it: the earlier seeded texts, one of them edited.
        for (const MessageTemplateSeed& before : supersededMessageTemplateSeeds())
            db.exec("UPDATE message_templates SET body = ?1, updated_at = 1 WHERE id = ?2",
                    {before.body, messageTemplateSeedId(before.key, before.locale)});
        // Leaves updated_at at the 1 set by the loop above. Finding that 1 again after the upgrade
        // shows that the row was not written at all, not even with the same text.
        db.exec("UPDATE message_templates SET body = ?1 WHERE id = 'mt-tnt.rent_due_today-ar'", {edited});
        // A version 10 file has no kept_at yet. The file was created with the current layout, so
        // the column has to go before the version is set back, or the steps would start from a
        // layout that never belonged to version 10.
        db.exec("ALTER TABLE notifications DROP COLUMN kept_at;");
        db.setUserVersion(10);
    }
    SqliteTestExecutor db(path);
    const FixedClock later(kOpenTime.addDays(30));
    strategy(later).open(db);
    EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);

    const auto body = [&](const QString& id) { return text(db, "SELECT body FROM message_templates WHERE id = ?1", {id}); };
    for (const char* id : {"mt-tnt.rent_upcoming-ar", "mt-tnt.rent_upcoming-en", "mt-tnt.rent_due_today-en"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(body(id).contains("{{remainingBalance}}"));
        EXPECT_FALSE(body(id).contains("{{installmentAmount}}"));
        // The clock of the second open is 30 days later, so this time can only come from the
        // upgrade and not from the creation of the file.
        EXPECT_EQ(text(db, "SELECT updated_at FROM message_templates WHERE id = ?1", {QString(id)}),
                  QString::number(later.nowMs()));
    }
    EXPECT_EQ(body("mt-tnt.rent_due_today-ar"), edited);
    EXPECT_EQ(body("mt-tnt.rent_upcoming-en"), findMessageTemplateSeed("tnt.rent_upcoming", "en")->body);
    EXPECT_EQ(text(db, "SELECT updated_at FROM message_templates WHERE id = 'mt-tnt.rent_due_today-ar'"), "1");
    for (const MessageTemplateSeed& seed : messageTemplateSeeds()) {
        if (seed.key != "tnt.rent_upcoming" && seed.key != "tnt.rent_due_today") {
            EXPECT_EQ(body(messageTemplateSeedId(seed.key, seed.locale)), seed.body) << seed.key.toStdString();
        }
    }
}

// Version 12 keeps a paid installment's notice out of the bell's reads: its
// rows and keys stay, none is kept yet (the next reminder run decides), and
// the read-speed indexes that held every unread row or every row are gone.
TEST(MigrationStrategy, NotificationsKeepTheirRowsAndGainTheKeptMark) {
    const QString path = tempDir("kept-mark") + "/v11.db";
    const FixedClock clock(kOpenTime);
    {
        SqliteTestExecutor db(path);
        strategy(clock).open(db);
        db.exec("ALTER TABLE notifications DROP COLUMN kept_at;");
        // One unread and one read notice, so that both a null and a set read_at are carried
        // through the upgrade.
        db.exec("INSERT INTO notifications (id, created_at, rule_key, entity_table, entity_id, dedup_key, title, body, read_at) "
                "VALUES ('n-1', 1, 'rent_overdue', 'installments', 'i-1', 'rent_overdue/i-1/0', 't', 'b', NULL), "
                "('n-2', 2, 'backup_stale', 'backups', 'backup', 'backup_stale/2026-03/w0', 't', 'b', 5);");
        // A file created today has neither of these two indexes. They are made by hand so that the
        // upgrade has something to drop.
        db.exec("CREATE INDEX idx_perf_notifications_newest ON notifications (created_at);");
        db.exec("CREATE INDEX idx_perf_notifications_unread_rows ON notifications (created_at, rule_key) WHERE read_at IS NULL;");
        db.setUserVersion(11);
    }
    SqliteTestExecutor db(path);
    strategy(clock).open(db);
    EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);
    // The ifnull calls are needed because joining text with NULL gives NULL, and group_concat
    // skips nulls: a row with an empty read_at or kept_at would vanish from the result. The inner
    // query feeds the rows in id order.
    EXPECT_EQ(text(db, "SELECT group_concat(id || ' ' || dedup_key || ' ' || ifnull(read_at, '-') || ' ' || ifnull(kept_at, '-'), '; ') "
                       "FROM (SELECT * FROM notifications ORDER BY id);"),
              "n-1 rent_overdue/i-1/0 - -; n-2 backup_stale/2026-03/w0 5 -");
    EXPECT_EQ(db.count("sqlite_master", "type = 'index' AND name LIKE 'idx_perf_notifications_%'"), 0);
}

TEST(MigrationStrategy, VersionOneLosesItsOldColumnsAndDrawsRandomPhoneIds) {
    SqliteTestExecutor db(buildLegacyFile(1, tempDir("legacy")));
    const FixedClock clock(kOpenTime);
    strategy(clock).open(db);
    const auto facts = schemaFacts(db);
    // The space after each name matters: property_type_id and node_type_id replace the old columns
    // and must stay, and without it they would match as well.
    for (const auto& [table, column] : {std::pair{"tenants", "phone "}, {"properties", "property_type "},
                                        {"property_nodes", "node_type "}})
        for (const QString& c : facts.at(table).columns) EXPECT_FALSE(c.startsWith(column)) << table;
    // The rebuilds copy rows through tables with this prefix, and none may be left behind after a
    // successful upgrade.
    EXPECT_EQ(db.count("sqlite_master", "name LIKE 'tmp_for_copy_%'"), 0);

    const SqlRows ids = db.query("SELECT id FROM tenant_phones;");
    ASSERT_EQ(ids.size(), 2u);
    const QRegularExpression hex32("^[0-9a-f]{32}$");
    EXPECT_TRUE(hex32.match(std::get<QString>(ids.at(0, 0))).hasMatch());
    EXPECT_TRUE(hex32.match(std::get<QString>(ids.at(1, 0))).hasMatch());
    EXPECT_NE(ids.at(0, 0), ids.at(1, 0));
}

TEST(MigrationStrategy, NewerFileIsRefusedAndLeftUntouched) {
    SqliteTestExecutor db(tempDir("newer") + "/newer.db");
    const FixedClock clock(kOpenTime);
    strategy(clock).open(db);
    db.exec("CREATE TABLE future_things (id TEXT);");
    db.exec("INSERT INTO tenants (id, created_at, updated_at, full_name_ar) VALUES ('t-9', 1, 1, 'x');");
    db.setUserVersion(kCurrentSchemaVersion + 1);
    // Turned off on purpose, after the first open had turned it on. If the refused open changed
    // the setting before it threw, the last check would see 1.
    db.exec("PRAGMA foreign_keys = OFF;");
    const Snapshot before = snapshotOf(db);

    try {
        strategy(clock).open(db);
        FAIL() << "a newer file was opened";
    } catch (const DbException& e) {
        EXPECT_TRUE(QString(e.what()).contains(QStringLiteral("schema version %1").arg(kCurrentSchemaVersion + 1))) << e.what();
    }
    expectUnchanged(db, before);
    EXPECT_EQ(pragma(db, "foreign_keys"), 0);
}

TEST(MigrationStrategy, UnknownVersionsAreNamed) {
    SqliteTestExecutor db(tempDir("negative") + "/neg.db");
    db.setUserVersion(-1);
    const FixedClock clock(kOpenTime);
    // EXPECT_THROW checks only the type of the exception, so the inner block compares the message
    // first and then throws it on.
    EXPECT_THROW(
        {
            try {
                strategy(clock).open(db);
            } catch (const DbException& e) {
                EXPECT_STREQ(e.what(), "Unknown migration from -1");
                throw;
            }
        },
        DbException);
    EXPECT_EQ(db.userVersion(), -1);
    EXPECT_EQ(db.count("sqlite_master"), 0);
    // These are asked of migrationSteps directly, because open never needs a step from them: 0 is
    // a new file, the current version has nothing left to do, and a newer one is refused.
    for (int n : {0, kCurrentSchemaVersion, kCurrentSchemaVersion + 1}) {
        try {
            migrationSteps(n, db, clock);
            ADD_FAILURE() << n;
        } catch (const DbException& e) {
            EXPECT_EQ(QString(e.what()), QStringLiteral("Unknown migration from %1").arg(n));
        }
    }
}

// A step fails at its very last statement, the version write: everything
// the step did is undone, and the next open runs it again whole.
class FailedStep : public ::testing::TestWithParam<int> {};

TEST_P(FailedStep, LeavesTheFileAtItsVersionAndTheNextOpenSucceeds) {
    const int from = GetParam();
    SqliteTestExecutor db(buildLegacyFile(from, tempDir("failed-step")));
    const Snapshot before = snapshotOf(db);
    const FixedClock clock(kOpenTime);

    FailingExecutor failing(db, QStringLiteral("PRAGMA user_version = %1;").arg(from + 1));
    EXPECT_THROW(strategy(clock).open(failing), DbException);
    // Without this, an exception from some other statement would pass for the planned one.
    EXPECT_TRUE(failing.fired());
    // SQLite keeps user_version in the database file, so it rolls back along with the tables and
    // rows of the step.
    expectUnchanged(db, before);

    strategy(clock).open(db);
    EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);
    expectSameSchema(schemaFacts(db), expectedAfterUpgradeFrom(from));
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, FailedStep, ::testing::Range(1, 10),
                         [](const auto& info) { return "step" + std::to_string(info.param); });

TEST(MigrationStrategy, LaterStepFailureKeepsTheStepsAlreadyDone) {
    SqliteTestExecutor db(buildLegacyFile(2, tempDir("failed-later")));
    const FixedClock clock(kOpenTime);
    // Step 4 -> 5 fails at its third reminder rule.
    FailingExecutor failing(db, QStringLiteral("INSERT INTO \"reminder_rules\""), 3);
    EXPECT_THROW(strategy(clock).open(failing), DbException);
    // Steps 2 to 3 and 3 to 4 were committed on their own, so only the step from 4 to 5 is undone
    // and a later open can go on from 4.
    EXPECT_EQ(db.userVersion(), 4);
    EXPECT_EQ(db.count("expense_categories"), 7);
    // The table was created in the failed step, so it goes too, along with the two rules inserted
    // before the third one failed.
    EXPECT_EQ(db.count("sqlite_master", "name = 'reminder_rules'"), 0);
}

TEST(MigrationStrategy, FailedRebuildRestoresTheConnectionFlags) {
    SqliteTestExecutor db(buildLegacyFile(1, tempDir("failed-rebuild")));
    // SQLite normally has enforcement off, so starting with it on makes a missing restore visible.
    db.exec("PRAGMA foreign_keys = ON;");
    const Snapshot before = snapshotOf(db);
    const FixedClock clock(kOpenTime);

    // Stops the tenants rebuild when the new copy exists only under its temporary name, a point
    // where an incomplete rollback would lose the table.
    FailingExecutor failing(db, QStringLiteral("ALTER TABLE \"tmp_for_copy_tenants\" RENAME"));
    EXPECT_THROW(strategy(clock).open(failing), DbException);
    expectUnchanged(db, before);
    // Both are settings of the connection, which a rollback doesn't bring back. The migration has
    // to reset them itself on the way out of a failure.
    EXPECT_EQ(pragma(db, "legacy_alter_table"), 0);
    EXPECT_EQ(pragma(db, "foreign_keys"), 1);

    // With enforcement on from the start, the rebuilds still run and it is on afterwards.
    strategy(clock).open(db);
    EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);
    EXPECT_EQ(pragma(db, "foreign_keys"), 1);
    EXPECT_EQ(db.count("tenant_phones"), 2);
}

TEST(MigrationStrategy, FailedCreationLeavesAnEmptyFileThatTheNextOpenCreates) {
    SqliteTestExecutor db(tempDir("failed-create") + "/new.db");
    const FixedClock clock(kOpenTime);
    FailingExecutor failing(db, QStringLiteral("INSERT INTO \"owners\""));
    EXPECT_THROW(strategy(clock).open(failing), DbException);
    // Version 0 is also what SQLite reports for a file never written to, so the next open takes
    // this one for new and creates everything.
    EXPECT_EQ(db.userVersion(), 0);
    // The tables were created before the owner was inserted, so an empty sqlite_master shows that
    // creation and seeding succeed or fail as one.
    EXPECT_EQ(db.count("sqlite_master"), 0);

    strategy(clock).open(db);
    EXPECT_EQ(db.userVersion(), kCurrentSchemaVersion);
    EXPECT_EQ(db.count("owners"), 1);
    EXPECT_EQ(db.count("message_templates"), 32);
}
