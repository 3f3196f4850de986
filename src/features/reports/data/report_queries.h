#pragma once

#include "features/reports/domain/report_kind.h"

#include <QString>

#include <vector>

namespace dv::report_queries {

// The fixed statements of the reports. Every one binds the same four values:
// ?1 and ?2 the period (ISO dates; for the maintenance report the local
// midnights of `from` and of the day after `to`, in epoch milliseconds; the
// as-of reports read ?2 alone), ?3 a property id and ?4 an owner id, where a
// null filter switches its condition off.
QString main(ReportKind kind);
// The second statement of "vat" (input VAT) and "cash_flow" (money out).
QString second(ReportKind kind);

// A column of main()'s rows that holds an id in place of the text shown: the
// text is read by `sql` (the id bound to ?1, one row or none) once per
// distinct id of the run. A row whose id reads no row is left out, as a join
// would leave it. The income report's tenant names and contract numbers:
// over a period most payments' tenants and contracts have paid before.
struct ColumnById {
    int column = 0;
    QString sql;
};
std::vector<ColumnById> byId(ReportKind kind);

}  // namespace dv::report_queries
