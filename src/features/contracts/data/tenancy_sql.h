#pragma once

#include <QString>

namespace dv {

// Which contracts hold their units, as SQL conditions over the contracts
// alias `c`; the days are parameter texts ("?1"). An active contract holds its
// units over its term. A renewed one keeps holding them until its own end
// date: its successor starts only after it, so an early renewal never leaves
// the unit vacant in between. Every count of occupied units, every current
// tenancy and every conflict of terms reads its contracts through these.

// On some day of `from`..`to` (both inclusive).
QString holdsUnitsOverSql(const QString& c, const QString& from, const QString& to);
// On `day`.
QString holdsUnitsOnSql(const QString& c, const QString& day);
// On `day` or later: an active contract whatever its dates (it stops being
// active only when it is marked expired), a renewed one until its end date.
QString holdsUnitsFromSql(const QString& c, const QString& day);

}  // namespace dv
