/*
 * Runs the live payment queries against a fixture database whose clock starts at 10 June 2025 and
 * checks the rows, totals and order they publish. Payments made through the payments repository
 * settle installments by its own allocation, and raw SQL sets up what that does not, such as
 * deleted contracts. Where the SQL filters, sorts or limits, the expected result is computed by
 * running the pure list filters over the unfiltered stream, so both sides must change together.
 * After each test the stored paid amounts are checked for mismatches.
 */
#include "features/payments/data/payment_insights_repository.h"

#include "core/formatting/unit_labels.h"
#include "features/payments/application/payments_list_controller.h"
#include "features/payments/data/payments_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/live_query_waits.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

using test::firstValue;
using test::valueAfter;

// Returns a pointer into the given vector, so it holds only while that vector lives and is not
// changed. An id that is not found gives null, which the caller has to check before use.
const InstallmentRowData* rowOf(const std::vector<InstallmentRowData>& rows, const QString& id) {
    for (const auto& r : rows)
        if (r.id == id) return &r;
    return nullptr;
}

class PaymentInsightsTest : public testing::Test {
protected:
    // Runs after the members below are built and before a test opens a stream. Lateness, the
    // current month and the 30-day span in the expected values are counted from this day.
    PaymentInsightsTest() { fx.clock->set(QDateTime(QDate(2025, 6, 10), QTime(9, 0), Qt::UTC)); }
    // A test that sets paid_amount_minor by SQL must also insert payment allocations that add up
    // to the same sum, or it fails here after its own checks have passed.
    void TearDown() override { EXPECT_EQ(test::paidAmountMismatches(*fx.db), QStringList()); }

    // Records a cash payment and waits for the result. When the ASSERT fails it leaves only this
    // helper, not the test that called it, so the test's later checks still run.
    void pay(const QString& contractId, std::int64_t amount, QDate on) {
        ASSERT_TRUE(awaitResult(payments.recordPayment(Money(amount), contractId, QStringLiteral("cash"), on, std::nullopt))
                        .isOk());
    }

    // Declared before the repositories because they are built from its database and clock: members
    // are constructed in this order and destroyed in reverse.
    test::AppDbFixture fx;
    PaymentInsightsRepository insights{*fx.db, *fx.clock};
    PaymentsRepository payments{*fx.db};
};

// The cases fix the precedence of the states. Paid wins whatever the lateness, and covers
// overpayment and an installment of 0. Next comes due today, even when half is paid, then partial,
// late or not. Only installments with nothing paid are told apart as overdue or upcoming.
TEST(InstallmentRowState, FollowsAmountsAndLateness) {
    struct Case {
        std::int64_t total, paid, daysLate;
        InstallmentState state;
    } cases[] = {
        {100000, 50000, -1, InstallmentState::partial},  {100000, 50000, 1, InstallmentState::partial},
        {100000, 50000, 0, InstallmentState::dueToday},  {100000, 0, 0, InstallmentState::dueToday},
        {100000, 0, 1, InstallmentState::overdue},       {100000, 0, -3, InstallmentState::upcoming},
        {100000, 100000, 40, InstallmentState::paid},    {100000, 120000, -2, InstallmentState::paid},
        {0, 0, 5, InstallmentState::paid},
    };
    for (const Case& c : cases) {
        InstallmentRowData row;
        row.totalMinor = c.total;
        row.paidAmountMinor = c.paid;
        row.daysLate = c.daysLate;
        EXPECT_EQ(row.state(), c.state) << c.total << " " << c.paid << " " << c.daysLate;
    }
}

// 200 of 300 is 66.67 percent and gives 67. With nothing due there is no rate at all, which is
// kept distinct from a rate of 0.
TEST(CollectionRate, WholePercentHalfAwayFromZeroOrNone) {
    EXPECT_EQ(collectionRate(200, 300), 67);
    EXPECT_EQ(collectionRate(1, 200), 1);  // 0.5 rounds up
    EXPECT_EQ(collectionRate(300, 300), 100);
    EXPECT_EQ(collectionRate(0, 0), std::nullopt);
}

// The installments of one contract are placed around 10 June to reach partial, due today, overdue
// and paid, with due dates running backwards against their sequence numbers.
TEST_F(PaymentInsightsTest, WorklistRowsCarryLatenessNamesAndUnits) {
    const auto sc = test::writePaymentScenario(*fx.db, QStringLiteral("p"), QStringLiteral("C-1"),
                                               {{"2025-06-11", 100000}, {"2025-06-10", 100000}, {"2025-06-09", 100000},
                                                {"2025-05-01", 0}, {"2025-04-01", 500}});
    // The payment goes to the earliest due date that still owes something. That is i5, which takes
    // all 500, so i1 to i4 are untouched when the SQL below sets their amounts.
    pay(sc.contractId, 500, QDate(2025, 4, 1));  // i5 paid
    // Half of the first two paid through one payment, so the books still agree.
    test::runSql(*fx.db, {QStringLiteral("INSERT INTO payments (id, created_at, updated_at, receipt_no, contract_id, tenant_id, "
                                         "paid_on, amount_minor) VALUES ('half', 1, 1, 'R', 'p-c', 'p-ten-1', '2025-06-01', 100000)"),
                          QStringLiteral("INSERT INTO payment_allocations (id, created_at, updated_at, payment_id, installment_id, "
                                         "amount_minor) VALUES ('h1', 1, 1, 'half', 'p-i1', 50000), ('h2', 1, 1, 'half', 'p-i2', 50000)"),
                          QStringLiteral("UPDATE installments SET paid_amount_minor = 50000 WHERE id IN ('p-i1', 'p-i2')")});
    // This contract is written live and then marked deleted. Its installment must drop out of the
    // list although the installment itself carries no such mark.
    test::writePaymentScenario(*fx.db, QStringLiteral("q"), QStringLiteral("C-2"), {{"2025-06-01", 700}});
    test::runSql(*fx.db, {QStringLiteral("UPDATE contracts SET deleted_at = 1 WHERE id = 'q-c'")});

    auto live = insights.watchWorklist();
    const auto& rows = firstValue(*live);
    ASSERT_EQ(rows.size(), 5u);  // the deleted contract's installment is not listed
    // The earliest due date comes first, which here is the reverse of the sequence numbers, so a
    // list in written order would fail.
    QStringList order;
    for (const auto& r : rows) order << r.dueDate;
    EXPECT_EQ(order, QStringList({"2025-04-01", "2025-05-01", "2025-06-09", "2025-06-10", "2025-06-11"}));
    // Days are counted from 10 June: 1 May is 40 days back and 1 April 70, while 11 June gives -1.
    // Paid rows keep their lateness number too. p-i4 is paid because its total is 0, p-i5 because
    // its 500 was paid.
    struct Expect {
        const char* id;
        std::int64_t daysLate;
        InstallmentState state;
    } expects[] = {{"p-i1", -1, InstallmentState::partial}, {"p-i2", 0, InstallmentState::dueToday},
                   {"p-i3", 1, InstallmentState::overdue},  {"p-i4", 40, InstallmentState::paid},
                   {"p-i5", 70, InstallmentState::paid}};
    for (const Expect& e : expects) {
        const InstallmentRowData* r = rowOf(rows, QString::fromLatin1(e.id));
        // ASSERT rather than EXPECT, because the next lines dereference the pointer.
        ASSERT_NE(r, nullptr) << e.id;
        EXPECT_EQ(r->daysLate, e.daysLate) << e.id;
        EXPECT_EQ(r->state(), e.state) << e.id;
    }
    // Needs no null check: the loop above has already ended the test if p-i1 is missing.
    const InstallmentRowData* r1 = rowOf(rows, QStringLiteral("p-i1"));
    EXPECT_EQ(r1->contractNo, QStringLiteral("C-1"));
    EXPECT_EQ(r1->seqNo, 1);
    EXPECT_EQ(r1->tenantId, QStringLiteral("p-ten-1"));
    EXPECT_EQ(r1->tenantName, QStringLiteral("مستأجر 1"));
    // The combined name joins property and unit with a dash; the next two fields give the same two
    // parts separately.
    EXPECT_EQ(r1->unitNames, QStringLiteral("برج النخيل — وحدة 1"));
    EXPECT_EQ(r1->unitLabels, QStringLiteral("وحدة 1")) << "the unit's own name, its property on the line under it";
    EXPECT_EQ(r1->unitPlaces, QStringLiteral("برج النخيل"));
    EXPECT_EQ(r1->remainingMinor(), 50000);
}

// The void is made while the stream is open, so the rows checked come from an update. They show
// that a voided payment stays in the list with its tenant, contract and method.
TEST_F(PaymentInsightsTest, ReceiptsListVoidedPaymentsFlaggedNewestFirst) {
    const auto sc = test::writePaymentScenario(*fx.db, QStringLiteral("p"), QStringLiteral("C-1"), {{"2025-06-01", 1000}});
    pay(sc.contractId, 100, QDate(2025, 6, 1));
    pay(sc.contractId, 200, QDate(2025, 6, 5));
    auto live = insights.watchReceipts();
    const auto& rows = valueAfter(*live, [&] {
        // The amount is what identifies the payment here, so the two payments need different
        // amounts.
        const QString id = fx.text(QStringLiteral("SELECT id FROM payments WHERE amount_minor = 100"));
        ASSERT_TRUE(awaitResult(payments.voidPayment(id, QStringLiteral("typo"))).isOk());
    });
    ASSERT_EQ(rows.size(), 2u);
    // The payment of 5 June comes before the one of 1 June; it was recorded second and so carries
    // the second receipt number.
    EXPECT_EQ(rows[0].receiptNo, QStringLiteral("RCP-2025-000002"));
    EXPECT_FALSE(rows[0].voided);
    EXPECT_EQ(rows[1].amountMinor, 100);
    EXPECT_TRUE(rows[1].voided);
    EXPECT_EQ(rows[1].tenantName, QStringLiteral("مستأجر 1"));
    EXPECT_EQ(rows[1].contractNo, QStringLiteral("C-1"));
    EXPECT_EQ(rows[1].method, QStringLiteral("cash"));
}

TEST_F(PaymentInsightsTest, SummaryFiguresAndCollectionRate) {
    auto live = insights.watchSummary();
    EXPECT_EQ(firstValue(*live), PaymentsSummary{});  // nothing due: no rate
    const auto sc = test::writePaymentScenario(
        *fx.db, QStringLiteral("p"), QStringLiteral("C-1"),
        {{"2025-05-01", 100}, {"2025-06-01", 200}, {"2025-06-10", 0}, {"2025-07-10", 1000}, {"2025-07-11", 5000}});
    // Due on 1 August, beyond the 30 days, so it adds nothing to the amounts due. It is there to
    // receive the payment dated ahead of today.
    const auto later = test::writePaymentScenario(*fx.db, QStringLiteral("q"), QStringLiteral("C-2"), {{"2025-08-01", 70}});
    pay(sc.contractId, 200, QDate(2025, 6, 2));  // i1 100, i2 100
    // Counts towards the collected sum and towards i2 until the void below takes it out again, so
    // i2 has to end at 100 of 200.
    pay(sc.contractId, 30, QDate(2025, 6, 5));
    ASSERT_TRUE(awaitResult(payments.voidPayment(fx.text(QStringLiteral("SELECT id FROM payments WHERE amount_minor = 30")),
                                                 QStringLiteral("wrong")))
                    .isOk());
    pay(later.contractId, 70, QDate(2025, 6, 30));  // dated after today: not collected yet
    // Several writes precede this and the stream may publish in between, so the test polls until
    // both figures match instead of taking the next value. If the limit passes first, the test
    // ends here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->value()->overdueCount == 1 && live->value()->collectedThisMonth == 200; },
                                test::kAwaitLimitMs));
    // The span runs up to and including 10 July, so i4's 1000 counts and i5's 5000 on 11 July does
    // not. The rate sets the 200 paid against 100 + 200 + 0 due by today, which is 66.67 percent
    // and rounds to 67.
    EXPECT_EQ(*live->value(), (PaymentsSummary{.collectedThisMonth = 200,
                                               .overdueMinor = 100,  // i2, partly paid and past due
                                               .overdueCount = 1,
                                               .dueWithin30 = 1000,  // i4 on the 30th day; i3 owes nothing
                                               .collectionRate = 67}));  // 200 of 300 due up to today
}

// A stream fixes its day when it is opened. Later writes refresh its rows, but lateness is still
// counted from that first day until a new stream is opened.
TEST_F(PaymentInsightsTest, WorklistAndSummaryKeepTheDayTheyWereOpenedOn) {
    const auto sc = test::writePaymentScenario(*fx.db, QStringLiteral("p"), QStringLiteral("C-1"), {{"2025-06-10", 1000}});
    auto worklist = insights.watchWorklist();
    auto summary = insights.watchSummary();
    EXPECT_EQ(firstValue(*worklist).at(0).state(), InstallmentState::dueToday);
    EXPECT_EQ(firstValue(*summary).overdueCount, 0);
    // The clock moves first and the payment follows, so the refreshed rows are produced when the
    // clock already reads the 12th.
    fx.clock->set(QDateTime(QDate(2025, 6, 12), QTime(9, 0), Qt::UTC));
    // Paying 1 of 1000 leaves the installment open, so its state can still tell the two days
    // apart: due today on the 10th, partial on the 12th.
    const auto& rows = valueAfter(*worklist, [&] { pay(sc.contractId, 1, QDate(2025, 6, 12)); });
    EXPECT_EQ(rows.at(0).daysLate, 0);
    EXPECT_EQ(rows.at(0).state(), InstallmentState::dueToday);
    ASSERT_TRUE(QTest::qWaitFor([&] { return summary->value()->collectedThisMonth == 0; }, test::kAwaitLimitMs));
    EXPECT_EQ(summary->value()->overdueCount, 0);  // still the 10th, and a payment dated the 12th is ahead of it
    // Opened again, the streams take the new day.
    EXPECT_EQ(firstValue(*insights.watchWorklist()).at(0).daysLate, 2);
    // 999 is still owed on an installment due on the 10th, so on the 12th it counts as overdue.
    EXPECT_EQ(firstValue(*insights.watchSummary()).overdueCount, 1);
}

// Keeps the order of the rows, so comparing two of these lists checks the sort and the cut as well
// as which rows are present.
template <typename Row>
QStringList idsOf(const std::vector<Row>& rows) {
    QStringList out;
    for (const Row& r : rows) out << r.id;
    return out;
}

// The lists' windows and counts are worked out in SQL; they must keep and
// order exactly what the list controller's pure filters do over every row.
TEST_F(PaymentInsightsTest, WindowsAndCountsAgreeWithTheListFiltersForEveryChoice) {
    // Distinct due dates, so that only the orders' own ties remain.
    const auto a = test::writePaymentScenario(*fx.db, QStringLiteral("a"), QStringLiteral("C-1"),
                                              {{"2025-05-01", 100000}, {"2025-06-03", 100000}, {"2025-06-10", 50000}, {"2025-07-01", 30000}});
    // The contract number is written with Arabic-Indic digits, so a search for cn-20 has to fold
    // digits to find it. The last installment owes 0 and so counts as paid without a payment.
    const auto b = test::writePaymentScenario(*fx.db, QStringLiteral("b"), QStringLiteral("CN-٢٠"),
                                              {{"2025-05-15", 200000}, {"2025-06-09", 100000}, {"2025-06-20", 100000}, {"2025-04-01", 0}});
    const auto c = test::writePaymentScenario(*fx.db, QStringLiteral("c"), QStringLiteral("C-3"),
                                              {{"2025-06-01", 70000}, {"2025-06-11", 70000}, {"2025-08-01", 70000}});
    const auto gone = test::writePaymentScenario(*fx.db, QStringLiteral("d"), QStringLiteral("C-4"), {{"2025-06-02", 5000}});
    test::runSql(*fx.db, {QStringLiteral("UPDATE tenants SET full_name_ar = 'Khalid Omar' WHERE id = 'b-ten-1'"),
                          // Names whose order differs by UTF-16 code units and by code points, and
                          // a capital beyond ASCII that only QString::toLower folds.
                          QStringLiteral("UPDATE tenants SET full_name_ar = '\uFF5A منى' WHERE id = 'c-ten-1'"),
                          QStringLiteral("UPDATE tenants SET full_name_ar = '\U0001D400 ÉLODIE' WHERE id = 'a-ten-1'"),
                          QStringLiteral("UPDATE properties SET name = 'برج الورد' WHERE id = '") + c.premises.propertyId + "'",
                          QStringLiteral("UPDATE contracts SET deleted_at = 1 WHERE id = '") + gone.contractId + "'"});
    // Leaves a-i2 owing 50000, the same as a-i3, so sorting by the remaining sum has a tie to
    // break.
    pay(a.contractId, 150000, QDate(2025, 6, 1));  // a-i1 paid, a-i2 half
    // b-i4 is older but owes nothing and is passed over. b-i1, due 15 May, takes the 20000 and
    // stays late with 180000 open.
    ASSERT_TRUE(awaitResult(payments.recordPayment(Money(20000), b.contractId, QStringLiteral("bank_transfer"), QDate(2025, 6, 5),
                                                   QStringLiteral("TR-9")))
                    .isOk());
    // Settles c-i1. The 1000 that follows goes to c-i2 and is dated 5 June like the bank transfer
    // above, which gives the receipts a tie on the date.
    ASSERT_TRUE(awaitResult(payments.recordPayment(Money(70000), c.contractId, QStringLiteral("cheque"), QDate(2025, 5, 20), {}))
                    .isOk());
    pay(c.contractId, 1000, QDate(2025, 6, 5));
    // A deleted payment that a search finds by its receipt number, contract and tenant.
    test::runSql(*fx.db, {QStringLiteral("INSERT INTO payments (id, created_at, updated_at, deleted_at, receipt_no, contract_id, tenant_id, "
                                         "paid_on, amount_minor, method) SELECT 'gone-pay', created_at, updated_at, 1, 'RCP-2025-000009', "
                                         "contract_id, tenant_id, paid_on, amount_minor, method FROM payments WHERE contract_id = '") +
                          b.contractId + "'"});
    // Has to be the day of the fixture clock: the full list takes its lateness from the clock, the
    // windows and counts take this argument, and the two are compared below.
    const QDate today(2025, 6, 10);

    // The unfiltered streams supply the rows that the pure filters are run over. 4 + 4 + 3
    // installments make 11, without the deleted contract's; the deleted payment is likewise absent
    // from the 4 receipts.
    const std::vector<InstallmentRowData> allInstallments = firstValue(*insights.watchWorklist());
    const std::vector<ReceiptRowData> allReceipts = firstValue(*insights.watchReceipts());
    ASSERT_EQ(allInstallments.size(), 11u);
    ASSERT_EQ(allReceipts.size(), 4u);

    // Comes to 72 states: 6 filters by 4 sort columns by 2 directions, then 9 searches with and
    // without a method, then 3 states for each of 2 properties.
    std::vector<PaymentsListState> states;
    for (InstallmentFilter filter : {InstallmentFilter::open, InstallmentFilter::overdue, InstallmentFilter::dueToday,
                                     InstallmentFilter::partial, InstallmentFilter::upcoming, InstallmentFilter::paid})
        for (int sort = 0; sort < 4; ++sort)
            for (bool ascending : {true, false}) {
                // One number picks the column in both sort enums, so worklist and receipts are
                // covered in one pass. The casts rely on 0 to 3 being columns in each enum; a
                // further column is reached only if the loop bound is raised.
                PaymentsListState s;
                s.installmentFilter = filter;
                s.worklistSort = WorklistSortColumn(sort);
                s.ascending = ascending;
                s.receiptsSort = ReceiptsSortColumn(sort);
                s.receiptsAscending = ascending;
                states.push_back(s);
            }
    // The queries cover outer spaces, digits in either script, letter case, a match across the
    // separator between property and unit, a receipt number prefix, blanks only and no match at
    // all.
    for (const QString& query : {QStringLiteral(" cn-20 "), QStringLiteral("٢٠"), QStringLiteral("KHALID"), QStringLiteral("élodie"), QStringLiteral("الورد"),
                                 QStringLiteral("ورد — وحدة ١"), QStringLiteral("rcp-2025-00000"), QStringLiteral("   "), QStringLiteral("nothing")})
        for (const std::optional<QString>& method : {std::optional<QString>(), std::optional<QString>(QStringLiteral("cash"))}) {
            PaymentsListState s;
            s.query = query;
            s.method = method;
            states.push_back(s);
        }
    // The second value is only the first word of property names, so the SQL and the filter must
    // agree on how a partial name is treated.
    for (const QString& property : {QStringLiteral("برج الورد"), QStringLiteral("برج")}) {
        PaymentsListState s;
        s.property = property;
        s.installmentFilter = InstallmentFilter::paid;
        states.push_back(s);
        // push_back copies the state, so one object can be altered step by step. The third state
        // keeps the property and the open filter and adds the search.
        s.installmentFilter = InstallmentFilter::open;
        s.worklistSort = WorklistSortColumn::tenant;
        states.push_back(s);
        s.query = QStringLiteral("٢٠");  // both: the contracts that match the search and hold a unit of the property
        s.worklistSort = WorklistSortColumn::remaining;
        states.push_back(s);
    }

    for (const PaymentsListState& s : states) {
        // One loop body checks all the states, so the message has to spell out the choices for a
        // failure to be traced to its state.
        const std::string what = QStringLiteral("filter %1 sort %2/%3 %4 query '%5' method %6 property %7")
                                     .arg(int(s.installmentFilter))
                                     .arg(int(s.worklistSort))
                                     .arg(int(s.receiptsSort))
                                     .arg(s.ascending)
                                     .arg(s.query, s.method.value_or(QStringLiteral("-")), s.property.value_or(QStringLiteral("-")))
                                     .toStdString();
        const QStringList installments = idsOf(applyWorklistFilter(allInstallments, s));
        // A limit of -1 gives the full result, and a limit of 2 has to give its beginning. mid()
        // returns fewer ids when fewer match, so short results need no special case.
        EXPECT_EQ(idsOf(firstValue(*insights.watchWorklist(s, today, -1))), installments) << what;
        EXPECT_EQ(idsOf(firstValue(*insights.watchWorklist(s, today, 2))), installments.mid(0, 2)) << what;
        // The worklist's total is counted only for a filtered state, the only one whose count line shows it.
        EXPECT_EQ(firstValue(*insights.watchWorklistCounts(s, today)),
                  (PaymentListCounts{.matching = installments.size(),
                                     .all = s.isFiltered() ? std::optional<std::int64_t>(allInstallments.size()) : std::nullopt}))
            << what;
        const QStringList receipts = idsOf(applyReceiptsFilter(allReceipts, s));
        EXPECT_EQ(idsOf(firstValue(*insights.watchReceipts(s, -1))), receipts) << what;
        EXPECT_EQ(idsOf(firstValue(*insights.watchReceipts(s, 1))), receipts.mid(0, 1)) << what;
        // With no search or method set, a limit of 3 cuts just before the last of the 4 receipts;
        // narrower states have fewer rows than the limit.
        EXPECT_EQ(idsOf(firstValue(*insights.watchReceipts(s, 3))), receipts.mid(0, 3)) << what;
        // Unlike the worklist's, this total is expected in every state, filtered or not.
        EXPECT_EQ(firstValue(*insights.watchReceiptsCounts(s)),
                  (PaymentListCounts{.matching = receipts.size(), .all = qsizetype(allReceipts.size())}))
            << what;
    }
    // A search across the label's separator finds the unit (folded in two parts in SQL).
    PaymentsListState across;
    // Only c's property was renamed, and the query writes its unit 1 with an Arabic-Indic digit.
    // c-i1 is missing because a default state lists open installments and that one is paid.
    across.query = QStringLiteral("ورد — وحدة ١");
    EXPECT_EQ(idsOf(firstValue(*insights.watchWorklist(across, today, -1))), QStringList({"c-i2", "c-i3"}));
    // The window's rows carry what the whole list's do.
    PaymentsListState open;
    // The loop above compares ids only. Here whole rows are compared, so a field that the windowed
    // query leaves out or fills differently shows up.
    const std::vector<InstallmentRowData> window = firstValue(*insights.watchWorklist(open, today, 3));
    const std::vector<InstallmentRowData> whole = applyWorklistFilter(allInstallments, open);
    ASSERT_EQ(window.size(), 3u);
    for (std::size_t i = 0; i < window.size(); ++i) EXPECT_EQ(window[i], whole[i]);
    Q_UNUSED(b);
}

// A search that finds many payments has its window by date walk them in date
// order; its rows and their ties stay those the list's own filter gives.
TEST_F(PaymentInsightsTest, ReceiptsSearchFindingManyPaymentsKeepsTheListsOrder) {
    const auto a = test::writePaymentScenario(*fx.db, QStringLiteral("a"), QStringLiteral("C-1"), {{"2025-05-01", 100000}});
    // The bulk insert copies contract, tenant, method and times from the one payment in the table,
    // so this has to be recorded first. Row i = 11, for example, gets 2 May, an amount of 1100, a
    // creation time 4 higher and a void mark.
    ASSERT_TRUE(awaitResult(payments.recordPayment(Money(1000), a.contractId, QStringLiteral("cash"), QDate(2025, 5, 1), {})).isOk());
    // 2500 more of its payments on ten days, some voided, amounts and times repeating: ties at every level.
    test::runSql(*fx.db, {QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
        "INSERT INTO payments (id, created_at, updated_at, receipt_no, contract_id, tenant_id, paid_on, amount_minor, method, voided_at) "
        "SELECT 'bulk-' || i, created_at + i % 7, updated_at, 'RCP-B-' || i, contract_id, tenant_id, '2025-05-' || printf('%02d', 1 + i % 10), "
        "100 * (i % 13), method, CASE WHEN i % 11 = 0 THEN 5 END FROM n, (SELECT * FROM payments LIMIT 1)")});
    const std::vector<ReceiptRowData> all = firstValue(*insights.watchReceipts());
    // The 2500 copies and the payment they were made from; the voided ones are listed too.
    ASSERT_EQ(all.size(), 2501u);
    // The receipt search matches the numbers 1, 10 to 19, 100 to 199 and 1000 to 1999: 1 + 10 +
    // 100 + 1000 = 1111. The first payment's receipt number has another form and does not match.
    for (const QString& query : {QStringLiteral("c-1"), QStringLiteral("rcp-b-1")})  // all of them; 1111 of them
        for (bool ascending : {false, true}) {
            PaymentsListState s;
            s.query = query;
            s.receiptsAscending = ascending;
            const QStringList expected = idsOf(applyReceiptsFilter(all, s));
            // Keeps the test on searches with many matches: should changed data make one find
            // fewer, the test stops here instead of passing on a small result.
            ASSERT_GT(expected.size(), 1000);
            // Each of the ten days holds more than 100 matches for either query, so even the limit
            // of 100 cuts inside a single date and the order among ties decides the result.
            for (int limit : {1, 100})
                EXPECT_EQ(idsOf(firstValue(*insights.watchReceipts(s, limit))), expected.mid(0, limit)) << query.toStdString() << ascending << limit;
        }
}

// By tenant the windows walk the tenants in name order; a contract left
// without a live primary tenant still shows, nameless, first ascending and last descending.
TEST_F(PaymentInsightsTest, TenantWindowsKeepContractsWithoutAPrimaryTenant) {
    // Contracts a and c have two installments each, so that a window can end in the middle of one
    // tenant's rows.
    const auto a = test::writePaymentScenario(*fx.db, QStringLiteral("a"), QStringLiteral("C-1"), {{"2025-06-01", 1000}, {"2025-07-01", 1000}});
    const auto b = test::writePaymentScenario(*fx.db, QStringLiteral("b"), QStringLiteral("C-2"), {{"2025-06-05", 1000}});
    const auto c = test::writePaymentScenario(*fx.db, QStringLiteral("c"), QStringLiteral("C-3"), {{"2025-05-01", 1000}, {"2025-08-01", 1000}});
    test::runSql(*fx.db, {QStringLiteral("UPDATE tenants SET full_name_ar = 'بدر' WHERE id = 'a-ten-1'"),
                          QStringLiteral("UPDATE tenants SET full_name_ar = 'أحمد' WHERE id = 'c-ten-1'"),
                          QStringLiteral("UPDATE contract_tenants SET deleted_at = 1 WHERE contract_id = '") + b.contractId + "'"});
    // In ascending order the nameless b comes first, then أحمد of contract c, then بدر of contract
    // a.
    const std::vector<InstallmentRowData> all = firstValue(*insights.watchWorklist());
    for (bool ascending : {true, false}) {
        PaymentsListState s;
        s.worklistSort = WorklistSortColumn::tenant;
        s.ascending = ascending;
        const QStringList expected = idsOf(applyWorklistFilter(all, s));
        // Nothing has been paid, so the default open filter keeps all 2 + 1 + 2 rows.
        ASSERT_EQ(expected.size(), 5);
        // Ascending, a limit of 1 holds the nameless contract alone, 2 cuts through c and 4
        // through a. Descending, 4 ends just before the nameless row and 5 takes it in. 10 asks
        // for more than there is.
        for (int limit : {1, 2, 4, 5, 10})
            EXPECT_EQ(idsOf(firstValue(*insights.watchWorklist(s, QDate(2025, 6, 10), limit))), expected.mid(0, limit)) << ascending << limit;
    }
    Q_UNUSED(a);
    Q_UNUSED(c);
}

// A property is offered only through a contract that still has rows in the worklist. Deleting the
// contract takes its property out, and so does cancelling all of its installments.
TEST_F(PaymentInsightsTest, PropertyNamesComeFromTheListedContractsUnits) {
    const auto a = test::writePaymentScenario(*fx.db, QStringLiteral("a"), QStringLiteral("C-1"), {{"2025-06-01", 1000}});
    const auto gone = test::writePaymentScenario(*fx.db, QStringLiteral("g"), QStringLiteral("C-2"), {{"2025-06-01", 1000}});
    const auto cancelled = test::writePaymentScenario(*fx.db, QStringLiteral("x"), QStringLiteral("C-3"), {{"2025-06-01", 1000}});
    const auto both = test::writePaymentScenario(*fx.db, QStringLiteral("b"), QStringLiteral("C-4"), {{"2025-06-01", 1000}});
    test::runSql(*fx.db, {QStringLiteral("UPDATE properties SET name = 'برج الورد' WHERE id = '") + gone.premises.propertyId + "'",
                          QStringLiteral("UPDATE contracts SET deleted_at = 1 WHERE id = '") + gone.contractId + "'",
                          // Listed: none of its installments is live.
                          QStringLiteral("UPDATE properties SET name = 'برج الفل' WHERE id = '") + cancelled.premises.propertyId + "'",
                          QStringLiteral("UPDATE installments SET cancelled_at = 1 WHERE contract_id = '") + cancelled.contractId + "'",
                          QStringLiteral("UPDATE properties SET name = 'عمارة + ملحق' WHERE id = '") + both.premises.propertyId + "'"});
    // propertyNamesIn takes a name apart at the plus sign, so عمارة + ملحق becomes two choices.
    // The properties renamed for the deleted and the cancelled contract must not appear.
    const QStringList names = firstValue(*insights.watchWorklistPropertyNames());
    EXPECT_EQ(propertyNamesIn(names), QStringList({QStringLiteral("برج النخيل"), QStringLiteral("عمارة"), QStringLiteral("ملحق")}));
    Q_UNUSED(a);
}

}  // namespace
}  // namespace dv
