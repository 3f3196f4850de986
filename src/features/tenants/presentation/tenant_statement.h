#pragma once

#include "core/db/tables/tenants_table.h"
#include "features/statements/presentation/statement_dialog.h"

namespace dv {

class FeatureServices;
class TenantInsightsRepository;

// The tenant's account statement: the StatementDialog over the tenant's ledger,
// named "tenant-statement-" and the id's first 8 characters.
StatementConfig tenantStatementConfig(const TenantInsightsRepository& insights, const Tenant& tenant);
StatementDialog* openTenantStatement(FeatureServices& services, const Tenant& tenant, QWidget* parent);

}  // namespace dv
