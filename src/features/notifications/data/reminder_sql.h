#pragma once

#include <QString>

namespace dv::reminder_sql {

// SQL pieces the reminder engine and the notification store share, so a
// finding is judged alike when it is found and when it is shown.

// The primary tenant of the contract whose id column is %1, as "ct" and "t":
// inner joins, so a record without one is no candidate.
inline const QString kPrimaryTenant = QStringLiteral(
    " JOIN contract_tenants ct ON ct.contract_id = %1 AND ct.role = 'primary' AND ct.deleted_at IS NULL"
    " JOIN tenants t ON t.id = ct.tenant_id ");

// The installment "i" is open and not paid in full.
inline const QString kOwed = QStringLiteral(
    "i.deleted_at IS NULL AND i.cancelled_at IS NULL AND i.paid_amount_minor < i.base_amount_minor + i.vat_amount_minor");

// What is left to pay on the installment "i", in minor units.
inline const QString kRemaining = QStringLiteral("i.base_amount_minor + i.vat_amount_minor - i.paid_amount_minor");

}  // namespace dv::reminder_sql
