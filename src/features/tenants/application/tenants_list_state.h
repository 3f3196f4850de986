#pragma once

#include <QString>

#include <optional>

namespace dv {

enum class TenantStatusFilter { All, Active, None, Ended, Archived };
enum class TenantSortColumn { Name, Property, Rent, Outstanding, LeaseEnd, Status };

// The filters and sort of the tenants list. A value: the controller replaces
// it whole on every change.
struct TenantsListState {
    QString query{};                    // as typed, not trimmed
    std::optional<QString> property{};  // a property name; none for every property
    TenantStatusFilter status = TenantStatusFilter::All;
    TenantSortColumn sortColumn = TenantSortColumn::Name;
    bool ascending = true;

    // Whether the screen offers to clear the filters (a query of spaces counts).
    bool isFiltered() const { return !query.isEmpty() || property || status != TenantStatusFilter::All; }
    bool operator==(const TenantsListState&) const = default;
};

}  // namespace dv
