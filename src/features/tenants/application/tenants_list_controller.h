#pragma once

#include "features/tenants/application/tenants_list_state.h"
#include "features/tenants/data/tenant_insight_rows.h"

#include <QObject>

#include <functional>
#include <vector>

namespace dv {

// The visible tenants: the rows kept by the state's filters, sorted by its
// column. Pure; the input is not changed.
std::vector<TenantRowData> applyFilterSort(const std::vector<TenantRowData>& rows, const TenantsListState& state);
// The state's filters as one test per row, the search key prepared once: a
// table model's filter.
std::function<bool(const TenantRowData&)> tenantFilter(const TenantsListState& state);
// The same per row, for a table model's filter and order.
bool tenantPassesFilters(const TenantRowData& row, const TenantsListState& state);
bool tenantSortsBefore(const TenantRowData& a, const TenantRowData& b, const TenantsListState& state);

// Holds the tenants list's filters and sort for the run (`ListChoices`);
// each operation replaces the state, announces it and returns it.
class TenantsListController : public QObject {
    Q_OBJECT
public:
    explicit TenantsListController(QObject* parent = nullptr) : QObject(parent) {}

    const TenantsListState& state() const { return state_; }

    TenantsListState reset() { return replace(TenantsListState{}); }  // back to the defaults
    TenantsListState setQuery(const QString& query);
    TenantsListState setProperty(const std::optional<QString>& property);
    TenantsListState setStatus(TenantStatusFilter status);
    // Empties the query, property and status; the sort stays.
    TenantsListState clearFilters();
    // The current column flips its direction; another column starts ascending.
    TenantsListState toggleSort(TenantSortColumn column);

signals:
    void stateChanged(const dv::TenantsListState& state);

private:
    TenantsListState replace(TenantsListState next);

    TenantsListState state_;
};

}  // namespace dv
