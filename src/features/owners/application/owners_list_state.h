#pragma once

#include <QString>

namespace dv {

enum class OwnerSortColumn { Name, Properties, Units, Contracts, Collected, Overdue };

// The search and sort of the owners list. A value: the controller replaces
// it whole on every change.
struct OwnersListState {
    QString query{};  // as typed
    OwnerSortColumn sortColumn = OwnerSortColumn::Name;
    bool ascending = true;
    bool operator==(const OwnersListState&) const = default;
};

}  // namespace dv
