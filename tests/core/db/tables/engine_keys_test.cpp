/*
 * Tests key numbering, defaults and constraints that take effect only when a row is written. Each
 * test builds column values through a companion, inserts them through db, and either reads the row
 * back or passes the write to constraintCode to compare the engine's error. Rows inserted earlier
 * in a test set up the later conflicts, so the order of the inserts matters.
 */
#include "tables_fixture.h"

#include "core/db/tables/change_log_table.h"
#include "core/db/tables/custom_field_defs_table.h"
#include "core/db/tables/geo_cities_table.h"
#include "core/db/tables/geo_districts_table.h"
#include "core/db/tables/message_outbox_table.h"
#include "core/db/tables/owners_table.h"

#include <sqlite3.h>

// Constraints that only the engine checks, as the created schema declares them.

using namespace dv;
using dv::test::TablesTest;

namespace {
// Returns the extended code carried by the DbException, which tells a primary key conflict from a
// unique, check or foreign key one. SQLITE_OK means the write went through; any other exception
// type passes on and fails the test.
int constraintCode(const std::function<void()>& write) {
    try {
        write();
    } catch (const DbException& e) {
        return e.sqliteCode();
    }
    return SQLITE_OK;
}
}  // namespace

TEST_F(TablesTest, JournalNumbersNeverComeBackAfterTheHighestRowIsRemoved) {
    const auto entry = ChangeLogCompanion::insert(QStringLiteral("owners"), QStringLiteral("o1"), QStringLiteral("I"), 1,
                                                  {.changes = Slot<QString>::null()});
    // The entry has no seq, so the engine numbers the three rows 1, 2 and 3.
    for (int i = 0; i < 3; ++i) db.insert(tables.changeLog(), entry.toColumns());
    // Removing the highest number is the telling case: a plain row id would be given out again as
    // 3, while this key must go on to 4.
    db.run(QStringLiteral("DELETE FROM change_log WHERE seq = 3"));
    db.insert(tables.changeLog(), entry.toColumns());

    // selectAll puts this text after WHERE, so the always-true 1 is there to let an ORDER BY
    // follow. The rows come back as 1, 2 and 4, which puts the new one at index 2.
    const SqlRows rows = db.selectAll(tables.changeLog(), QStringLiteral("1 ORDER BY seq"));
    ASSERT_EQ(rows.size(), 3u);
    const ChangeLogData last = tables.changeLog().map(rows.row(2));
    EXPECT_EQ(last.seq, 4);
    EXPECT_EQ(last.changes, std::nullopt);
    EXPECT_EQ(last.actorUserId, std::nullopt);
}

TEST_F(TablesTest, GeoKeysAreRowIdsAndDistrictsNeedTheirCity) {
    // The explicit id 40 sets the highest key, so the next city, inserted without an id, gets 41
    // and is looked up under that number.
    db.insert(tables.geoCities(), GeoCitiesCompanion::insert(1, QStringLiteral("الرياض"), 24.7, 46.7,
                                                             {.id = std::int64_t{40}}).toColumns());
    const auto noId = GeoCitiesCompanion::insert(1, QStringLiteral("الدرعية"), 24.7, 46.5, {.nameEn = Slot<QString>::null()});
    EXPECT_TRUE(tables.geoCities().validateIntegrity(noId, true).isValid());
    db.insert(tables.geoCities(), noId.toColumns());
    const GeoCity city = tables.geoCities().map(db.selectAll(tables.geoCities(), QStringLiteral("id = 41")).row(0));
    EXPECT_EQ(city.nameEn, std::nullopt);
    EXPECT_EQ(city.lng, 46.5);

    EXPECT_EQ(constraintCode([&] {
                  db.insert(tables.geoCities(), GeoCitiesCompanion::insert(1, QStringLiteral("x"), 0, 0,
                                                                           {.id = std::int64_t{40}}).toColumns());
              }),
              SQLITE_CONSTRAINT_PRIMARYKEY);
    EXPECT_EQ(constraintCode([&] {
                  db.insert(tables.geoDistricts(),
                            GeoDistrictsCompanion::insert(99, 1, QStringLiteral("حي"), 0, 0).toColumns());
              }),
              SQLITE_CONSTRAINT_FOREIGNKEY);
}

TEST_F(TablesTest, EngineRefusesDuplicateKeysAndFlagsOutsideZeroAndOne) {
    // The row carries a deletedAt, which does not free its key: inserting the same id again still
    // conflicts.
    const auto owner = OwnersCompanion::insert(QStringLiteral("o1"), 1, 1, QStringLiteral("n"), {.deletedAt = std::int64_t{5}});
    db.insert(tables.owners(), owner.toColumns());
    EXPECT_EQ(constraintCode([&] { db.insert(tables.owners(), owner.toColumns()); }), SQLITE_CONSTRAINT_PRIMARYKEY);

    ColumnValues badFlag = OwnersCompanion::insert(QStringLiteral("o2"), 1, 1, QStringLiteral("n")).toColumns();
    // Appended by hand because a bool slot can only give 0 or 1. The slot itself is absent, so
    // is_default appears once in the statement.
    badFlag.emplace_back(QStringLiteral("is_default"), std::int64_t{2});
    EXPECT_EQ(constraintCode([&] { db.insert(tables.owners(), badFlag); }), SQLITE_CONSTRAINT_CHECK);

    // Every definition shares the key cf_1_1, so only the id and the entity table vary.
    const auto def = [](const char* id, const char* table) {
        return CustomFieldDefsCompanion::insert(QString::fromLatin1(id), 1, 1, QString::fromLatin1(table),
                                                QStringLiteral("cf_1_1"), QStringLiteral("l"), QStringLiteral("text"))
            .toColumns();
    };
    db.insert(tables.customFieldDefs(), def("d1", "tenants"));
    db.insert(tables.customFieldDefs(), def("d2", "contracts"));
    // d2 was accepted with the same key under contracts; d3 repeats both tenants and cf_1_1, so it
    // is the pair that must be unique.
    EXPECT_EQ(constraintCode([&] { db.insert(tables.customFieldDefs(), def("d3", "tenants")); }),
              SQLITE_CONSTRAINT_UNIQUE);

    // Drafts without a key never conflict with one another.
    for (const char* id : {"m1", "m2"})
        db.insert(tables.messageOutbox(),
                  MessageOutboxCompanion::insert(QString::fromLatin1(id), 1, 1, QStringLiteral("tnt.x"), QStringLiteral("ar"),
                                                 QStringLiteral("tenant"), QStringLiteral("contracts"), QStringLiteral("c"),
                                                 QStringLiteral("body"), QStringLiteral("{}"))
                      .toColumns());
    // Either draft serves here, since neither insert gave a channel or a status and both took the
    // defaults.
    const MessageOutboxData draft = tables.messageOutbox().map(db.selectAll(tables.messageOutbox()).row(0));
    EXPECT_EQ(draft.channel, "wa_manual");
    EXPECT_EQ(draft.status, "draft");
}
