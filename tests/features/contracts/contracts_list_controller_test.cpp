// The contracts list's state and its filter and sort, and the dialogs' date defaults.
#include "features/contracts/application/contract_term_defaults.h"
#include "features/contracts/application/contracts_list_controller.h"
#include "features/contracts/domain/calendar_edge.h"
#include "features/contracts/domain/schedule_generator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Describes one contract row by the fields the filters and sorts look at; everything left out
// takes an unremarkable default: active, 200 days left, no tenant, no units, nothing overdue.
// Designated initializers must follow declaration order, so moving a field here breaks the callers
// that name it.
struct RowSpec {
    const char* id;
    QString no;
    QString status = QStringLiteral("active");
    std::optional<std::int64_t> daysLeft = 200;
    std::optional<QString> tenant = std::nullopt;
    std::optional<QString> units = std::nullopt;
    QString end = QStringLiteral("2026-06-30");
    std::int64_t rent = 100000;
    std::int64_t overdue = 0;
};

ContractRowData row(const RowSpec& s) {
    ContractRowData r;
    r.contract.id = QString::fromLatin1(s.id);
    r.contract.contractNo = s.no;
    r.contract.status = s.status;
    r.contract.endDate = s.end;
    r.contract.rentAmountMinor = s.rent;
    // A countdown is kept for active contracts only. Without this the default of 200 would also
    // land on the draft, expired, renewed and terminated rows, which name no count of their own.
    r.daysLeft = s.status == QStringLiteral("active") ? s.daysLeft : std::nullopt;
    r.tenantName = s.tenant;
    r.unitNames = s.units;
    r.overdueMinor = s.overdue;
    return r;
}

std::vector<QString> ids(const std::vector<ContractRowData>& rows) {
    std::vector<QString> out;
    for (const ContractRowData& r : rows) out.push_back(r.contract.id);
    return out;
}

// Lets an expected order be written as plain literals and yields the same vector type as the
// overload above, so EXPECT_EQ compares both content and order.
std::vector<QString> ids(std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* id : list) out.push_back(QString::fromLatin1(id));
    return out;
}

// The rows stand out of end-date order on purpose, so a sort that did nothing would fail. One test
// takes the expired row by its index 5, so insert new rows after it or adjust that index. Several
// rows share the default rent of 100000 and an overdue amount of 0, which makes them ties in those
// columns.
const std::vector<ContractRowData> kRows = {
    row({.id = "terminated", .no = QStringLiteral("C-2025-0004"), .status = QStringLiteral("terminated"), .end = QStringLiteral("2025-09-30"),
         .rent = 400000}),
    row({.id = "two-units", .no = QStringLiteral("C-2025-0001"), .daysLeft = 120, .tenant = QStringLiteral("سالم"),
         .units = QStringLiteral("Tower A — 101 + Tower A — 102"), .end = QStringLiteral("2026-08-31"), .rent = 300000, .overdue = 5000}),
    row({.id = "ends-today", .no = QStringLiteral("C-2025-0002"), .daysLeft = 0, .tenant = QStringLiteral("Noura"),
         .units = QStringLiteral("Villas — V1"), .end = QStringLiteral("2026-01-10"), .rent = 200000}),
    row({.id = "renewed", .no = QStringLiteral("C-2024-0007"), .status = QStringLiteral("renewed"), .end = QStringLiteral("2024-12-31")}),
    row({.id = "in-90", .no = QStringLiteral("C-2025-0003"), .daysLeft = 90, .end = QStringLiteral("2026-04-10"), .rent = 150000}),
    row({.id = "expired", .no = QStringLiteral("C-2024-0009"), .status = QStringLiteral("expired"), .end = QStringLiteral("2025-12-31")}),
    row({.id = "in-91", .no = QStringLiteral("C-2025-0005"), .daysLeft = 91, .units = QStringLiteral("Towering — 1"),
         .end = QStringLiteral("2026-04-11")}),
    row({.id = "draft", .no = QStringLiteral("C-2025-0006"), .status = QStringLiteral("draft"), .end = QStringLiteral("2026-12-31")}),
};

TEST(ContractsListState, StartsSortedByEndAscendingAndUnfiltered) {
    const ContractsListState s;
    EXPECT_FALSE(s.isFiltered());
    // With no filter set all eight rows come back, from 2024-12-31 for the renewed contract up to
    // 2026-12-31 for the draft. Status plays no part in this order.
    EXPECT_EQ(ids(applyFilterSort(kRows, s)),
              ids({"renewed", "terminated", "expired", "ends-today", "in-90", "in-91", "two-units", "draft"}));
}

TEST(ContractsListFilterSort, StatusSortRanksActiveThenExpiringDraftExpiredRenewedTerminated) {
    const auto sorted = ids(applyFilterSort(kRows, {.sortColumn = ContractSortColumn::Status}));
    // Ties have no defined order: compare the ranks, not the ids within a rank.
    std::vector<int> ranks;
    // Looks each sorted id up in the source rows to get its rank, since the sorted result has been
    // reduced to ids.
    for (const QString& id : sorted)
        for (const ContractRowData& r : kRows)
            if (r.contract.id == id) ranks.push_back(contractStatusRank(r));
    // Rank 0 holds the contracts with 120 and 91 days left, rank 1 those with 0 and 90. Draft,
    // expired, renewed and terminated follow with one row each.
    EXPECT_EQ(ranks, (std::vector<int>{0, 0, 1, 1, 2, 3, 4, 5}));
    EXPECT_EQ(sorted.front() == QStringLiteral("two-units") || sorted.front() == QStringLiteral("in-91"), true);
    EXPECT_EQ(sorted.back(), QStringLiteral("terminated"));
}

TEST(ContractsListFilterSort, ExpiringSoonHoldsZeroAndNinetyDaysButNotNinetyOneOrEndedContracts) {
    // Both ends of the window count: 0 days left is still expiring and 90 is the last day in,
    // while 91 falls out.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.status = ContractStatusFilter::ExpiringSoon})), ids({"ends-today", "in-90"}));
    // A copy is changed because the shared rows are const. The count has to be set by hand here,
    // as the row builder drops it for any status but active.
    ContractRowData expired = kRows[5];
    expired.daysLeft = 10;  // a stale count on an ended contract is not a countdown
    EXPECT_FALSE(isExpiringSoon(expired));
}

TEST(ContractsListFilterSort, StatusFilters) {
    // Contracts about to expire are still active, so this filter returns ranks 0 and 1 together.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.status = ContractStatusFilter::Active})), ids({"ends-today", "in-90", "in-91", "two-units"}));
    // The draft shows up in neither list: it is not active yet and has not ended either.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.status = ContractStatusFilter::Ended})), ids({"renewed", "terminated", "expired"}));
}

TEST(ContractsListFilterSort, QueryFoldsArabicIndicDigitsAndMatchesNumberTenantAndUnits) {
    // The blanks around the query are dropped and the digits fold to 0001, which only C-2025-0001
    // contains.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.query = QStringLiteral(" ٠٠٠١ ")})), ids({"two-units"}));
    // A shorter run of digits matches inside the number as well. The unit label with 101 in it
    // does not hold 001, so the number alone decides.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.query = QStringLiteral("٠٠١")})), ids({"two-units"}));
    // Tenant and unit names match without regard to case, unlike the property filter in the next
    // test.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.query = QStringLiteral("noura")})), ids({"ends-today"}));
    EXPECT_EQ(ids(applyFilterSort(kRows, {.query = QStringLiteral("villas")})), ids({"ends-today"}));
}

TEST(ContractsListFilterSort, PropertyFilterKeepsLabelsHoldingTheNameAndDropsRowsWithoutUnits) {
    // The match is on part of the label, so Tower also keeps the row whose property is Towering.
    // The longer name Tower A narrows it to one row.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.property = QStringLiteral("Tower")})), ids({"in-91", "two-units"}));
    EXPECT_EQ(ids(applyFilterSort(kRows, {.property = QStringLiteral("Tower A")})), ids({"two-units"}));
    EXPECT_TRUE(applyFilterSort(kRows, {.property = QStringLiteral("tower")}).empty()) << "no case folding";
}

TEST(ContractsListFilterSort, PropertyOptionsComeFromEveryRowOnceSorted) {
    // The option is the part of a unit label before the dash. The row with two units names Tower A
    // twice, yet it is listed once; rows without units add nothing.
    EXPECT_EQ(contractPropertyOptions(kRows), (QStringList{QStringLiteral("Tower A"), QStringLiteral("Towering"), QStringLiteral("Villas")}));
}

TEST(ContractsListFilterSort, NumericColumnsSortBothWays) {
    // Limiting the rows to active ones leaves four different rents, 100000, 150000, 200000 and
    // 300000, so the order is fully defined. Over all rows the default rent would tie.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.status = ContractStatusFilter::Active, .sortColumn = ContractSortColumn::Rent})),
              ids({"in-91", "in-90", "ends-today", "two-units"}));
    EXPECT_EQ(ids(applyFilterSort(kRows, {.status = ContractStatusFilter::Active, .sortColumn = ContractSortColumn::Rent, .ascending = false})),
              ids({"two-units", "ends-today", "in-90", "in-91"}));
    // Only one row has anything overdue. The other seven tie at 0, so nothing beyond the first
    // place can be checked.
    EXPECT_EQ(ids(applyFilterSort(kRows, {.sortColumn = ContractSortColumn::Overdue, .ascending = false})).front(), QStringLiteral("two-units"));
}

TEST(ContractsListController, ToggleSortFlipsTheCurrentColumnAndClearFiltersKeepsTheSort) {
    ContractsListController c;
    QSignalSpy spy(&c, &ContractsListController::stateChanged);
    // A fresh controller already sorts by end date ascending, so naming that same column turns it
    // to descending.
    EXPECT_FALSE(c.toggleSort(ContractSortColumn::End).ascending);
    // Changing to another column starts it ascending again, even though the previous column was
    // left descending.
    EXPECT_EQ(c.toggleSort(ContractSortColumn::Rent).sortColumn, ContractSortColumn::Rent);
    EXPECT_TRUE(c.state().ascending);
    // The second toggle of the rent column makes it descending, a non-default sort that clearing
    // the filters must then leave alone.
    c.toggleSort(ContractSortColumn::Rent);
    c.setQuery(QStringLiteral("x"));
    c.setStatus(ContractStatusFilter::Ended);
    c.setProperty(QStringLiteral("Tower"));
    EXPECT_TRUE(c.state().isFiltered());
    const ContractsListState cleared = c.clearFilters();
    // Comparing the whole state proves that query, status and property are all back at their
    // defaults while column and direction survive.
    EXPECT_EQ(cleared, (ContractsListState{.sortColumn = ContractSortColumn::Rent, .ascending = false}));
    // One signal for each call that changed the state: three toggles, three setters and one clear.
    EXPECT_EQ(spy.count(), 7);
}

TEST(ContractTermDefaults, EndIsAYearOnLessADayWithAnImpossibleDayCarriedFirst) {
    const struct {
        QDate start, end;
    } cases[] = {{{2025, 3, 15}, {2026, 3, 14}}, {{2024, 2, 29}, {2025, 2, 28}}, {{2025, 3, 1}, {2026, 2, 28}},
                 {{2027, 3, 1}, {2028, 2, 29}},  {{2025, 1, 1}, {2025, 12, 31}}};
    // For 29 February 2024 a year on is 29 February 2025, which does not exist and carries to 1
    // March; less a day that gives 28 February. Clamping to the 28th first would end the term a
    // day early, on the 27th.
    for (const auto& c : cases) EXPECT_EQ(defaultContractEnd(c.start), c.end) << c.start.toString(Qt::ISODate).toStdString();
}

// A Hijri contract's year is twelve Umm al-Qura months: from 6 Rajab 1448 to
// 5 Rajab 1449, which a monthly schedule covers in exactly twelve periods.
TEST(ContractTermDefaults, HijriEndIsTwelveUmmAlQuraMonthsLessADay) {
    const struct {
        QDate start, end;
    } cases[] = {{{2026, 12, 15}, {2027, 12, 3}},   // 6/7/1448 → 5/7/1449
                 {{2024, 7, 7}, {2025, 6, 25}},     // 1/1/1446 → 29/12/1446
                 {{2024, 9, 3}, {2025, 8, 22}}};    // 30/2/1446 → 28/2/1447 (Safar 1447 has 29 days)
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        // The third case ends on 28 Safar, so a missing 30th falls back to the 29th before the day
        // is taken off. The Gregorian default instead carries an impossible day forward.
        EXPECT_EQ(defaultContractEnd(c.start, QStringLiteral("hijri")), c.end);
        // Feeds the default end back into the schedule generator to tie the two together: twelve
        // periods, the last at the full 402500, mean the term neither spills into another month
        // nor leaves a short one.
        const auto drafts = generateSchedule("hijri", toYearMonthDay(c.end), "monthly", 402500, toYearMonthDay(c.start), 0);
        EXPECT_EQ(drafts.size(), 12u);
        EXPECT_EQ(drafts.back().base, 402500);
    }
    // Beyond the table's span the Gregorian year stands in.
    EXPECT_EQ(defaultContractEnd({2080, 3, 15}, QStringLiteral("hijri")), QDate(2081, 3, 14));
}

// Whole months of the contract's calendar, never a count of days, so a leap
// year in either term moves nothing; days beyond the months are kept.
TEST(ContractTermDefaults, RenewalStartsTheDayAfterAndKeepsTheTermInWholeMonths) {
    const struct {
        const char* calendar;
        QDate start, end, nextStart, nextEnd;
    } cases[] = {
        {"gregorian", {2025, 1, 1}, {2025, 12, 31}, {2026, 1, 1}, {2026, 12, 31}},
        {"gregorian", {2024, 1, 1}, {2024, 12, 31}, {2025, 1, 1}, {2025, 12, 31}},
        {"gregorian", {2026, 12, 15}, {2027, 12, 14}, {2027, 12, 15}, {2028, 12, 14}},
        {"gregorian", {2024, 3, 1}, {2024, 8, 31}, {2024, 9, 1}, {2025, 2, 28}},
        {"gregorian", {2024, 1, 1}, {2025, 1, 10}, {2025, 1, 11}, {2026, 1, 20}},
        {"hijri", {2026, 12, 15}, {2027, 12, 3}, {2027, 12, 4}, {2028, 11, 22}},  // 6/7/1449 → 5/7/1450
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString());
        // From 1 January 2024 to 10 January 2025 is twelve months and ten days, so the renewal
        // starting 11 January 2025 runs twelve months and ten days to 20 January 2026. From 1
        // March to 31 August is six months, which from 1 September ends on 28 February.
        const RenewalTerm t = proposedRenewal(c.start, c.end, QString::fromLatin1(c.calendar));
        EXPECT_EQ(t.start, c.nextStart);
        EXPECT_EQ(t.end, c.nextEnd);
    }
}

}  // namespace
