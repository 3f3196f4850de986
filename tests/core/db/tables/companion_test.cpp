/*
 * Tests partial rows, whose slots are absent, present with null, or present with a value. A
 * companion is validated for insert or update, turned into column values by toColumns, written
 * through db and read back with the table's map. The tests rest on the difference between absent
 * and null: an absent slot is left out of the SQL, so an insert takes the default and an update
 * keeps the old value, while a present null is written.
 */
#include "tables_fixture.h"

#include "core/db/tables/app_settings_table.h"
#include "core/db/tables/change_log_table.h"
#include "core/db/tables/contracts_table.h"
#include "core/db/tables/geo_cities_table.h"
#include "core/db/tables/organizations_table.h"
#include "core/db/tables/owners_table.h"
#include "core/db/tables/property_types_table.h"
#include "core/db/tables/table_support.h"

using namespace dv;
using dv::test::TablesTest;

// Only text-keyed tables carry the engine's row number.
template <typename C>
concept HasRowid = requires(C c) { c.rowid; };
// Checked at compile time, so a companion that gains or loses the slot breaks the build. In the
// two tables without it, the engine can number the key column itself.
static_assert(HasRowid<OwnersCompanion>);
static_assert(!HasRowid<ChangeLogCompanion>);
static_assert(!HasRowid<GeoCitiesCompanion>);

namespace {
// Keeps the order of the report, so comparisons of the joined names also check the order of the
// failures.
QStringList failedFields(const ValidationReport& report) {
    QStringList out;
    for (const auto& f : report.failures) out << f.field;
    return out;
}
}  // namespace

TEST_F(TablesTest, EmptyInsertReportsExactlyTheRequiredColumnsOfEachTable) {
    // The trailing space lets each case append its own columns: std4 + "nameAr" gives "id
    // createdAt updatedAt nameAr".
    const QString std4 = QStringLiteral("id createdAt updatedAt ");
    // Columns that are nullable, have a default or are numbered by the engine do not belong in
    // these lists. For example, geo_cities does not list id, and custom_field_values names no
    // value column.
    const std::vector<std::pair<QString, QString>> cases{
        {"organizations", std4 + "nameAr"},
        {"app_settings", "key value"},
        {"number_sequences", "seqKey prefix"},
        {"change_log", "entityTable entityId op changedAt"},
        {"property_types", std4 + "nameAr"},
        {"node_types", std4 + "nameAr"},
        {"expense_categories", std4 + "nameAr"},
        {"geo_cities", "regionId nameAr lat lng"},
        {"geo_districts", "cityId regionId nameAr lat lng"},
        {"owners", std4 + "name"},
        {"properties", std4 + "ownerId propertyTypeId name code"},
        {"property_nodes", std4 + "propertyId nodeTypeId name"},
        {"tenants", std4 + "fullNameAr"},
        {"tenant_phones", std4 + "tenantId numberE164 numberDisplay"},
        {"emergency_contacts", std4 + "tenantId name phone"},
        {"attachments", std4 + "entityTable entityId kind fileSha256 fileExt originalName sizeBytes"},
        {"contracts", std4 + "contractNo startDate endDate rentAmountMinor"},
        {"contract_units", std4 + "contractId nodeId"},
        {"contract_tenants", std4 + "contractId tenantId"},
        {"installments", std4 + "contractId seqNo periodStart periodEnd dueDate baseAmountMinor"},
        {"payments", std4 + "receiptNo contractId tenantId paidOn amountMinor"},
        {"payment_allocations", std4 + "paymentId installmentId amountMinor"},
        {"maintenance_tickets", std4 + "propertyId title openedAt"},
        {"ticket_events", "id ticketId eventType occurredAt"},
        {"expenses", std4 + "categoryId scope expenseDate amountMinor description"},
        {"custom_field_defs", std4 + "entityTable fieldKey labelAr fieldType"},
        {"custom_field_values", std4 + "fieldDefId entityId"},
        {"reminder_rules", std4 + "ruleKey leadDays"},
        {"notifications", "id createdAt ruleKey entityTable entityId dedupKey title body"},
        {"message_templates", std4 + "templateKey locale body"},
        {"message_outbox", std4 + "templateKey locale audience entityTable entityId renderedBody recipientSnapshot"},
        {"automation_rules", std4 + "ruleKey audience templateKey"},
    };
    // A table added to the schema without a case here fails at this count instead of going
    // untested.
    ASSERT_EQ(cases.size(), tables.allTables().size());
    for (const auto& [table, required] : cases) {
        const TableInfo* t = tables.tableByName(table);
        ASSERT_NE(t, nullptr) << table.toStdString();
        // With no columns given, each required one must fail. A missing name, an extra name or
        // another order changes the joined string.
        EXPECT_EQ(failedFields(t->validateColumns({}, true)).join(QLatin1Char(' ')), required) << table.toStdString();
        // For an update, absent means unchanged, so the same empty set is valid.
        EXPECT_TRUE(t->validateColumns({}, false).isValid()) << table.toStdString();
    }
}

TEST_F(TablesTest, PresentNullInANotNullColumnFailsOnInsertAndUpdateEvenWithADefault) {
    auto row = OwnersCompanion::insert(QStringLiteral("o1"), 1, 1, QStringLiteral("Ali"));
    // Left absent, isDefault would pass and take its default. Present with null it would be
    // written as NULL, and the default would not step in.
    row.isDefault = Slot<bool>::null();
    for (bool inserting : {true, false}) {
        const ValidationReport report = tables.owners().validateIntegrity(row, inserting);
        ASSERT_EQ(report.failures.size(), 1u);
        EXPECT_EQ(report.failures[0].field, "isDefault");
        EXPECT_TRUE(report.failures[0].reason.contains(QStringLiteral("not nullable")));
    }
    // The same row that gives a report from validateIntegrity throws from requireValid.
    EXPECT_THROW(tables.owners().requireValid(row, true), DataValidationError);
    // The counterpart: notes is nullable, so a present null is a valid value for it.
    const OwnersCompanion nullNotes{.notes = Slot<QString>::null()};
    EXPECT_TRUE(tables.owners().validateIntegrity(nullNotes).isValid());
}

TEST_F(TablesTest, ValidationErrorShowsThePartialRowAndEachFailedField) {
    try {
        // Only key is given, so value is the one required column missing. FAIL is reached only if
        // requireValid does not throw.
        tables.appSettings().requireValid(AppSettingsCompanion{.key = QStringLiteral("close_to_tray")}, true);
        FAIL() << "no error";
    } catch (const DataValidationError& e) {
        const QString message = QString::fromUtf8(e.what());
        // The row is printed with absent slots marked as such, which tells them apart from a
        // Value(null).
        EXPECT_TRUE(message.contains(QStringLiteral(
            "AppSettingsCompanion(key: Value(close_to_tray), value: Value.absent(), rowid: Value.absent())")));
        EXPECT_TRUE(message.contains(QStringLiteral("\nvalue: required value missing")));
    }
}

TEST_F(TablesTest, InsertWithOnlyRequiredValuesStoresTheDefaultsAndNulls) {
    // The four arguments are the required columns; every other slot stays absent and is left to
    // the engine when the row is inserted.
    const auto insert = OrganizationsCompanion::insert(QStringLiteral("org"), 10, 10, QStringLiteral("مكتب"));
    ASSERT_TRUE(tables.organizations().validateIntegrity(insert, true).isValid());
    db.insert(tables.organizations(), insert.toColumns());

    const Organization org = tables.organizations().map(db.selectAll(tables.organizations()).row(0));
    // The full text pins each default in the created schema, such as 1500 for vatRateBp, and shows
    // null for the nullable columns that have none. Changing a default in the schema must change
    // this string too.
    EXPECT_EQ(org.toString(),
              "Organization(id: org, createdAt: 10, updatedAt: 10, deletedAt: null, nameAr: مكتب, nameEn: null, "
              "colorPrimary: #0F766E, colorAccent: null, logoAttachmentId: null, themeMode: system, "
              "defaultLocale: ar, defaultCalendar: gregorian, currencyCode: SAR, currencyDecimals: 2, "
              "vatRegistrationNo: null, vatRateBp: 1500, graceDays: 0, city: null, phone: null, email: null)");
}

TEST_F(TablesTest, InsertFormTakesOptionalSlotsAndFixesWhatItMust) {
    const auto type = PropertyTypesCompanion::insert(QStringLiteral("pt-building"), 5, 5, QStringLiteral("عمارة"),
                                                     {.nameEn = QStringLiteral("Building"), .isSystem = true});
    const ColumnValues cols = type.toColumns();
    // Four required values plus the two optional slots that were set; absent slots add no entry.
    // The optional ones follow at indexes 4 and 5 under their SQL names.
    ASSERT_EQ(cols.size(), 6u);
    EXPECT_EQ(cols[4], (std::pair<QString, SqlValue>{QStringLiteral("name_en"), QStringLiteral("Building")}));
    EXPECT_EQ(cols[5], (std::pair<QString, SqlValue>{QStringLiteral("is_system"), sqlBool(true)}));

    // A contract always enters active; slots the form does not offer stay absent.
    const auto contract = ContractsCompanion::insert(QStringLiteral("c1"), 1, 1, QStringLiteral("C-2026-0001"),
                                                     QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 500000,
                                                     {.frequency = QStringLiteral("quarterly"), .notes = Slot<QString>::null()});
    // The caller passed no status, so the insert form itself must have filled it in.
    EXPECT_EQ(contract.status, Slot<QString>(QStringLiteral("active")));
    // dueTiming was not given and stays absent, while notes was given as null and counts as
    // present. Only notes would appear among the columns to write.
    EXPECT_FALSE(contract.dueTiming.present());
    EXPECT_TRUE(contract.notes.isNull());
    EXPECT_FALSE(contract.rowid.present());
    EXPECT_TRUE(tables.contracts().validateIntegrity(contract, true).isValid());
}

TEST_F(TablesTest, UpdateWritesPresentSlotsOnlyAndNullClearsANullableColumn) {
    db.insert(tables.propertyTypes(),
              PropertyTypesCompanion::insert(QStringLiteral("pt-x"), 1, 1, QStringLiteral("نوع"),
                                             {.nameEn = QStringLiteral("Type"), .archivedAt = std::int64_t{7}})
                  .toColumns());
    // Queries the table again on each call, so the checks below see what is stored and not an
    // earlier copy.
    const auto read = [&] { return tables.propertyTypes().map(db.selectAll(tables.propertyTypes()).row(0)); };

    // A restore: archivedAt present with null clears it; absent name_en stays.
    const PropertyTypesCompanion restore{.updatedAt = std::int64_t{2}, .archivedAt = Slot<std::int64_t>::null()};
    EXPECT_TRUE(tables.propertyTypes().validateIntegrity(restore).isValid());
    // Only updated_at and archived_at are in the SET list; the result 1 is the number of rows
    // changed.
    EXPECT_EQ(db.update(tables.propertyTypes(), restore.toColumns(), QStringLiteral("pt-x")), 1);
    EXPECT_EQ(read().archivedAt, std::nullopt);
    EXPECT_EQ(read().nameEn, QStringLiteral("Type"));
    EXPECT_EQ(read().updatedAt, 2);

    // An update with nothing present changes no row.
    EXPECT_EQ(db.update(tables.propertyTypes(), PropertyTypesCompanion{}.toColumns(), QStringLiteral("pt-x")), 0);
}

TEST(PartialRow, RowidNeverReachesTheColumnsAndEqualityFollowsTheColumns) {
    // The two rows differ only in rowid. It adds no column, so a has the single column name and
    // must equal b, and equal rows must also hash alike.
    OwnersCompanion a{.name = QStringLiteral("A"), .rowid = std::int64_t{9}};
    const OwnersCompanion b{.name = QStringLiteral("A")};
    EXPECT_EQ(a.toColumns().size(), 1u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // The row number still shows in the text form, although it plays no part in equality.
    EXPECT_TRUE(a.toString().endsWith(QStringLiteral(", rowid: Value(9))")));

    const OwnersCompanion nullName{.name = Slot<QString>::null()};
    // A present null contributes a name column and an empty companion contributes none, so the two
    // are different updates.
    EXPECT_NE(nullName, OwnersCompanion{});
    EXPECT_TRUE(nullName.toString().contains(QStringLiteral("name: Value(null)")));
}
