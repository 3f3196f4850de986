#pragma once

#include <QDate>
#include <QString>

namespace dv {

// The new-contract dialog's end date in the contract's calendar. Gregorian:
// the same month and day a year later, less one day; a day the later year
// lacks (29 February) first carries into the next month, so 2024-02-29 gives
// 2025-02-28. Hijri ("hijri"): twelve Umm al-Qura months later, less one day,
// the step the schedule counts its months by, so a monthly term has twelve
// installments (2026-12-15, 6 Rajab 1448, gives 2027-12-03, 5 Rajab 1449). A
// start the Hijri table does not cover gets the Gregorian end.
QDate defaultContractEnd(QDate start, const QString& calendar = QStringLiteral("gregorian"));

// The renewal's proposed term: from the day after the current end, as many
// whole months of the contract's calendar as the current term holds, and the
// days it holds beyond them (2025-01-01..2025-12-31 gives
// 2026-01-01..2026-12-31, also across a leap year).
struct RenewalTerm {
    QDate start;
    QDate end;
};
RenewalTerm proposedRenewal(QDate currentStart, QDate currentEnd, const QString& calendar = QStringLiteral("gregorian"));

}  // namespace dv
