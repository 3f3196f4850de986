/*
 * Checks how ticket rows are filtered and sorted, and how the controller keeps the choices behind
 * that, with rows built in memory and no database or widget. applyFilterSort takes the rows and a
 * state and gives back the rows to show. The state is changed by copying it with the named
 * changes, and the controller wraps such changes in setters that signal when something changed.
 * Row ids stand for whole rows in the expectations, so each case reads as an order.
 */
#include "features/maintenance/application/maintenance_list_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// An open, medium-priority ticket with no cost, schedule, unit or contractor. Tests then change
// just the fields they are about.
TicketRowData row(const char* id, std::int64_t openedAt) {
    TicketRowData r;
    r.id = QString::fromLatin1(id);
    r.title = QStringLiteral("طلب ") + r.id;
    r.propertyName = QStringLiteral("عمارة");
    r.priority = QStringLiteral("medium");
    r.status = QStringLiteral("open");
    r.openedAt = openedAt;
    return r;
}

QStringList ids(const std::vector<TicketRowData>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.id;
    return out;
}

// Starts from the initial state, so no filter is set and the order alone is under test.
MaintenanceListState sortedBy(TicketSortColumn column, bool ascending) {
    return MaintenanceListState{}.copyWith({.sortColumn = column, .ascending = ascending});
}

}  // namespace

TEST(MaintenanceListStateTest, PriorityOrdersUrgentToLowThenUnknownNewestFirstAmongEquals) {
    std::vector<TicketRowData> rows;
    // Opening times rise by 10 in this order, so high-new (50) is newer than high-old (30).
    // "someday" is no known priority and must rank after low.
    const std::vector<std::pair<const char*, const char*>> priorities = {
        {"low", "low"}, {"odd", "someday"}, {"high-old", "high"}, {"urgent", "urgent"}, {"high-new", "high"}, {"medium", "medium"}};
    std::int64_t opened = 0;
    for (const auto& [id, priority] : priorities) {
        rows.push_back(row(id, opened += 10));
        rows.back().priority = QString::fromLatin1(priority);
    }
    EXPECT_EQ(ids(applyFilterSort(rows, sortedBy(TicketSortColumn::priority, true))),
              (QStringList{"urgent", "high-new", "high-old", "medium", "low", "odd"}));
    // Descending reverses the ranks but keeps the newest first among equals.
    EXPECT_EQ(ids(applyFilterSort(rows, sortedBy(TicketSortColumn::priority, false))),
              (QStringList{"odd", "low", "medium", "high-new", "high-old", "urgent"}));
}

TEST(MaintenanceListStateTest, SortKeysForStatusCostScheduledAndProperty) {
    auto a = row("a", 1), b = row("b", 2), c = row("c", 3);
    // Ascending status runs open, in_progress, done. Sorting by the words themselves would give
    // exactly the reverse.
    a.status = QStringLiteral("done"), b.status = QStringLiteral("open"), c.status = QStringLiteral("in_progress");
    // b is left without a cost and sorts below c's 20, as if it were the smallest.
    a.costMinor = 500, c.costMinor = 20;
    // c has no date. It comes after the dated rows when ascending and before them when descending.
    a.scheduledOn = QStringLiteral("2026-04-01"), b.scheduledOn = QStringLiteral("2026-03-20");
    // Compared by code unit, "A" is 65, "B" 66 and "a" 97, giving c, a, b. An order that ignored
    // case would put a last.
    a.propertyName = QStringLiteral("B"), b.propertyName = QStringLiteral("a"), c.propertyName = QStringLiteral("A");
    const std::vector<TicketRowData> rows = {a, b, c};
    struct Case {
        TicketSortColumn column;
        bool ascending;
        QStringList expected;
    };
    for (const Case& k : std::vector<Case>{{TicketSortColumn::status, true, {"b", "c", "a"}},
                                           {TicketSortColumn::cost, true, {"b", "c", "a"}},  // no cost first
                                           {TicketSortColumn::cost, false, {"a", "c", "b"}},
                                           {TicketSortColumn::scheduled, true, {"b", "a", "c"}},  // undated last
                                           {TicketSortColumn::scheduled, false, {"c", "a", "b"}},
                                           {TicketSortColumn::property, true, {"c", "a", "b"}},  // code units: "A" < "B" < "a"
                                           {TicketSortColumn::opened, false, {"c", "b", "a"}}}) {
        EXPECT_EQ(ids(applyFilterSort(rows, sortedBy(k.column, k.ascending))), k.expected)
            << static_cast<int>(k.column) << (k.ascending ? " asc" : " desc");
    }
}

TEST(MaintenanceListStateTest, ToggleSortStartsEachColumnInItsOwnDirection) {
    struct Case {
        TicketSortColumn column;
        bool startsAscending;
    };
    for (const Case& c : std::vector<Case>{{TicketSortColumn::cost, false},
                                           {TicketSortColumn::scheduled, true},
                                           {TicketSortColumn::priority, true},
                                           {TicketSortColumn::status, true},
                                           {TicketSortColumn::property, true}}) {
        // A new controller for each column, so the first toggle is a switch to that column and not
        // a flip of an earlier choice. The second toggle flips the direction and the third
        // restores it.
        MaintenanceListController controller;
        controller.toggleSort(c.column);
        EXPECT_EQ(controller.state().sortColumn, c.column);
        EXPECT_EQ(controller.state().ascending, c.startsAscending) << static_cast<int>(c.column);
        controller.toggleSort(c.column);
        EXPECT_EQ(controller.state().ascending, !c.startsAscending);
        controller.toggleSort(c.column);
        EXPECT_EQ(controller.state().ascending, c.startsAscending);
    }
    // Opened is the initial column, descending: a toggle flips it.
    MaintenanceListController controller;
    controller.toggleSort(TicketSortColumn::opened);
    EXPECT_TRUE(controller.state().ascending);
}

TEST(MaintenanceListStateTest, FiltersMatchStatusPriorityPropertyAndTheFoldedQuery) {
    auto a = row("a", 1), b = row("b", 2), c = row("c", 3);
    a.title = QStringLiteral("Leak in flat 12");
    // The same number as in a's title, but in Arabic-Indic digits. The query is trimmed and its
    // digits turned into ASCII while row text is matched as it stands, so both spellings of 12
    // find a and neither finds b.
    b.description = QStringLiteral("باب الشقة ١٢");
    b.status = QStringLiteral("in_progress");
    c.contractorName = QStringLiteral("Fahd PLUMBING");
    c.priority = QStringLiteral("urgent");
    c.propertyName = QStringLiteral("برج");
    const std::vector<TicketRowData> rows = {a, b, c};
    struct Case {
        const char* name;
        MaintenanceListState::Changes changes;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"Arabic-Indic digits in the query match ASCII in a title", {.query = QStringLiteral(" ١٢ ")}, {"a"}},
        {"row digits are not folded", {.query = QStringLiteral("12")}, {"a"}},
        {"contractor name, case-insensitive", {.query = QStringLiteral("plumb")}, {"c"}},
        {"a query of blanks keeps every row", {.query = QStringLiteral("   ")}, {"c", "b", "a"}},
        {"status", {.status = TicketStatusFilter::inProgress}, {"b"}},
        {"priority", {.priority = QStringLiteral("urgent")}, {"c"}},
        {"property by name", {.property = QStringLiteral("عمارة")}, {"b", "a"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const MaintenanceListState state = MaintenanceListState{}.copyWith(k.changes);
        // Holds for the blank query too: it keeps every row, yet the state still counts as
        // filtered.
        EXPECT_TRUE(state.isFiltered());
        // Matches come newest first, the initial sort, so three hits read c, b, a.
        EXPECT_EQ(ids(applyFilterSort(rows, state)), k.expected);
    }
    // The initial state must not count as filtered, or the check inside the loop would prove
    // nothing.
    EXPECT_FALSE(MaintenanceListState{}.isFiltered());
}

TEST(MaintenanceListStateTest, ClearFiltersKeepsViewAndSortAndCopyWithCanClearAFilter) {
    MaintenanceListController controller;
    // Counts the change signals, to show both that each change is announced and that an idle call
    // isn't.
    QSignalSpy spy(&controller, &MaintenanceListController::changed);
    controller.setView(MaintenanceView::list);
    controller.toggleSort(TicketSortColumn::cost);
    // Cost starts descending, so a second toggle is needed to reach ascending, a direction that
    // clearing the filters could not restore by chance.
    controller.toggleSort(TicketSortColumn::cost);  // cost ascending
    controller.setQuery(QStringLiteral("باب"));
    controller.setStatus(TicketStatusFilter::done);
    controller.setPriority(QStringLiteral("low"));
    controller.setProperty(QStringLiteral("برج"));
    // One for the view, two for the toggles and four for the filters.
    EXPECT_EQ(spy.count(), 7);

    // An explicit nullopt removes the priority filter, while the property, not named in this
    // change, stays. Copying must therefore tell "set to none" from "not mentioned".
    controller.setPriority(std::nullopt);
    EXPECT_EQ(controller.state().priority, std::nullopt);
    EXPECT_EQ(controller.state().property, QStringLiteral("برج"));

    controller.clearFilters();
    EXPECT_FALSE(controller.state().isFiltered());
    EXPECT_EQ(controller.state().view, MaintenanceView::list);
    EXPECT_EQ(controller.state().sortColumn, TicketSortColumn::cost);
    EXPECT_TRUE(controller.state().ascending);
    // With no filter left, a second clear must not signal, or listeners would refresh for nothing.
    const int changes = spy.count();
    controller.clearFilters();  // nothing left to clear
    EXPECT_EQ(spy.count(), changes);
}

TEST(MaintenanceListStateTest, OverdueScheduleIsBeforeTodayAndOnlyWhileActive) {
    auto r = row("a", 1);
    // A ticket without a date is never overdue. Next, a date equal to today isn't overdue either,
    // and the day before is.
    EXPECT_FALSE(r.isOverdueScheduled(QStringLiteral("2026-03-15")));
    r.scheduledOn = QStringLiteral("2026-03-15");
    EXPECT_FALSE(r.isOverdueScheduled(QStringLiteral("2026-03-15")));
    r.scheduledOn = QStringLiteral("2026-03-14");
    EXPECT_TRUE(r.isOverdueScheduled(QStringLiteral("2026-03-15")));
    // The date is still in the past; being done is what ends the overdue state.
    r.status = QStringLiteral("done");
    EXPECT_FALSE(r.isOverdueScheduled(QStringLiteral("2026-03-15")));
}
