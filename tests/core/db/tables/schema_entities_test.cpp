/*
 * Tests the schema as a whole: the CREATE statements against a golden file, the list and lookup of
 * the table descriptors, and when two descriptors count as equal. The golden file holds one
 * statement per line in creation order, so a change to a table definition must be made there too.
 */
#include "tables_fixture.h"

#include "core/db/tables/change_log_table.h"
#include "core/db/tables/owners_table.h"
#include "core/db/tables/table_support.h"

#include <QFile>

using namespace dv;
using dv::test::TablesTest;

namespace {
QStringList goldenLines() {
    QFile f(dv::test::sourceFile(QStringLiteral("tests/core/db/tables/golden/schema_entities.sql")));
    // An unreadable file gives an empty list, which the size check in the test reports.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}
}  // namespace

TEST_F(TablesTest, CreateStatementsMatchTheGoldenSchemaByteForByte) {
    const QStringList golden = goldenLines();
    const QStringList actual = tables.allSchemaEntities();
    // The 33 entries are the 32 tables and one index. Both size checks stop the test on failure,
    // so the loop cannot run past either list.
    ASSERT_EQ(golden.size(), 33) << "golden file missing or short";
    ASSERT_EQ(actual.size(), golden.size());
    for (int i = 0; i < golden.size(); ++i) EXPECT_EQ(actual[i], golden[i]) << "entity " << i;
}

TEST_F(TablesTest, AccessorsBuildEachDescriptorOnceAndListTheTablesInCreationOrder) {
    // Compares addresses: a second call must return the same object.
    EXPECT_EQ(&tables.owners(), &tables.owners());
    const auto all = tables.allTables();
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all.front()->actualTableName(), "organizations");
    EXPECT_EQ(all.back()->actualTableName(), "automation_rules");
    EXPECT_EQ(tables.tableByName(QStringLiteral("change_log")), &tables.changeLog());
    EXPECT_EQ(tables.tableByName(QStringLiteral("nope")), nullptr);
    // The index comes after all tables, as it can only be created once its table exists.
    EXPECT_EQ(tables.allSchemaEntities().last(), AppDatabaseTables::idxGeoDistrictsCity());
}

TEST(TableDescriptor, EqualOnlyForTheSameTableOfTheSameDatabase) {
    // Two separate objects over the same database: their descriptors have different addresses and
    // must still be equal and hash alike. Another database or another table makes them unequal.
    AppDatabaseTables first(dv::test::fakeDatabase(0));
    AppDatabaseTables alsoFirst(dv::test::fakeDatabase(0));
    AppDatabaseTables second(dv::test::fakeDatabase(1));

    EXPECT_TRUE(first.owners() == alsoFirst.owners());
    EXPECT_EQ(qHash(first.owners()), qHash(alsoFirst.owners()));
    EXPECT_FALSE(first.owners() == second.owners());
    // The cast compares through the base class, since the two descriptors have different types.
    EXPECT_FALSE(static_cast<const TableInfo&>(first.owners()) == first.changeLog());
    EXPECT_EQ(first.owners().owner(), dv::test::fakeDatabase(0));
}
