/*
 * Checks the in-memory side of the payments lists, with rows built by hand and no database. Calls
 * on the controller change a list state, which the tests pass to the pure filter functions to
 * compare the ids that come back, in order. Worklist and receipts share one state but have their
 * own sort and direction, so some tests also check that a change for one view leaves the other
 * alone.
 */
#include "features/payments/application/payments_list_controller.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

// Lateness is passed in and not worked out from the due date, so a caller has to keep the two in
// step. The contract id is derived from the row id, which gives rows with different ids different
// contracts.
InstallmentRowData installment(const QString& id, const QString& due, std::int64_t total, std::int64_t paid, std::int64_t daysLate,
                               const QString& tenant = QStringLiteral("سالم"), const QString& contractNo = QStringLiteral("CN-1"),
                               std::optional<QString> units = QStringLiteral("برج النخيل — وحدة 1")) {
    InstallmentRowData r;
    r.id = id;
    r.contractId = QStringLiteral("c-") + id;
    r.contractNo = contractNo;
    r.tenantName = tenant;
    r.unitNames = units;
    r.dueDate = due;
    r.totalMinor = total;
    r.paidAmountMinor = paid;
    r.daysLate = daysLate;
    return r;
}

ReceiptRowData receipt(const QString& id, const QString& no, const QString& paidOn, std::int64_t amount,
                       const QString& method = QStringLiteral("cash")) {
    ReceiptRowData r;
    r.id = id;
    r.receiptNo = no;
    r.paidOn = paidOn;
    r.amountMinor = amount;
    r.method = method;
    r.tenantName = QStringLiteral("سالم");
    r.contractNo = QStringLiteral("CN-") + id;
    return r;
}

// Takes either row type and keeps the order, so a comparison also checks the sort.
QStringList ids(const auto& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.id;
    return out;
}

// Listed out of due-date order, so that a filter which did not sort would show. Lateness is
// counted from 10 June 2025: 1 July gives -21. Still owed are 50000 on a, 100000 on b, 30000 on c,
// 0 on d and 200000 on e.
const std::vector<InstallmentRowData> kWorklist = {
    installment("a", "2025-06-03", 100000, 50000, 7),                            // partial, late
    installment("b", "2025-06-10", 100000, 0, 0),                                // due today
    installment("c", "2025-07-01", 30000, 0, -21, QStringLiteral("خالد"), QStringLiteral("CN-٢٠")),  // upcoming
    installment("d", "2025-05-01", 100000, 100000, 40),                          // paid
    installment("e", "2025-06-01", 200000, 0, 9, QStringLiteral("منى"), QStringLiteral("CN-20"),
                QStringLiteral("برج الورد — وحدة 4")),                            // overdue
};

// The default filter is open, so the paid row d appears in none of these lists.
TEST(PaymentsListState, WorklistToggleSortsAscendingThenDescendingThenBackToDueDate) {
    PaymentsListController c;
    c.toggleWorklistSort(WorklistSortColumn::remaining);
    EXPECT_EQ(ids(applyWorklistFilter(kWorklist, c.state())), QStringList({"c", "a", "b", "e"}));
    c.toggleWorklistSort(WorklistSortColumn::remaining);
    EXPECT_EQ(ids(applyWorklistFilter(kWorklist, c.state())), QStringList({"e", "b", "a", "c"}));
    // Choosing another column starts it ascending, even though the last direction was descending.
    c.toggleWorklistSort(WorklistSortColumn::dueDate);
    EXPECT_TRUE(c.state().ascending);
    EXPECT_EQ(ids(applyWorklistFilter(kWorklist, c.state())), QStringList({"e", "a", "b", "c"}));
}

TEST(PaymentsListState, ReceiptsToggleFromTheInitialStateSortsAscending) {
    const std::vector<ReceiptRowData> rows = {receipt("1", "R-1", "2025-06-01", 500), receipt("2", "R-2", "2025-06-05", 100),
                                              receipt("3", "R-3", "2025-05-20", 900)};
    EXPECT_EQ(ids(applyReceiptsFilter(rows, PaymentsListState{})), QStringList({"2", "1", "3"})) << "latest first";
    // The two columns get a controller each, because what a toggle does depends on the state it
    // finds.
    PaymentsListController byAmount;
    byAmount.toggleReceiptsSort(ReceiptsSortColumn::amount);
    EXPECT_EQ(ids(applyReceiptsFilter(rows, byAmount.state())), QStringList({"2", "1", "3"}));
    PaymentsListController byDate;
    // The initial state already sorts by this column, descending, so the first toggle turns it
    // round to oldest first.
    byDate.toggleReceiptsSort(ReceiptsSortColumn::paidOn);
    EXPECT_TRUE(byDate.state().receiptsAscending);
    EXPECT_EQ(ids(applyReceiptsFilter(rows, byDate.state())), QStringList({"3", "1", "2"}));
    EXPECT_TRUE(byDate.state().ascending) << "the worklist keeps its own direction";
}

// Overdue and partial overlap: a is late with half paid, so both filters keep it. The paid row d
// stays out of overdue in spite of its 40 days.
TEST(PaymentsListState, StateFiltersKeepTheirInstallments) {
    struct Case {
        InstallmentFilter filter;
        QStringList kept;
    } cases[] = {
        {InstallmentFilter::open, {"e", "a", "b", "c"}}, {InstallmentFilter::overdue, {"e", "a"}},
        {InstallmentFilter::dueToday, {"b"}},            {InstallmentFilter::partial, {"a"}},
        {InstallmentFilter::upcoming, {"c"}},            {InstallmentFilter::paid, {"d"}},
    };
    for (const Case& c : cases) {
        PaymentsListState s;
        s.installmentFilter = c.filter;
        EXPECT_EQ(ids(applyWorklistFilter(kWorklist, s)), c.kept) << int(c.filter);
    }
}

TEST(PaymentsListState, SearchPropertyAndMethodNarrowOnlyTheirView) {
    PaymentsListController c;
    c.setQuery(QStringLiteral("   "));
    EXPECT_TRUE(c.state().isFiltered()) << "spaces count as filtered";
    EXPECT_EQ(applyWorklistFilter(kWorklist, c.state()).size(), 4u) << "but keep every row";
    c.setQuery(QStringLiteral(" cn-٢٠ "));
    EXPECT_EQ(ids(applyWorklistFilter(kWorklist, c.state())), QStringList({"e", "c"})) << "Arabic-Indic digits find ASCII ones";
    // Emptied before the property is set, so that the next result rests on the property alone.
    c.setQuery({});
    c.setProperty(QStringLiteral("برج الورد"));
    EXPECT_EQ(ids(applyWorklistFilter(kWorklist, c.state())), QStringList({"e"}));
    const std::vector<ReceiptRowData> receipts = {receipt("1", "R-1", "2025-06-01", 500),
                                                  receipt("2", "R-2", "2025-06-05", 100, QStringLiteral("bank_transfer"))};
    EXPECT_EQ(applyReceiptsFilter(receipts, c.state()).size(), 2u) << "a property does not narrow the receipts";
    // The property is still set, so both checks below run with a filter of each view present at
    // once.
    c.setMethod(QStringLiteral("bank_transfer"));
    EXPECT_EQ(ids(applyReceiptsFilter(receipts, c.state())), QStringList({"2"}));
    EXPECT_EQ(ids(applyWorklistFilter(kWorklist, c.state())), QStringList({"e"})) << "a method does not narrow the worklist";
}

// The filters, the view and both sorts are first moved away from their defaults, so the comparison
// with a fresh state shows which of them clearing resets.
TEST(PaymentsListState, ClearFiltersKeepsTheViewAndTheSorts) {
    PaymentsListController c;
    c.setView(PaymentsView::receipts);
    c.toggleWorklistSort(WorklistSortColumn::tenant);
    c.toggleReceiptsSort(ReceiptsSortColumn::amount);
    c.setQuery(QStringLiteral("x"));
    c.setProperty(QStringLiteral("p"));
    c.setMethod(QStringLiteral("cash"));
    c.setInstallmentFilter(InstallmentFilter::paid);
    const PaymentsListState cleared = c.clearFilters();
    EXPECT_FALSE(cleared.isFiltered());
    PaymentsListState expected;
    expected.view = PaymentsView::receipts;
    expected.worklistSort = WorklistSortColumn::tenant;
    expected.receiptsSort = ReceiptsSortColumn::amount;
    // Receipts start out descending and the toggle made them ascending, so this has to be set. The
    // worklist's direction needs no line, since its first toggle leaves the default.
    expected.receiptsAscending = true;
    EXPECT_EQ(cleared, expected);
}

TEST(PaymentsListState, FiltersLeaveTheirInputUnchanged) {
    const auto copy = kWorklist;
    PaymentsListState s;
    // Descending order makes the sort move rows, so a change to the input would show in the
    // comparison.
    s.ascending = false;
    applyWorklistFilter(copy, s);
    EXPECT_EQ(copy, kWorklist);
}

}  // namespace
}  // namespace dv
