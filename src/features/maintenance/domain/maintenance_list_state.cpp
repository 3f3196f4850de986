/*
 * Filters and orders ticket rows, and derives new list states without changing the old one.
 * applyFilterSort copies the rows that ticketPassesFilters accepts, then sorts them with
 * ticketSortsBefore, which compares the chosen column through compareKey and settles ties by
 * opening time. Priority and status codes are turned into ranks first, so they sort by urgency and
 * progress and not by the alphabet.
 */
#include "features/maintenance/domain/maintenance_list_state.h"

#include "core/formatting/digits.h"
#include "features/maintenance/domain/ticket_codes.h"

#include <algorithm>

namespace dv {
namespace {

const QString& statusCode(TicketStatusFilter f) {
    switch (f) {
        case TicketStatusFilter::open: return ticket::kOpen;
        case TicketStatusFilter::inProgress: return ticket::kInProgress;
        case TicketStatusFilter::done: return ticket::kDone;
        case TicketStatusFilter::cancelled: return ticket::kCancelled;
        case TicketStatusFilter::all: break;
    }
    // Static because a reference is returned. This is reached for the filter value all, which
    // ticketPassesFilters handles before asking for a code.
    static const QString none;
    return none;
}

// Lower ranks come first when ascending, so urgent leads; a code not listed gets 9 and follows the
// known ones.
int priorityRank(const QString& p) {
    if (p == ticket::kUrgent) return 0;
    if (p == ticket::kHigh) return 1;
    if (p == ticket::kMedium) return 2;
    if (p == ticket::kLow) return 3;
    return 9;
}

int statusRank(const QString& s) {
    if (s == ticket::kOpen) return 0;
    if (s == ticket::kInProgress) return 1;
    if (s == ticket::kDone) return 2;
    if (s == ticket::kCancelled) return 3;
    return 9;
}

template <typename T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareKey(const TicketRowData& a, const TicketRowData& b, TicketSortColumn column) {
    switch (column) {
        case TicketSortColumn::opened: return threeWay(a.openedAt, b.openedAt);
        case TicketSortColumn::priority: return threeWay(priorityRank(a.priority), priorityRank(b.priority));
        case TicketSortColumn::status: return threeWay(statusRank(a.status), statusRank(b.status));
        // No cost counts as -1, below a cost of 0: ascending gives none, 0, 500 and descending
        // gives 500, 0, none.
        case TicketSortColumn::cost: return threeWay(a.costMinor.value_or(-1), b.costMinor.value_or(-1));
        case TicketSortColumn::scheduled: {
            // Undated tickets after every date.
            static const QString last = QStringLiteral("~");
            // ISO dates sort in date order as plain text, and the tilde comes after the digits. A
            // descending sort reverses this and puts undated tickets first.
            return QString::compare(a.scheduledOn.value_or(last), b.scheduledOn.value_or(last));
        }
        case TicketSortColumn::property: return QString::compare(a.propertyName, b.propertyName);
    }
    return 0;
}

// The needle must arrive lowercased, since only the row's texts are lowered here.
bool matchesQuery(const TicketRowData& row, const QString& needle) {
    if (needle.isEmpty()) return true;
    if (row.title.toLower().contains(needle)) return true;
    if (row.description && row.description->toLower().contains(needle)) return true;
    return row.contractorName && row.contractorName->toLower().contains(needle);
}

}  // namespace

MaintenanceListState MaintenanceListState::copyWith(const Changes& c) const {
    MaintenanceListState next = *this;
    if (c.view) next.view = *c.view;
    if (c.query) next.query = *c.query;
    if (c.status) next.status = *c.status;
    if (c.priority) next.priority = *c.priority;
    if (c.property) next.property = *c.property;
    if (c.sortColumn) next.sortColumn = *c.sortColumn;
    if (c.ascending) next.ascending = *c.ascending;
    return next;
}

bool MaintenanceListState::isFiltered() const {
    return !query.isEmpty() || status != TicketStatusFilter::all || priority.has_value() || property.has_value();
}

MaintenanceListState MaintenanceListState::toggledSort(TicketSortColumn column) const {
    if (column == sortColumn) return copyWith({.ascending = !ascending});
    const bool startAscending = column != TicketSortColumn::opened && column != TicketSortColumn::cost;
    return copyWith({.sortColumn = column, .ascending = startAscending});
}

bool ticketPassesFilters(const TicketRowData& row, const MaintenanceListState& state) {
    if (state.status != TicketStatusFilter::all && row.status != statusCode(state.status)) return false;
    if (state.priority && row.priority != *state.priority) return false;
    if (state.property && row.propertyName != *state.property) return false;
    // The query is trimmed, so one made of blanks lets every row through this test even though
    // isFiltered reports it as a filter.
    return matchesQuery(row, foldDigits(state.query.trimmed().toLower()));
}

bool ticketSortsBefore(const TicketRowData& a, const TicketRowData& b, const MaintenanceListState& state) {
    // Direction acts on the column key alone, by swapping the arguments, so the tie-break below is
    // the same both ways: two urgent tickets opened at 100 and 200 come out as 200, 100 in either
    // direction.
    const int c = state.ascending ? compareKey(a, b, state.sortColumn) : compareKey(b, a, state.sortColumn);
    if (c != 0) return c < 0;
    // The comparison is strict, as std::stable_sort requires: rows equal in both keys give false
    // both ways and keep their input order.
    return a.openedAt > b.openedAt;
}

std::vector<TicketRowData> applyFilterSort(const std::vector<TicketRowData>& rows, const MaintenanceListState& state) {
    std::vector<TicketRowData> kept;
    kept.reserve(rows.size());
    for (const TicketRowData& row : rows)
        if (ticketPassesFilters(row, state)) kept.push_back(row);
    std::stable_sort(kept.begin(), kept.end(),
                     [&state](const TicketRowData& a, const TicketRowData& b) { return ticketSortsBefore(a, b, state); });
    return kept;
}

}  // namespace dv
