#pragma once

#include <QString>

namespace dv {

// What a reminder is about must still hold for it to be drafted or offered.
// SQL conditions over a row of the table under `alias`.

// An installment still owes something: live, not cancelled, paid below its
// amount with VAT.
QString owingInstallmentSql(const QString& alias);

// A lease still runs: live and active, so not ended, renewed or terminated.
QString runningContractSql(const QString& alias);

}  // namespace dv
