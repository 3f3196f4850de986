/*
 * Builds the overlap conditions as text; the single-day form is the range with both ends equal.
 */
#include "features/contracts/data/tenancy_sql.h"

namespace dv {

QString holdsUnitsOverSql(const QString& c, const QString& from, const QString& to) {
    // A term of 1–31 March meets 31 March–5 April, because both comparisons include equality.
    return QStringLiteral("%1.status IN ('active', 'renewed') AND %1.start_date <= %3 AND %1.end_date >= %2").arg(c, from, to);
}

QString holdsUnitsOnSql(const QString& c, const QString& day) { return holdsUnitsOverSql(c, day, day); }

QString holdsUnitsFromSql(const QString& c, const QString& day) {
    return QStringLiteral("(%1.status = 'active' OR (%1.status = 'renewed' AND %1.end_date >= %2))").arg(c, day);
}

}  // namespace dv
