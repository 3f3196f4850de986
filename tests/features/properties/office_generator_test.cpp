/*
 * Generates a small office from a seed and checks it with SQL: how many rows the tables got, and
 * whether those rows agree with one another. The digest is taken right after generation, then the
 * queries run, and a property is created through the repository last, since that adds a row. Two
 * fresh databases then show that the same seed repeats the content and another seed changes it.
 */
#include "support/fixtures/office_generator.h"

#include "properties_test_fixture.h"

using namespace dv;
using namespace dv::test;

namespace {

using OfficeGeneratorTest = PropertiesTest;

// One text that changes when any generated row changes.
QString digestOf(AppDbFixture& f) {
    // The ordered subqueries fix the order in which group_concat meets the rows, so equal data
    // gives equal text. In SQLite a NULL operand makes the whole || NULL, so one empty table would
    // leave no digest to compare.
    return f.text(QStringLiteral(
        "SELECT (SELECT group_concat(id || name || code || status, ',') FROM (SELECT * FROM properties ORDER BY id)) || "
        "(SELECT group_concat(id || contract_no || status || start_date, ',') FROM (SELECT * FROM contracts ORDER BY id)) || "
        "(SELECT SUM(paid_amount_minor) FROM installments) || (SELECT SUM(amount_minor) FROM expenses) || "
        "(SELECT group_concat(receipt_no, ',') FROM (SELECT receipt_no FROM payments ORDER BY id))"));
}

}  // namespace

TEST_F(OfficeGeneratorTest, ASmallOfficeHasTheScaledCountsAndHoldsTogether) {
    // The date is passed in and shared by the three offices, so nothing but the seed differs
    // between them.
    const OfficeSpec spec{.seed = 7, .scale = 0.01, .today = QDate(2026, 3, 1)};
    const OfficeCounts n = generateOffice(*db, spec);
    const QString digest = digestOf(*this);
    // Queries on rules expect 0 because they count the rows that break one. In the overlap query
    // a.id < b.id takes a pair once and never a row with itself, and dates are inclusive: an end
    // on the day of another start overlaps. The sequence checks cut the serial out of the number:
    // a contract number holds the key's suffix in characters 3 to 6 and its serial from character
    // 8, so serial 12 needs a next_value of 13 or more.
    const struct {
        const char* sql;
        std::int64_t expected;
    } counts[] = {
        {"SELECT COUNT(*) FROM properties", 20},
        {"SELECT COUNT(*) FROM property_nodes WHERE is_rentable = 1", 200},
        {"SELECT COUNT(*) FROM tenants", 150},
        {"SELECT COUNT(*) FROM contracts", 200},
        {"SELECT COUNT(*) FROM installments", 2500},
        {"SELECT COUNT(*) FROM payments", 2000},
        {"SELECT COUNT(*) FROM expenses", 300},
        {"SELECT COUNT(*) FROM owners", 3},
        {"SELECT COUNT(*) FROM maintenance_tickets", 30},
        {"SELECT COUNT(*) FROM change_log", n.journal},
        {"SELECT COUNT(DISTINCT status) FROM contracts", 5},
        // Active contracts never overlap on a unit.
        {"SELECT COUNT(*) FROM contract_units a JOIN contract_units b ON a.node_id = b.node_id AND a.id < b.id "
         "JOIN contracts ca ON ca.id = a.contract_id JOIN contracts cb ON cb.id = b.contract_id "
         "WHERE ca.status = 'active' AND cb.status = 'active' AND ca.start_date <= cb.end_date AND cb.start_date <= ca.end_date",
         0},
        // Each paid amount is its live allocations from payments not voided.
        {"SELECT COUNT(*) FROM installments i WHERE paid_amount_minor <> COALESCE((SELECT SUM(pa.amount_minor) "
         "FROM payment_allocations pa JOIN payments p ON p.id = pa.payment_id WHERE pa.installment_id = i.id "
         "AND pa.deleted_at IS NULL AND p.voided_at IS NULL AND p.deleted_at IS NULL), 0)",
         0},
        {"SELECT COUNT(*) FROM payments WHERE voided_at IS NOT NULL", 40},
        // Every sequence stands past the numbers used.
        {"SELECT COUNT(*) FROM contracts c WHERE NOT EXISTS (SELECT 1 FROM number_sequences s WHERE s.seq_key = "
         "'contract-' || substr(c.contract_no, 3, 4) AND s.next_value > CAST(substr(c.contract_no, 8) AS INTEGER))",
         0},
        {"SELECT COUNT(*) FROM payments p WHERE NOT EXISTS (SELECT 1 FROM number_sequences s WHERE s.seq_key = "
         "'receipt-' || substr(p.receipt_no, 5, 4) AND s.next_value > CAST(substr(p.receipt_no, 10) AS INTEGER))",
         0},
        {"SELECT COUNT(*) FROM properties p WHERE (SELECT next_value FROM number_sequences WHERE seq_key = 'property') "
         "<= CAST(substr(p.code, 3) AS INTEGER)",
         0},
        {"SELECT COUNT(*) FROM contract_units cu JOIN property_nodes n ON n.id = cu.node_id WHERE n.deleted_at IS NOT NULL", 0},
    };
    for (const auto& c : counts) EXPECT_EQ(scalar(QString::fromUtf8(c.sql)), c.expected) << c.sql;
    EXPECT_EQ(n.installments, 2500);
    EXPECT_EQ(n.payments, 2000);

    // The repository reads the office: a new property takes the next free code.
    const QString owner = text(QStringLiteral("SELECT id FROM owners WHERE is_default = 1"));
    // Twenty properties exist, so a sequence left at its start would hand out a code already in
    // use.
    const QString made = ok(repo.createWithPreset(QStringLiteral("جديد"), QStringLiteral("pt-building"), owner, 1, 1, {}));
    EXPECT_EQ(propertyCode(made), QStringLiteral("P-0021"));

    // The same seed gives the same office; another seed another one.
    AppDbFixture again, other;
    generateOffice(*again.db, spec);
    generateOffice(*other.db, OfficeSpec{.seed = 8, .scale = 0.01, .today = spec.today});
    EXPECT_EQ(digestOf(again), digest);
    EXPECT_NE(digestOf(other), digest);
}
