/*
 * Tests how result rows become records and how records compare and print. A table's map finds
 * cells by label, either bare or under a "<table>." prefix, so one joined row can feed several
 * tables. JoinedReadTest stores the rows and builds such a join; the other tests use hand-made
 * rows, plain selects or records filled in directly.
 */
#include "tables_fixture.h"

#include "core/db/tables/app_settings_table.h"
#include "core/db/tables/custom_field_values_table.h"
#include "core/db/tables/notifications_table.h"
#include "core/db/tables/owners_table.h"
#include "core/db/tables/properties_table.h"
#include "core/db/tables/property_types_table.h"
#include "core/db/tables/table_support.h"

#include <QJsonObject>

using namespace dv;
using dv::test::TablesTest;

namespace {
// Stores one owner, one type and two properties before each test. The owner and the type go in
// first because the properties refer to them.
class JoinedReadTest : public TablesTest {
protected:
    JoinedReadTest() {
        db.insert(tables.owners(), OwnersCompanion::insert(QStringLiteral("o1"), 1, 1, QStringLiteral("Owner name"),
                                                           {.isDefault = true}).toColumns());
        db.insert(tables.propertyTypes(),
                  PropertyTypesCompanion::insert(QStringLiteral("pt"), 1, 1, QStringLiteral("t")).toColumns());
        // Both properties belong to o1 and differ only in id, so whether an owner is found depends
        // on the join condition alone.
        for (const auto& [id, owner] : {std::pair{"p1", "o1"}, std::pair{"p2", "o1"}})
            db.insert(tables.properties(),
                      PropertiesCompanion::insert(QString::fromLatin1(id), 2, 2, QString::fromLatin1(owner),
                                                  QStringLiteral("pt"), QStringLiteral("Property name"),
                                                  QStringLiteral("P-0001"), {.gpsLat = 24.7136})
                          .toColumns());
    }

    // properties LEFT JOIN owners, every column labelled "<table>.<column>";
    // the join condition lets p2 stand without an owner.
    SqlRows joined() {
        QStringList labels;
        // The casts give the list one element type, as the two descriptors are of different
        // classes. A label comes out as owners.name or properties.name, which keeps columns of the
        // same name apart.
        for (const TableInfo* t : {static_cast<const TableInfo*>(&tables.properties()),
                                   static_cast<const TableInfo*>(&tables.owners())})
            for (const auto& c : t->columns())
                labels << QStringLiteral("%1.%2 AS %3").arg(quoteIdent(t->actualTableName()), quoteIdent(c.name),
                                                            quoteIdent(t->actualTableName() + '.' + c.name));
        // The test on p1 stands in the ON clause: in a WHERE it would drop p2, here it keeps p2
        // with NULL in every owner column. The order by id makes p1 row 0 and p2 row 1. The extra
        // bare name column gives the unprefixed lookup something to find, but not enough for a
        // record.
        return db.query(QStringLiteral("SELECT %1, \"properties\".\"name\" AS \"name\" FROM \"properties\" "
                                       "LEFT JOIN \"owners\" ON \"owners\".\"id\" = \"properties\".\"owner_id\" "
                                       "AND \"properties\".\"id\" = 'p1' ORDER BY \"properties\".\"id\"")
                            .arg(labels.join(QStringLiteral(", "))));
    }
};
}  // namespace

TEST_F(JoinedReadTest, EachTableIsReadUnderItsOwnPrefix) {
    const SqlRows rows = joined();
    ASSERT_EQ(rows.size(), 2u);
    // Both tables have id and name columns, so a mix-up of prefixes would show in the two names
    // checked below.
    const Property property = tables.properties().map(rows.row(0), QStringLiteral("properties"));
    const Owner owner = tables.owners().map(rows.row(0), QStringLiteral("owners"));
    EXPECT_EQ(property.name, "Property name");
    EXPECT_EQ(property.gpsLat, 24.7136);
    // Only gpsLat was stored; a NULL cell reads as no value, not as 0.
    EXPECT_EQ(property.gpsLng, std::nullopt);
    EXPECT_EQ(owner.name, "Owner name");
    EXPECT_TRUE(owner.isDefault);

    // Without a prefix only bare labels count: the row holds just "name".
    EXPECT_THROW(tables.properties().map(rows.row(0)), DbException);
}

TEST_F(JoinedReadTest, AnOuterJoinWithoutAMatchGivesNoRecord) {
    const SqlRows rows = joined();
    EXPECT_TRUE(tables.owners().holdsRow(rows.row(0), QStringLiteral("owners")));
    // In row 1 even the owner's id is NULL, which a stored owner could not have. This is how an
    // unmatched join differs from an owner with empty optional columns.
    EXPECT_FALSE(tables.owners().holdsRow(rows.row(1), QStringLiteral("owners")));
    EXPECT_EQ(tables.owners().mapIfPresent(rows.row(1), QStringLiteral("owners")), std::nullopt);
    // map demands a record and throws, while mapIfPresent turns the same row into no value.
    EXPECT_THROW(tables.owners().map(rows.row(1), QStringLiteral("owners")), DbException);
    // The missing owner does not affect the property in the same row.
    EXPECT_EQ(tables.properties().mapIfPresent(rows.row(1), QStringLiteral("properties"))->id, "p2");
}

TEST_F(TablesTest, BooleansReadZeroAsFalseAndAnyOtherValueAsTrue) {
    // Built by hand because the table's CHECK refuses a flag such as 7. The labels are not in
    // table order, key and value are no columns of owners, and nullable ones such as notes are
    // missing; the mapping must still succeed.
    SqlRows rows(QStringList{"key", "value", "is_default", "id", "created_at", "updated_at", "name"});
    for (std::int64_t flag : {0, 1, 7})
        rows.appendRow({QStringLiteral("k"), QStringLiteral("v"), flag, QStringLiteral("o"), std::int64_t{1},
                        std::int64_t{1}, QStringLiteral("n")});
    EXPECT_FALSE(tables.owners().map(rows.row(0)).isDefault);
    EXPECT_TRUE(tables.owners().map(rows.row(1)).isDefault);
    EXPECT_TRUE(tables.owners().map(rows.row(2)).isDefault);

    // Stored through a partial row, a flag is 0 or 1.
    db.insert(tables.owners(), OwnersCompanion::insert(QStringLiteral("o1"), 1, 1, QStringLiteral("n"),
                                                       {.isDefault = true}).toColumns());
    // Reads the raw cell, since the mapped bool would hide any stored value other than 0 and 1.
    EXPECT_EQ(db.query(QStringLiteral("SELECT is_default FROM owners")).at(0, 0), SqlValue(std::int64_t{1}));
}

TEST_F(TablesTest, RecordsFromTheSameRowAreEqualAndHashAlike) {
    db.insert(tables.appSettings(),
              AppSettingsCompanion::insert(QStringLiteral("close_to_tray"), QStringLiteral("1")).toColumns());
    const SqlRows first = db.selectAll(tables.appSettings());
    // A second query gives the records separate storage, so the equality below is by value.
    const SqlRows second = db.selectAll(tables.appSettings());
    const AppSetting a = tables.appSettings().map(first.row(0));
    const AppSetting b = tables.appSettings().map(second.row(0));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ(a.toString(), "AppSetting(key: close_to_tray, value: 1)");

    Owner withNothing{.id = QStringLiteral("o"), .name = QStringLiteral("n")};
    Owner withEmpty = withNothing;
    // The optional now holds a string, and that alone makes it differ from one without a value,
    // whatever the string is.
    withEmpty.notes = QString();
    EXPECT_NE(withNothing, withEmpty);
    // Undoes the first difference, so the last check depends on updatedAt alone.
    withEmpty.notes.reset();
    withEmpty.updatedAt = 1;
    EXPECT_NE(withNothing, withEmpty);
}

TEST(RowRecordJson, HoldsEveryFieldWithNullForNoValueAndValuesAsStored) {
    // Sets eight fields and leaves the rest, readAt and keptAt among them, without a value.
    const Notification n{.id = QStringLiteral("n1"), .createdAt = 1'700'000'000'123, .ruleKey = QStringLiteral("r"),
                         .entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("i"),
                         .dedupKey = QStringLiteral("d"), .title = QStringLiteral("t"), .body = QStringLiteral("b")};
    const QJsonObject json = n.toJson();
    // All 12 fields appear, so a reader finds a null where there is no value instead of a missing
    // key.
    EXPECT_EQ(json.size(), 12);
    // This record has no such field, which is different from having one that is null.
    EXPECT_FALSE(json.contains(QStringLiteral("updatedAt")));
    EXPECT_TRUE(json[QStringLiteral("readAt")].isNull());
    EXPECT_TRUE(json[QStringLiteral("keptAt")].isNull());
    // The number does not fit in 32 bits, so this also shows that it is not cut short.
    EXPECT_EQ(json[QStringLiteral("createdAt")].toInteger(), 1'700'000'000'123);

    const CustomFieldValue v{.id = QStringLiteral("v"), .valueNumber = 2.5};
    EXPECT_EQ(v.toJson()[QStringLiteral("valueNumber")].toDouble(), 2.5);
    EXPECT_TRUE(v.toString().contains(QStringLiteral("valueNumber: 2.5, valueDate: null")));
    // A flag is written as a JSON true or false, although the table stores it as 0 or 1.
    EXPECT_TRUE(Owner{.isDefault = true}.toJson()[QStringLiteral("isDefault")].isBool());
}
