#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/tenants_table.h"
#include "features/tenants/data/tenant_insight_rows.h"
#include "ui/components/dv_lines_card.h"

#include <QColor>
#include <QFrame>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

namespace dv {

class Navigator;

LinesCard* tenantContractsTab(LiveQuery<std::vector<TenantContractRow>>& q, Navigator& navigator);
LinesCard* tenantPaymentsTab(LiveQuery<std::vector<TenantPaymentRow>>& q);
LinesCard* tenantHistoryTab(LiveQuery<std::vector<TenantHistoryRow>>& q);

// The identity items of a tenant: a company five, a person seven.
QFrame* tenantIdentityCard(const Tenant& tenant);

}  // namespace dv
