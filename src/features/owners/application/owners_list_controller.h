#pragma once

#include "features/owners/application/owners_list_state.h"
#include "features/owners/data/owner_insight_rows.h"

#include <QObject>

#include <functional>
#include <vector>

namespace dv {

// The visible owners: the rows the query finds, sorted by the state's column;
// by name, the default owner stays first in either direction. Pure; the
// input is not changed.
std::vector<OwnerRowData> applyFilterSort(const std::vector<OwnerRowData>& rows, const OwnersListState& state);
// The query as one test per row, its key prepared once: a table model's filter.
std::function<bool(const OwnerRowData&)> ownerFilter(const OwnersListState& state);
// The same per row, for a table model's filter and order.
bool ownerPassesFilter(const OwnerRowData& row, const OwnersListState& state);
bool ownerSortsBefore(const OwnerRowData& a, const OwnerRowData& b, const OwnersListState& state);

// Holds the owners list's search and sort for the run (`ListChoices`); each
// operation replaces the state, announces it and returns it.
class OwnersListController : public QObject {
    Q_OBJECT
public:
    explicit OwnersListController(QObject* parent = nullptr) : QObject(parent) {}

    const OwnersListState& state() const { return state_; }

    OwnersListState reset() { return replace(OwnersListState{}); }  // back to the defaults
    OwnersListState setQuery(const QString& query);
    // The current column flips its direction; another column starts ascending.
    OwnersListState toggleSort(OwnerSortColumn column);
    // Empties the query; the sort stays.
    OwnersListState clearFilters();

signals:
    void stateChanged(const dv::OwnersListState& state);

private:
    OwnersListState replace(OwnersListState next);

    OwnersListState state_;
};

}  // namespace dv
