/*
 * Checks that the property fixtures write consistent rows: contracts with evenly split
 * installments, payments that move the paid amounts, expenses and tickets. The helpers write, and
 * SQL text reads the rows back directly. The contract comes first, since the payments need its
 * installment and tenant ids.
 */
#include "properties_test_fixture.h"

using namespace dv;
using namespace dv::test;

namespace {
using PropertyFixturesTest = PropertiesTest;
}

TEST_F(PropertyFixturesTest, PaymentsAddToTheirInstallmentsUnlessVoided) {
    const auto p = property({.units = 2});
    // The rent of 120000 splits over 12 installments into 10000 each, the base amount read back
    // below.
    const auto c = addContract(*db, {.unitIds = p.unitIds, .status = QStringLiteral("draft"), .rentMinor = 120000, .installments = 12});
    EXPECT_EQ(c.installmentIds.size(), 12);
    EXPECT_EQ(text(QStringLiteral("SELECT status || '|' || contract_no FROM contracts")), QStringLiteral("draft|C-0001"));
    EXPECT_EQ(text(QStringLiteral("SELECT role FROM contract_tenants")), QStringLiteral("primary"));
    EXPECT_EQ(text(QStringLiteral("SELECT period_end || '|' || due_date || '|' || base_amount_minor FROM installments WHERE seq_no = 2")),
              QStringLiteral("2026-02-28|2026-02-01|10000"));

    // The payment's amount is its allocations plus the credit: 10000 + 4000 + 500 = 14500.
    addPayment(*db, {.contractId = c.contractId, .tenantId = c.tenantIds.front(),
                     .allocations = {{c.installmentIds[0], 10000}, {c.installmentIds[1], 4000}}, .creditMinor = 500});
    // Were this voided payment counted, the second installment would read 4000 + 6000 = 10000; it
    // must stay at 4000.
    addPayment(*db, {.contractId = c.contractId, .tenantId = c.tenantIds.front(),
                     .allocations = {{c.installmentIds[1], 6000}}, .voided = true});
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(paid_amount_minor, ',') FROM (SELECT paid_amount_minor FROM installments "
                                  "ORDER BY seq_no LIMIT 3)")),
              QStringLiteral("10000,4000,0"));
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(receipt_no || ':' || amount_minor || ':' || (voided_at IS NOT NULL), ',') "
                                  "FROM (SELECT * FROM payments ORDER BY receipt_no)")),
              QStringLiteral("R-0001:14500:0,R-0002:6000:1"));

    const QString expense = addExpense(*db, {.propertyId = p.propertyId, .nodeId = p.unitIds.front()});
    const QString ticket = addTicket(*db, {.propertyId = p.propertyId, .costMinor = 2500});
    EXPECT_EQ(text(QStringLiteral("SELECT scope FROM expenses WHERE id = ?1"), {expense}), QStringLiteral("node"));
    EXPECT_EQ(text(QStringLiteral("SELECT status || '|' || cost_minor FROM maintenance_tickets WHERE id = ?1"), {ticket}),
              QStringLiteral("open|2500"));
    // The fixtures leave the journal empty, so a test that counts entries sees just the writes it
    // makes itself.
    EXPECT_EQ(journalCount(), 0);
    EXPECT_THROW(addContract(*db, {.unitIds = {QStringLiteral("no-such-unit")}}), std::runtime_error);
}
