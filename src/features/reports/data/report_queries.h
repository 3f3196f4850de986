#pragma once

#include "features/reports/domain/report_kind.h"

#include <QString>

namespace dv::report_queries {

// The fixed statements of the reports. Every one binds the same four values:
// ?1 and ?2 the period (ISO dates; for the maintenance report the local
// midnights of `from` and of the day after `to`, in epoch milliseconds; the
// as-of reports read ?2 alone), ?3 a property id and ?4 an owner id, where a
// null filter switches its condition off.
QString main(ReportKind kind);
// The second statement of "vat" (input VAT) and "cash_flow" (money out).
QString second(ReportKind kind);

}  // namespace dv::report_queries
