/*
 * Runs the payments repository against a test database and checks both what its calls return and
 * the rows they leave behind. A test writes a contract with dated installments, records payments
 * through the repository, and then reads payments, payment_allocations, installments and
 * change_log with plain SQL. The fixture's clock and database are shared by the repository and the
 * checks, so expected timestamps can be worked out exactly. Recording comes before voiding,
 * receipts, statements or balances, because those calls work from a stored payment or its
 * contract. After each test the teardown compares the installments' paid amounts with their
 * allocations, so a test that writes rows by hand must keep the two in step.
 */
#include "features/payments/data/payments_repository.h"

#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

constexpr std::int64_t kNow = 1740837909000;  // 2025-03-01 14:05:09 UTC

class PaymentsRepositoryTest : public testing::Test {
protected:
    // The clock stands still unless a test advances it, so rows written in one test share kNow as
    // their creation time until then.
    PaymentsRepositoryTest() { fx.clock->set(QDateTime::fromMSecsSinceEpoch(kNow, Qt::UTC)); }
    // Every payment or void test ends with the books agreeing.
    void TearDown() override { EXPECT_EQ(test::paidAmountMismatches(*fx.db), QStringList()); }

    // The prefix starts the ids that tests write out by hand: with "p" the contract is p-c, the
    // first tenant p-ten-1, and the installments p-i1, p-i2 and so on in the order of dues, not in
    // date order. Amounts are in minor units.
    test::PaymentScenario scenario(std::vector<std::pair<QString, std::int64_t>> dues, const char* prefix = "p") {
        return test::writePaymentScenario(*fx.db, QString::fromLatin1(prefix), QStringLiteral("C-2025-0001"), dues);
    }
    // Blocks until the repository answers and hands back the failure as well as the success, so
    // refusals can be tested through it. The payment date is a parameter of its own and does not
    // come from the fixture's clock.
    Result<ReceiptData> record(const QString& contractId, std::int64_t amount, QDate paidOn = QDate(2025, 1, 1)) {
        return awaitResult(repo.recordPayment(Money(amount), contractId, QStringLiteral("cash"), paidOn, std::nullopt));
    }
    // Voiding and reading a receipt take a payment id, while recording answers with a receipt, so
    // the id is looked up by the receipt number.
    QString paymentIdOf(const QString& receiptNo) {
        return fx.text(QStringLiteral("SELECT id FROM payments WHERE receipt_no = ?1"), {receiptNo});
    }
    // Reads the total stored on the installment itself, not the sum of its allocations; the
    // teardown is what compares the two.
    std::int64_t paid(const QString& installmentId) {
        return fx.scalar(QStringLiteral("SELECT paid_amount_minor FROM installments WHERE id = ?1"), {installmentId});
    }

    // Must stay above repo: members are initialised in declaration order, and repo is built from
    // the database inside fx.
    test::AppDbFixture fx;
    PaymentsRepository repo{*fx.db};
};

// 150000 against two installments of 100000 settles the first and leaves 50000 for the second,
// which then still owes 50000. Nothing is left over, so the credit is 0.
TEST_F(PaymentsRepositoryTest, PaymentFillsTheOldestInstallmentFirstAndJournalsIt) {
    const auto sc = scenario({{"2025-01-01", 100000}, {"2025-02-01", 100000}});
    const auto r = awaitResult(repo.recordPayment(Money(150000), sc.contractId, QStringLiteral("bank_transfer"),
                                                  QDate(2025, 1, 1), QStringLiteral("TRX-9")));
    ASSERT_TRUE(r.isOk()) << r.failure().code().toStdString();
    const ReceiptData& receipt = r.value();
    EXPECT_EQ(receipt.receiptNo, QStringLiteral("RCP-2025-000001"));
    EXPECT_EQ(receipt.tenantName, QStringLiteral("مستأجر 1"));
    EXPECT_EQ(receipt.contractNo, QStringLiteral("C-2025-0001"));
    EXPECT_EQ(receipt.lines, (std::vector<ReceiptLine>{{QStringLiteral("2025-01-01"), Money(100000), Money(0)},
                                                        {QStringLiteral("2025-02-01"), Money(50000), Money(50000)}}));
    EXPECT_EQ(receipt.credit, Money(0));
    EXPECT_FALSE(receipt.voided);

    EXPECT_EQ(paid(sc.installmentIds[0]), 100000);
    EXPECT_EQ(paid(sc.installmentIds[1]), 50000);
    const QString paymentId = paymentIdOf(receipt.receiptNo);
    // The inner query sorts by due date before group_concat joins the amounts, so the text shows
    // which installment got which share.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT group_concat(amount_minor, ',') FROM (SELECT a.amount_minor FROM "
                                     "payment_allocations a JOIN installments i ON i.id = a.installment_id "
                                     "WHERE a.payment_id = ?1 ORDER BY i.due_date)"),
                      {paymentId}),
              QStringLiteral("100000,50000"));
    // In SQL, joining with || gives NULL as soon as one part is NULL, so this comparison also
    // fails if the reference or another column was not stored.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT tenant_id || '|' || paid_on || '|' || method || '|' || reference || '|' || "
                                     "created_at FROM payments WHERE id = ?1"),
                      {paymentId}),
              QStringLiteral("p-ten-1|2025-01-01|bank_transfer|TRX-9|%1").arg(kNow));
    EXPECT_EQ(fx.text(QStringLiteral("SELECT entity_table || '|' || op || '|' || summary_key || '|' || changes FROM "
                                     "change_log WHERE entity_id = ?1"),
                      {paymentId}),
              QStringLiteral("payments|I|payment_recorded|{\"receiptNo\":\"RCP-2025-000001\",\"allocated\":150000,\"credit\":0}"));
}

// In date order the installments are i3, i5, i1, i2, i4; i1 and i2 share 2025-02-01, so their
// sequence number decides between them. The second payment of 1200 gives i1 its missing 500 and i2
// the other 700, and i4 is not reached.
TEST_F(PaymentsRepositoryTest, AllocationFollowsDueDateThenSeqNoAndSkipsPaidAndCancelled) {
    const auto sc = scenario({{"2025-02-01", 1000}, {"2025-02-01", 1000}, {"2025-01-01", 1000}, {"2025-03-01", 1000},
                              {"2025-01-15", 1000}});
    // Due on 2025-01-15, i5 would come right after i3 and take the first payment's last 500 if
    // cancelled installments were not skipped.
    test::runSql(*fx.db, {QStringLiteral("UPDATE installments SET cancelled_at = 5 WHERE id = 'p-i5'")});
    ASSERT_TRUE(record(sc.contractId, 1500).isOk());  // i3 1000, then i1 500
    const auto r = record(sc.contractId, 1200);      // i3 paid: i1 500, i2 700; the cancelled i5 never
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r.value().lines, (std::vector<ReceiptLine>{{QStringLiteral("2025-02-01"), Money(500), Money(0)},
                                                          {QStringLiteral("2025-02-01"), Money(700), Money(300)}}));
    EXPECT_EQ(paid(QStringLiteral("p-i1")), 1000);
    EXPECT_EQ(paid(QStringLiteral("p-i2")), 700);
    EXPECT_EQ(paid(QStringLiteral("p-i5")), 0);
}

// The clock stays in 2025 throughout, so the 2024 numbers can only come from the payment date.
// Each year keeps its own count: the third payment goes back to 2024 and gets 000002, although a
// 2025 receipt was issued in between.
TEST_F(PaymentsRepositoryTest, ReceiptNumbersFollowThePaymentYear) {
    const auto sc = scenario({{"2025-01-01", 100000}});
    EXPECT_EQ(record(sc.contractId, 100, QDate(2024, 12, 31)).value().receiptNo, QStringLiteral("RCP-2024-000001"));
    EXPECT_EQ(record(sc.contractId, 100, QDate(2025, 1, 2)).value().receiptNo, QStringLiteral("RCP-2025-000001"));
    EXPECT_EQ(record(sc.contractId, 100, QDate(2024, 6, 1)).value().receiptNo, QStringLiteral("RCP-2024-000002"));
}

TEST_F(PaymentsRepositoryTest, RefusalsWriteNothingAndConsumeNoNumber) {
    const auto sc = scenario({{"2025-01-01", 100000}});
    // This contract uses the scenario's premises but has no tenants, so a valid amount on an
    // existing contract still fails for want of a primary tenant.
    test::writeContractRow(*fx.db, {.id = QStringLiteral("lonely"), .contractNo = QStringLiteral("C-2"),
                                    .nodeIds = sc.premises.nodeIds, .tenantIds = {}});
    struct Case {
        const char* name;
        std::int64_t amount;
        QString contractId;
        const char* code;
    } cases[] = {{"zero amount", 0, sc.contractId, "DVR-1001"},
                 {"negative amount", -5, sc.contractId, "DVR-1001"},
                 {"unknown contract", 100, QStringLiteral("nope"), "DVR-1002"},
                 {"no primary tenant", 100, QStringLiteral("lonely"), "DVR-9001"}};
    for (const Case& c : cases) {
        const auto r = record(c.contractId, c.amount);
        ASSERT_TRUE(r.isErr()) << c.name;
        EXPECT_EQ(r.failure().code(), QString::fromLatin1(c.code)) << c.name;
    }
    // The loop compares codes only; this further call reads the field error that a form would show
    // beside the amount.
    const auto zero = record(sc.contractId, 0);
    EXPECT_EQ(zero.failure().as<ValidationFailure>()->fieldErrors,
              (QMap<QString, QString>{{QStringLiteral("amount"), QStringLiteral("mustBePositive")}}));
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM payments")), 0);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM change_log WHERE entity_table = 'payments'")), 0);
    // The first accepted payment still gets 000001, which shows that none of the five refusals
    // above used up a number.
    EXPECT_EQ(record(sc.contractId, 100).value().receiptNo, QStringLiteral("RCP-2025-000001"));
}

// With the only installment settled, the next 20000 has nowhere to go: the payment is accepted,
// has no allocation rows, and its whole amount is credit.
TEST_F(PaymentsRepositoryTest, EverythingPaidLeavesTheWholeAmountAsCredit) {
    const auto sc = scenario({{"2025-01-01", 100000}});
    ASSERT_TRUE(record(sc.contractId, 100000).isOk());
    const auto r = record(sc.contractId, 20000);
    ASSERT_TRUE(r.isOk());
    EXPECT_TRUE(r.value().lines.empty());
    EXPECT_EQ(r.value().credit, Money(20000));
    const QString id = paymentIdOf(r.value().receiptNo);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM payment_allocations WHERE payment_id = ?1"), {id}), 0);
    EXPECT_EQ(fx.text(QStringLiteral("SELECT changes FROM change_log WHERE entity_id = ?1"), {id}),
              QStringLiteral("{\"receiptNo\":\"RCP-2025-000002\",\"allocated\":0,\"credit\":20000}"));
    // Here the receipt is built again from stored rows, and it must give the same credit as the
    // answer to the recording call.
    EXPECT_EQ(awaitResult(repo.receiptDataFor(id)).value().credit, Money(20000));
}

TEST_F(PaymentsRepositoryTest, VoidTakesTheAllocationsBackOnce) {
    const auto sc = scenario({{"2025-01-01", 100000}, {"2025-02-01", 100000}});
    const QString id = paymentIdOf(record(sc.contractId, 150000).value().receiptNo);
    // Moving the clock a minute on makes the void time differ from the creation time, so the
    // checks below can tell the two apart.
    fx.clock->advanceMs(60000);
    const qint64 voidedAt = kNow + 60000;

    // The two refused calls come while the payment is still valid. The later checks on amounts and
    // on the single void therefore also show that a blank reason or an unknown id changed nothing.
    EXPECT_EQ(awaitResult(repo.voidPayment(id, QStringLiteral("   "))).failure().code(), QStringLiteral("DVR-1001"));
    EXPECT_EQ(awaitResult(repo.voidPayment(QStringLiteral("nope"), QStringLiteral("x"))).failure().code(),
              QStringLiteral("DVR-1002"));
    // The spaces around the reason are dropped before it is stored: the row below holds "x".
    ASSERT_TRUE(awaitResult(repo.voidPayment(id, QStringLiteral(" x "))).isOk());
    const auto again = awaitResult(repo.voidPayment(id, QStringLiteral("again")));
    ASSERT_TRUE(again.isErr());
    EXPECT_EQ(again.failure().code(), QStringLiteral("DVR-1003"));
    EXPECT_EQ(again.failure().messageKey(), QStringLiteral("alreadyVoided"));

    EXPECT_EQ(paid(sc.installmentIds[0]), 0);
    EXPECT_EQ(paid(sc.installmentIds[1]), 0);
    // A void keeps the allocation rows and marks them deleted at the void time. The receipt of a
    // voided payment can therefore still list its lines.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT COUNT(*) FROM payment_allocations WHERE payment_id = ?1 AND "
                                       "deleted_at = ?2 AND updated_at = ?2"),
                        {id, voidedAt}),
              2);
    EXPECT_EQ(fx.text(QStringLiteral("SELECT void_reason || '|' || voided_at || '|' || receipt_no || '|' || amount_minor "
                                     "FROM payments WHERE id = ?1"),
                      {id}),
              QStringLiteral("x|%1|RCP-2025-000001|150000").arg(voidedAt));
    // The journal also holds the entry for recording this payment under the same entity id, so the
    // highest seq picks out the void.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT op || '|' || summary_key || '|' || changes FROM change_log "
                                     "WHERE entity_id = ?1 ORDER BY seq DESC LIMIT 1"),
                      {id}),
              QStringLiteral("V|payment_voided|{\"receiptNo\":\"RCP-2025-000001\",\"reversed\":2}"));

    const auto receipt = awaitResult(repo.receiptDataFor(id));
    ASSERT_TRUE(receipt.isOk());
    EXPECT_TRUE(receipt.value().voided);
    // The paid amounts stay on the lines, but what remains is nullopt and not 0, because a voided
    // receipt makes no statement about the balance.
    EXPECT_EQ(receipt.value().lines, (std::vector<ReceiptLine>{{QStringLiteral("2025-01-01"), Money(100000), std::nullopt},
                                                                {QStringLiteral("2025-02-01"), Money(50000), std::nullopt}}));
}

TEST_F(PaymentsRepositoryTest, ReceiptLinesFollowDueDateWhenAllocationsShareTheirCreationTime) {
    const auto sc = scenario({{"2025-01-01", 100}, {"2025-02-01", 100}, {"2025-03-01", 100}});
    const QString id = paymentIdOf(record(sc.contractId, 1).value().receiptNo);
    ASSERT_TRUE(awaitResult(repo.voidPayment(id, QStringLiteral("redo"))).isOk());
    // A payment whose allocations were written last-due first, all at one time.
    test::runSql(*fx.db, {QStringLiteral("INSERT INTO payments (id, created_at, updated_at, receipt_no, contract_id, tenant_id, "
                                         "paid_on, amount_minor) VALUES ('pay', 7, 7, 'RCP-X', 'p-c', 'p-ten-1', '2025-01-05', 300)"),
                          QStringLiteral("UPDATE installments SET paid_amount_minor = 100 WHERE contract_id = 'p-c'")});
    // Neither the order of writing (third, second, first installment) nor the order of ids (a-aa
    // second, a-mm first, a-zz third) matches the due dates, so sorting by either would fail the
    // check. The update above sets each installment to 100 paid to agree with these rows.
    test::writeAllocationRow(*fx.db, QStringLiteral("a-zz"), QStringLiteral("pay"), sc.installmentIds[2], 100, 7);
    test::writeAllocationRow(*fx.db, QStringLiteral("a-aa"), QStringLiteral("pay"), sc.installmentIds[1], 100, 7);
    test::writeAllocationRow(*fx.db, QStringLiteral("a-mm"), QStringLiteral("pay"), sc.installmentIds[0], 100, 7);
    const auto receipt = awaitResult(repo.receiptDataFor(QStringLiteral("pay")));
    ASSERT_TRUE(receipt.isOk());
    QStringList labels;
    for (const ReceiptLine& l : receipt.value().lines) labels << l.label;
    EXPECT_EQ(labels, QStringList({"2025-01-01", "2025-02-01", "2025-03-01"}));
    EXPECT_EQ(receipt.value().credit, Money(0));
}

TEST_F(PaymentsRepositoryTest, ReceiptNamesTheTenantRecordedOnThePayment) {
    auto sc = test::writePaymentScenario(*fx.db, QStringLiteral("p"), QStringLiteral("C-1"), {{"2025-01-01", 100}}, 2);
    const QString id = paymentIdOf(record(sc.contractId, 100).value().receiptNo);
    // Swapping the roles makes the contract's primary tenant someone other than the one stored on
    // the payment. The receipt must keep the payment's tenant, yet show that tenant's present
    // salutation, since the name is put together when the receipt is read.
    test::runSql(*fx.db, {QStringLiteral("UPDATE contract_tenants SET role = CASE role WHEN 'primary' THEN 'co_tenant' ELSE 'primary' END"),
                          QStringLiteral("UPDATE tenants SET salutation = 'mr'")});
    const auto receipt = awaitResult(repo.receiptDataFor(id));
    ASSERT_TRUE(receipt.isOk());
    EXPECT_TRUE(receipt.value().tenantName.endsWith(QStringLiteral("مستأجر 1")));
    EXPECT_NE(receipt.value().tenantName, QStringLiteral("مستأجر 1"));  // with the salutation's title
    EXPECT_EQ(awaitResult(repo.receiptDataFor(QStringLiteral("nope"))).failure().code(), QStringLiteral("DVR-1002"));
}

TEST_F(PaymentsRepositoryTest, PaymentsOfAContractAreWatchedNewestFirst) {
    const auto sc = scenario({{"2025-01-01", 1000}});
    const QString first = paymentIdOf(record(sc.contractId, 100).value().receiptNo);
    auto live = repo.watchPaymentsOf(sc.contractId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->state() == LiveQueryBase::State::Data; }, test::kAwaitLimitMs));
    ASSERT_EQ(live->value()->size(), 1u);
    // The spy is attached only after the first data has arrived, so the signal it waits for
    // belongs to the second payment.
    QSignalSpy spy(live.get(), &LiveQueryBase::changed);
    // Both payments have the same payment date, so a later creation time is what puts the second
    // one on top.
    fx.clock->advanceMs(1000);
    ASSERT_TRUE(record(sc.contractId, 200).isOk());
    ASSERT_TRUE(spy.wait(test::kAwaitLimitMs));
    ASSERT_EQ(live->value()->size(), 2u);
    EXPECT_EQ(live->value()->at(0).amountMinor, 200);
    EXPECT_EQ(live->value()->at(1).id, first);
    ASSERT_TRUE(awaitResult(repo.voidPayment(first, QStringLiteral("typo"))).isOk());
    // A void must reach the watched list too. The wait looks at row 1, where the older payment
    // stays after being voided.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->value()->at(1).voidedAt.has_value(); }, test::kAwaitLimitMs));
}

// The last amount of an entry is the running balance: 100000 after the first charge, -50000 after
// the payment of 150000, then 50000 after the second charge. On the same day the charge comes
// before the payment. The voided payment and the cancelled third installment are left out.
TEST_F(PaymentsRepositoryTest, StatementChargesInstallmentsAndCreditsValidPayments) {
    const auto sc = scenario({{"2025-01-01", 100000}, {"2025-02-01", 100000}, {"2025-03-01", 100000}});
    ASSERT_TRUE(record(sc.contractId, 150000, QDate(2025, 1, 1)).isOk());
    const QString voided = paymentIdOf(record(sc.contractId, 100, QDate(2025, 1, 15)).value().receiptNo);
    ASSERT_TRUE(awaitResult(repo.voidPayment(voided, QStringLiteral("wrong"))).isOk());
    test::runSql(*fx.db, {QStringLiteral("UPDATE installments SET cancelled_at = 9 WHERE id = 'p-i3'")});
    const auto r = awaitResult(repo.statementOf(sc.contractId));
    ASSERT_TRUE(r.isOk());
    EXPECT_EQ(r.value(), (std::vector<StatementEntry>{
                             {"2025-01-01", QStringLiteral("قسط 1"), Money(100000), Money(0), Money(100000)},
                             {"2025-01-01", QStringLiteral("سند RCP-2025-000001"), Money(0), Money(150000), Money(-50000)},
                             {"2025-02-01", QStringLiteral("قسط 2"), Money(100000), Money(0), Money(50000)}}));
    // An unknown contract gives an empty statement and not a failure, unlike receiptDataFor, which
    // answers DVR-1002 for an unknown id.
    EXPECT_TRUE(awaitResult(repo.statementOf(QStringLiteral("none"))).value().empty());
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

// Only installments the payment was allocated to count. The first payment covers the first
// installment and half of the second, so 50000 remains, and the untouched third installment's
// 100000 is left out.
TEST_F(PaymentsRepositoryTest, RemainingAfterIsWhatTheReceiptsInstallmentsOweNow) {
    const auto s = scenario({{"2025-01-01", 100000}, {"2025-02-01", 100000}, {"2025-03-01", 100000}});
    const ReceiptData first = record(s.contractId, 150000, QDate(2025, 1, 5)).value();
    const QString firstId = paymentIdOf(first.receiptNo);
    EXPECT_EQ(awaitResult(repo.remainingAfter(firstId)).value(), Money(50000)) << "the second installment's rest";
    // A later payment settles it: the receipt's balance follows the installments, not the day it was made.
    const ReceiptData second = record(s.contractId, 50000, QDate(2025, 2, 5)).value();
    EXPECT_EQ(awaitResult(repo.remainingAfter(firstId)).value(), Money(0));
    ASSERT_TRUE(awaitResult(repo.voidPayment(paymentIdOf(second.receiptNo), QStringLiteral("خطأ"))).isOk());
    EXPECT_EQ(awaitResult(repo.remainingAfter(firstId)).value(), Money(50000));
    EXPECT_EQ(awaitResult(repo.remainingAfter(paymentIdOf(second.receiptNo))).value(), Money(0)) << "a voided receipt has no live lines";
}

}  // namespace
}  // namespace dv
