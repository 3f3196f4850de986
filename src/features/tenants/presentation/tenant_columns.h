#pragma once

#include "features/tenants/data/tenant_insight_rows.h"
#include "ui/table/table_column.h"

#include <vector>

namespace dv {

// The tenants table's seven columns: tenant, mobile, unit, status, rent,
// overdue, lease end. Zero amounts read "—".
std::vector<TableColumn<TenantRowData>> tenantColumns();

}  // namespace dv
