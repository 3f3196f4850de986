#pragma once

#include <QString>

namespace dv {

// What a reminder is about must still hold for it to be drafted, offered or
// shown, as SQL over a row of the table under `alias`. The message drafts and
// the notifications read their installments and leases through these, so a
// finding is judged alike wherever it is found or shown.

// An installment still owes something: live, not cancelled, paid below its
// amount with VAT.
QString owingInstallmentSql(const QString& alias);

// What is left to pay on an installment, in minor units.
QString remainingSql(const QString& alias);

// A lease still runs: live and active, so not ended, renewed or terminated.
QString runningContractSql(const QString& alias);

// The owing installment, or the running lease, whose id is `id`, as the FROM
// and WHERE of a sub-select: read from the partial index that holds only those
// (one seek; the planner would take the id's index and then the wide table).
QString owingInstallmentByIdSql(const QString& alias, const QString& id);
QString runningContractByIdSql(const QString& alias, const QString& id);

}  // namespace dv
