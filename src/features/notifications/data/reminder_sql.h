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

// The rules that tell one record more than once (an installment overdue for
// weeks, a lease at each lead, a ticket at each day it is set for, the backup
// each week): whether a row has a later one of its record is asked of their
// rows alone, the read ones too. A lookup of a record's later rows "m" names
// them (`m.rule_key IN kRepeatedRules`), so that it reads
// idx_perf_notifications_repeated, which leaves out the one row per record of
// the other rules (an upcoming due day above all) that years of weeks store.
inline const QString kRepeatedRules = QStringLiteral("('rent_overdue', 'contract_expiring', 'maintenance_due', 'backup_stale')");

}  // namespace dv::reminder_sql
