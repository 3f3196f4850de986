#pragma once

#include <QDate>

namespace dv {

// The new-contract dialog's end date: the same month and day a year later,
// less one day. A day the later year lacks (29 February) first carries into
// the next month, so 2024-02-29 gives 2025-02-28.
QDate defaultContractEnd(QDate start);

// The renewal's proposed term: from the day after the current end, as long
// as the current term (2025-01-01..2025-12-31 gives 2026-01-01..2026-12-31).
struct RenewalTerm {
    QDate start;
    QDate end;
};
RenewalTerm proposedRenewal(QDate currentStart, QDate currentEnd);

}  // namespace dv
