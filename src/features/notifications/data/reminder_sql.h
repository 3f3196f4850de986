#pragma once

#include <QString>

namespace dv::reminder_sql {

// SQL pieces the reminder engine and the notification store share, so a
// finding is judged alike when it is found and when it is shown (what is
// owed and what still runs: features/contracts/data/installment_sql.h).

// The primary tenant of the contract whose id column is %1, as "ct" and "t":
// inner joins, so a record without one is no candidate.
inline const QString kPrimaryTenant = QStringLiteral(
    " JOIN contract_tenants ct ON ct.contract_id = %1 AND ct.role = 'primary' AND ct.deleted_at IS NULL"
    " JOIN tenants t ON t.id = ct.tenant_id ");

}  // namespace dv::reminder_sql
