// The list statements read their figures the fast way; the plain readings
// below (each figure gathered on its own, as the lists first did) must give
// the very same rows on a generated office, phones included.
#include "core/db/mapped_rows.h"
#include "core/db/tables/app_database_tables.h"
#include "features/expenses/data/expenses_repository.h"
#include "features/owners/data/owner_insights_repository.h"
#include "features/tenants/data/tenant_insights_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/fixtures/office_generator.h"
#include "support/live_query_waits.h"

#include <gtest/gtest.h>

using namespace dv;
using dv::test::awaitResult;

namespace {

// ?1 is today. cur holds active contracts whose dates include today at both ends; DISTINCT counts
// a contract once for a tenant linked to it twice. Arrears take contracts of whatever status: base
// plus VAT less paid, for installments due strictly before today, so 1000 + 150 - 400 leaves 750.
// Unit names and rent terms are joined in rowid order, since another order would give other text
// and fail the comparison. The phone is a primary one if a live one exists, else another. Left
// joins keep tenants without contracts, phones or arrears.
const QString kPlainTenantRows = QStringLiteral(
    "WITH cur AS (SELECT DISTINCT ct.tenant_id, c.id AS contract_id, c.rent_amount_minor, c.frequency, c.end_date "
    "FROM contract_tenants ct JOIN contracts c ON c.id = ct.contract_id WHERE ct.deleted_at IS NULL AND "
    "c.deleted_at IS NULL AND c.status = 'active' AND c.start_date <= ?1 AND c.end_date >= ?1), cur_sums "
    "AS (SELECT tenant_id, count(*) AS active_count, sum(rent_amount_minor) AS rent_sum_minor, "
    "min(end_date) AS lease_end FROM cur GROUP BY tenant_id), cur_units AS (SELECT tenant_id, "
    "group_concat(label, ' + ') AS unit_names FROM (SELECT cur.tenant_id, pr.name || ' — ' || pn.name AS "
    "label FROM cur JOIN contract_units cu ON cu.contract_id = cur.contract_id AND cu.deleted_at IS NULL "
    "JOIN property_nodes pn ON pn.id = cu.node_id JOIN properties pr ON pr.id = pn.property_id ORDER BY "
    "cur.tenant_id, cu.rowid) GROUP BY tenant_id), cur_terms AS (SELECT tenant_id, group_concat(term, ',') AS "
    "rent_terms FROM (SELECT tenant_id, frequency || ' ' || rent_amount_minor AS term FROM cur ORDER BY tenant_id, "
    "(SELECT min(fu.rowid) FROM contract_units fu WHERE fu.contract_id = cur.contract_id AND fu.deleted_at IS NULL)) "
    "GROUP BY tenant_id), due AS (SELECT contract_id, sum(base_amount_minor + "
    "vat_amount_minor - paid_amount_minor) AS amount FROM installments WHERE deleted_at IS NULL AND "
    "cancelled_at IS NULL AND due_date < ?1 AND paid_amount_minor < base_amount_minor + vat_amount_minor "
    "GROUP BY contract_id), linked AS (SELECT DISTINCT ct.tenant_id, due.contract_id, due.amount FROM "
    "due JOIN contract_tenants ct ON ct.contract_id = due.contract_id AND ct.deleted_at IS NULL JOIN "
    "contracts c ON c.id = due.contract_id AND c.deleted_at IS NULL), arrears AS (SELECT tenant_id, "
    "sum(amount) AS overdue_minor FROM linked GROUP BY tenant_id), had AS (SELECT DISTINCT tenant_id "
    "FROM contract_tenants WHERE deleted_at IS NULL), phones AS (SELECT tenant_id, number_display, "
    "row_number() OVER (PARTITION BY tenant_id ORDER BY is_primary DESC) AS n FROM tenant_phones WHERE "
    "deleted_at IS NULL) SELECT t.*, ph.number_display AS phone_display, cu.unit_names, "
    "coalesce(cs.active_count, 0) AS active_count, coalesce(cs.rent_sum_minor, 0) AS rent_sum_minor, "
    "cs.lease_end, coalesce(a.overdue_minor, 0) AS overdue_minor, h.tenant_id IS NOT NULL AS "
    "had_contracts, ct.rent_terms FROM tenants t LEFT JOIN phones ph ON ph.tenant_id = t.id AND ph.n = 1 LEFT JOIN "
    "cur_sums cs ON cs.tenant_id = t.id LEFT JOIN cur_units cu ON cu.tenant_id = t.id LEFT JOIN arrears "
    "a ON a.tenant_id = t.id LEFT JOIN had h ON h.tenant_id = t.id LEFT JOIN cur_terms ct ON ct.tenant_id = t.id "
    "WHERE t.deleted_at IS NULL");

// One row of totals. Arrears are credited only to a contract's primary tenant, so a contract
// shared with other tenants is not added once for each of them, and only tenants neither deleted
// nor archived count there. with_active has no such limits: it counts distinct tenants in whatever
// role, archived or not, with an active contract that includes today.
const QString kPlainTenantSummary = QStringLiteral(
    "WITH owed AS (SELECT contract_id, sum(base_amount_minor + vat_amount_minor - paid_amount_minor) AS "
    "amount FROM installments WHERE deleted_at IS NULL AND cancelled_at IS NULL AND due_date < ?1 AND "
    "paid_amount_minor < base_amount_minor + vat_amount_minor GROUP BY contract_id), dues AS (SELECT "
    "ct.tenant_id, sum(owed.amount) AS due FROM owed JOIN contract_tenants ct ON ct.contract_id = "
    "owed.contract_id AND ct.role = 'primary' AND ct.deleted_at IS NULL JOIN tenants t ON t.id = "
    "ct.tenant_id AND t.deleted_at IS NULL AND t.archived_at IS NULL GROUP BY ct.tenant_id) SELECT "
    "(SELECT count(*) FROM tenants WHERE deleted_at IS NULL AND archived_at IS NULL) AS total, (SELECT "
    "count(DISTINCT ct.tenant_id) FROM contract_tenants ct JOIN contracts c ON c.id = ct.contract_id "
    "WHERE ct.deleted_at IS NULL AND c.deleted_at IS NULL AND c.status = 'active' AND c.start_date <= ?1 "
    "AND c.end_date >= ?1) AS with_active, (SELECT count(*) FROM dues WHERE due > 0) AS overdue_tenants, "
    "(SELECT coalesce(sum(due), 0) FROM dues WHERE due > 0) AS overdue_minor");

// oc pairs an owner with a contract once, however many units it covers, so three units of one
// owner do not triple the payments. Payments and dues are summed by contract before the join for
// the same reason. A contract over two owners' properties counts in full for both. Units are the
// nodes without live children; the IS NOT NULL inside NOT IN matters, since a single NULL there
// would make the condition true for no row. The closing order, default owner first and then by
// name, is part of what the test compares.
const QString kPlainOwnerRows = QStringLiteral(
    "WITH lp AS (SELECT id, owner_id FROM properties WHERE deleted_at IS NULL), oc AS (SELECT DISTINCT "
    "lp.owner_id, c.id AS contract_id, c.status, c.start_date, c.end_date FROM contracts c JOIN "
    "contract_units cu ON cu.contract_id = c.id AND cu.deleted_at IS NULL JOIN property_nodes pn ON "
    "pn.id = cu.node_id JOIN lp ON lp.id = pn.property_id WHERE c.deleted_at IS NULL), props AS (SELECT "
    "owner_id, count(*) AS n FROM lp GROUP BY owner_id), units AS (SELECT lp.owner_id, count(*) AS n "
    "FROM property_nodes pn JOIN lp ON lp.id = pn.property_id WHERE pn.deleted_at IS NULL AND pn.id NOT "
    "IN (SELECT parent_id FROM property_nodes WHERE deleted_at IS NULL AND parent_id IS NOT NULL) GROUP "
    "BY lp.owner_id), active AS (SELECT owner_id, count(*) AS n FROM oc c WHERE c.status = 'active' AND "
    "c.start_date <= ?1 AND c.end_date >= ?1 GROUP BY owner_id), paid AS (SELECT contract_id, "
    "sum(amount_minor) AS amount FROM payments WHERE deleted_at IS NULL AND voided_at IS NULL GROUP BY "
    "contract_id), collected AS (SELECT oc.owner_id, sum(paid.amount) AS amount FROM oc JOIN paid ON "
    "paid.contract_id = oc.contract_id GROUP BY oc.owner_id), due AS (SELECT contract_id, "
    "sum(base_amount_minor + vat_amount_minor - paid_amount_minor) AS amount FROM installments WHERE "
    "deleted_at IS NULL AND cancelled_at IS NULL AND due_date < ?1 AND paid_amount_minor < "
    "base_amount_minor + vat_amount_minor GROUP BY contract_id), arrears AS (SELECT oc.owner_id, "
    "sum(due.amount) AS amount FROM oc JOIN due ON due.contract_id = oc.contract_id GROUP BY "
    "oc.owner_id) SELECT o.*, coalesce(props.n, 0) AS properties_count, coalesce(units.n, 0) AS "
    "units_count, coalesce(active.n, 0) AS active_contracts, coalesce(collected.amount, 0) AS "
    "collected_minor, coalesce(arrears.amount, 0) AS overdue_minor FROM owners o LEFT JOIN props ON "
    "props.owner_id = o.id LEFT JOIN units ON units.owner_id = o.id LEFT JOIN active ON active.owner_id "
    "= o.id LEFT JOIN collected ON collected.owner_id = o.id LEFT JOIN arrears ON arrears.owner_id = "
    "o.id WHERE o.deleted_at IS NULL ORDER BY o.is_default DESC, o.name ASC");

// googletest builds a new object for each test, so what one test writes through db is not carried
// to the next by this fixture. The base supplies db, clock and the scalar() helper.
class ListStatementsTest : public ::testing::Test, protected test::AppDbFixture {};

// The tenant statements are compared inside the database as sets of rows. The owners list is not
// one statement, so its rows are compared in memory, order included.
TEST_F(ListStatementsTest, GiveTheRowsOfThePlainReadings) {
    // A fixed seed, and the same day that is bound as today below. The owners' fast side takes its
    // day from the fixture's clock, so that clock has to agree with this date too.
    test::generateOffice(*db, {.seed = 11, .scale = 0.01, .today = QDate(2026, 3, 1)});
    // Phones: a primary beside another, a lone one that is not primary, a
    // deleted primary beside a live one. (At most one primary a tenant, as the
    // repository keeps it: which of two others shows is not fixed.)
    const VoidResult phones = awaitResult(db->run<Unit>([](DbSession& s) -> VoidResult {
        // n numbers up to 40 tenants by id and k numbers their phones. n = 2 gets a primary and
        // another; n = 3 a lone phone that is not primary; n = 7 only a deleted primary, so no
        // phone shows; n = 14 a deleted primary beside a live second one, which must show. The
        // second phone is given to even n not divisible by 3.
        s.executeOnce(QStringLiteral(
            "INSERT INTO tenant_phones (id, created_at, updated_at, deleted_at, tenant_id, label, number_e164, "
            "number_display, is_primary) SELECT 'p' || n || '-' || k, 1, 1, CASE WHEN n % 7 = 0 AND k = 1 THEN 5 END, "
            "id, 'mobile', '+96655' || n || k, '055 ' || n || k, CASE WHEN n % 3 = 0 THEN 0 ELSE k = 1 END "
            "FROM (SELECT id, row_number() OVER (ORDER BY id) AS n FROM tenants LIMIT 40), "
            "(SELECT 1 AS k UNION ALL SELECT 2) WHERE k = 1 OR (n % 2 = 0 AND n % 3 <> 0)"));
        return Unit{};
    }));
    ASSERT_TRUE(phones.isOk());
    // Proves that some tenants got a second phone: 40 tenants receive 40 first phones and 14
    // second ones. Without those the choice between phones would go untested.
    ASSERT_GT(scalar(QStringLiteral("SELECT count(*) FROM tenant_phones")), 40);

    const struct {
        const char* name;
        QString plain, fast;
    } cases[] = {
        {"tenant rows", kPlainTenantRows, TenantInsightsRepository::listRowsSql()},
        {"tenant summary", kPlainTenantSummary, TenantInsightsRepository::summarySql()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts the rows of a that b lacks. EXCEPT compares columns by position and treats two
        // NULLs as equal, so both statements must give the same columns in the same order. Both
        // texts go in with one arg() call, so the first is not searched for a marker again. ?1
        // occurs in both halves but is bound once.
        const auto differ = [](const QString& a, const QString& b) {
            return QStringLiteral("SELECT count(*) FROM (SELECT * FROM (%1) EXCEPT SELECT * FROM (%2))").arg(a, b);
        };
        const std::vector<SqlValue> today{QStringLiteral("2026-03-01")};
        const std::int64_t rows = scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(c.fast), today);
        // Two empty lists would agree with each other, so there must be rows to compare.
        EXPECT_GT(rows, 0);
        // EXCEPT works on distinct rows and would miss a row given twice; the equal counts cover
        // that.
        EXPECT_EQ(rows, scalar(QStringLiteral("SELECT count(*) FROM (%1)").arg(c.plain), today));
        // Both directions are needed: the first finds rows the fast statement lost, the second
        // finds rows it added or changed.
        EXPECT_EQ(scalar(differ(c.plain, c.fast), today), 0);
        EXPECT_EQ(scalar(differ(c.fast, c.plain), today), 0);
    }

    // The owners list adds its parts up in the job: its rows against the plain reading's.
    const OwnersTable* owners = &db->tables().owners();
    // The table pointer is taken outside the job and captured by value. It stays good because the
    // result is awaited here, while db is alive.
    const auto plainOwners = awaitResult(db->run<std::vector<OwnerRowData>>([owners](DbSession& s) -> Result<std::vector<OwnerRowData>> {
        // Computed columns are read by name, so they must match the aliases in kPlainOwnerRows;
        // the owner itself is mapped from the o.* columns.
        return readRows<OwnerRowData>(s, kPlainOwnerRows, {QStringLiteral("2026-03-01")}, [owners](const SqlRow& r) {
            return OwnerRowData{.owner = owners->map(r),
                                .propertiesCount = intCell(r, QStringLiteral("properties_count")),
                                .unitsCount = intCell(r, QStringLiteral("units_count")),
                                .activeContracts = intCell(r, QStringLiteral("active_contracts")),
                                .collectedMinor = intCell(r, QStringLiteral("collected_minor")),
                                .overdueMinor = intCell(r, QStringLiteral("overdue_minor"))};
        });
    }));
    ASSERT_TRUE(plainOwners.isOk());
    // Takes the first value of the live query. The temporary repository lives until the end of
    // this full expression, which covers the wait.
    const std::vector<OwnerRowData> fastOwners = test::firstValue(OwnerInsightsRepository(*db, *clock).watchListRows());
    ASSERT_GT(fastOwners.size(), 1u);
    // At least one owner must have a contract, money collected, arrears and units together, or the
    // equality below could hold on zeros alone.
    EXPECT_TRUE(std::any_of(fastOwners.begin(), fastOwners.end(), [](const OwnerRowData& r) {
        return r.activeContracts > 0 && r.collectedMinor > 0 && r.overdueMinor > 0 && r.unitsCount > 0;
    }));
    // Compares the vectors element by element, so a different order fails as well as a different
    // figure.
    EXPECT_EQ(fastOwners, plainOwners.value());
}

// The expense list reads its rows in parts and sorts them itself; its
// statement is the reference: the same rows in the same order (date, then the
// last recorded first), with the same category and names.
TEST_F(ListStatementsTest, ExpenseListGivesTheRowsOfItsStatement) {
    // Needs many expenses for the order to mean anything; the conditions on the data are asserted
    // before the first comparison.
    test::generateOffice(*db, {.seed = 11, .scale = 0.01, .today = QDate(2026, 3, 1)});
    const ExpensesRepository repo(*db);
    // Reads the table anew on both sides at each call, so it can run again after the data changes.
    // An ASSERT inside leaves only this lambda, not the test.
    const auto compare = [&] {
        // The quotes make "expenses.id" a single column name, as the inner statement labels it;
        // unquoted it would mean column id of a table expenses, which does not exist out here. The
        // outer select adds no order of its own, so the expected order is that of listSql().
        const QString sql = QStringLiteral("SELECT \"expenses.id\", \"expense_categories.id\", property_name, node_name "
                                           "FROM (%1)").arg(repo.listSql());
        const auto expected = awaitResult(db->run<QStringList>([sql](DbSession& s) -> Result<QStringList> {
            const SqlRows rows = s.select(sql);
            QStringList out;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                QStringList cells;
                // A NULL name becomes "-" here and in the list below, so an expense without a unit
                // reads like id|category|property|- on both sides.
                for (int c = 0; c < 4; ++c) cells << textOrNone(rows.at(i, c)).value_or(QStringLiteral("-"));
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        }));
        ASSERT_TRUE(expected.isOk());
        // Built in the order the repository delivers, without sorting, because that order is under
        // test.
        QStringList got;
        for (const ExpenseListItem& item : test::firstValue(repo.watchAll()))
            got << QStringList{item.expense.id, item.category.id, item.propertyName.value_or(QStringLiteral("-")),
                               item.nodeName.value_or(QStringLiteral("-"))}
                       .join(QLatin1Char('|'));
        // Keeps the comparison from passing on an empty or tiny list.
        EXPECT_GT(got.size(), 100);
        EXPECT_EQ(got, expected.value());
    };
    // Several expenses a day, recorded out of date order, some on a unit.
    ASSERT_GT(scalar(QStringLiteral("SELECT count(*) FROM (SELECT expense_date FROM expenses WHERE deleted_at IS NULL "
                                    "GROUP BY expense_date HAVING count(*) > 1)")), 0);
    // Some expenses must have a unit, or node_name would be "-" on both sides throughout.
    ASSERT_GT(scalar(QStringLiteral("SELECT count(*) FROM expenses WHERE deleted_at IS NULL AND node_id IS NOT NULL")), 0);
    // Finds a pair where the row recorded first has the later date. Without one, sorting by
    // recording order alone would look the same as sorting by date.
    ASSERT_GT(scalar(QStringLiteral("SELECT count(*) FROM expenses a JOIN expenses b ON a.rowid < b.rowid "
                                    "AND a.expense_date > b.expense_date")), 0);
    // Stays in force to the end of the test, so a failure in the second comparison prints both
    // traces.
    SCOPED_TRACE("ISO dates");
    compare();
    // A date that is not an ISO date is ordered as text, as the statement orders it.
    test::execSql(*db, {QStringLiteral("UPDATE expenses SET expense_date = '2026-1-5' "
                                       "WHERE rowid = (SELECT min(rowid) FROM expenses WHERE deleted_at IS NULL)")});
    SCOPED_TRACE("a date as text");
    // The same repository object is asked again, so it has to cope with the mixed dates without
    // being rebuilt.
    compare();
}

}  // namespace
