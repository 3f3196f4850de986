/*
 * Filters and sorts owner rows in memory, and keeps the search and sort choices that drive this.
 * The free functions take the state as an argument and share searchKey and matchesQuery, so
 * testing row by row keeps the same rows as applyFilterSort. Each change in the controller edits a
 * copy of state_ and passes it to replace, which stores it and then signals.
 */
#include "features/owners/application/owners_list_controller.h"

#include "core/formatting/digits.h"
#include "core/formatting/phone_number.h"

#include <algorithm>

namespace dv {
namespace {

// `key` is trimmed, lower-cased and digit-folded. A number typed in its local
// form ("0551") finds a phone stored as +966…; the national id is matched as
// stored; e-mail and notes are not searched.
bool matchesQuery(const Owner& o, const QString& key) {
    if (key.isEmpty()) return true;
    // A string contains the empty string, so without the looksNumeric guard a key that leaves no
    // phone digits would match every stored phone.
    if (o.phone && (foldDigits(*o.phone).contains(key) || (looksNumeric(key) && phoneDigits(*o.phone).contains(phoneDigits(key)))))
        return true;
    return o.name.toLower().contains(key) || (o.nationalId && o.nationalId->contains(key));
}

std::int64_t figureOf(OwnerSortColumn column, const OwnerRowData& r) {
    switch (column) {
    case OwnerSortColumn::Properties: return r.propertiesCount;
    case OwnerSortColumn::Units: return r.unitsCount;
    case OwnerSortColumn::Contracts: return r.activeContracts;
    case OwnerSortColumn::Collected: return r.collectedMinor;
    case OwnerSortColumn::Overdue: return r.overdueMinor;
    case OwnerSortColumn::Name: break;
    }
    return 0;
}

// Names by UTF-16 code units: case-sensitive, Latin before Arabic.
int compareBy(OwnerSortColumn column, const OwnerRowData& a, const OwnerRowData& b) {
    if (column == OwnerSortColumn::Name) return QString::compare(a.owner.name, b.owner.name);
    const std::int64_t x = figureOf(column, a);
    const std::int64_t y = figureOf(column, b);
    // Compared, not subtracted: a 64-bit difference could overflow or lose its sign when narrowed
    // to int.
    return x < y ? -1 : (y < x ? 1 : 0);
}

QString searchKey(const OwnersListState& state) { return foldDigits(state.query.trimmed().toLower()); }

}  // namespace

std::function<bool(const OwnerRowData&)> ownerFilter(const OwnersListState& state) {
    // The key is captured by value, so the returned test does not depend on the state staying
    // alive.
    return [key = searchKey(state)](const OwnerRowData& row) { return matchesQuery(row.owner, key); };
}

bool ownerPassesFilter(const OwnerRowData& row, const OwnersListState& state) { return matchesQuery(row.owner, searchKey(state)); }

bool ownerSortsBefore(const OwnerRowData& a, const OwnerRowData& b, const OwnersListState& state) {
    // Decided before the direction is applied, which keeps the default owner on top when
    // descending too.
    if (state.sortColumn == OwnerSortColumn::Name && a.owner.isDefault != b.owner.isDefault) return a.owner.isDefault;
    const int c = compareBy(state.sortColumn, a, b);
    // Equal rows give false both ways, as std::stable_sort requires; negating the ascending result
    // would break that.
    return state.ascending ? c < 0 : c > 0;
}

std::vector<OwnerRowData> applyFilterSort(const std::vector<OwnerRowData>& rows, const OwnersListState& state) {
    const QString key = searchKey(state);
    std::vector<OwnerRowData> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
                 [&key](const OwnerRowData& r) { return matchesQuery(r.owner, key); });
    // Rows that tie, say two owners with 3 units each, keep their input order in both directions.
    std::stable_sort(kept.begin(), kept.end(),
                     [&state](const OwnerRowData& a, const OwnerRowData& b) { return ownerSortsBefore(a, b, state); });
    return kept;
}

OwnersListState OwnersListController::setQuery(const QString& query) {
    OwnersListState next = state_;
    next.query = query;
    return replace(std::move(next));
}

OwnersListState OwnersListController::toggleSort(OwnerSortColumn column) {
    OwnersListState next = state_;
    // Compares with the old column: from Name ascending, Name again gives descending, while Units
    // gives ascending.
    next.ascending = column == state_.sortColumn ? !state_.ascending : true;
    next.sortColumn = column;
    return replace(std::move(next));
}

OwnersListState OwnersListController::clearFilters() {
    OwnersListState next = state_;
    next.query.clear();
    return replace(std::move(next));
}

OwnersListState OwnersListController::replace(OwnersListState next) {
    // Stored before the signal, so a directly connected slot that calls state() sees the new
    // value. The signal goes out even when nothing changed.
    state_ = std::move(next);
    emit stateChanged(state_);
    return state_;
}

}  // namespace dv
