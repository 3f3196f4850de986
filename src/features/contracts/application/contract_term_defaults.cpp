#include "features/contracts/application/contract_term_defaults.h"

namespace dv {

QDate defaultContractEnd(QDate start) {
    QDate sameDay(start.year() + 1, start.month(), start.day());
    if (!sameDay.isValid()) sameDay = QDate(start.year() + 1, start.month(), 1).addMonths(1);
    return sameDay.addDays(-1);
}

RenewalTerm proposedRenewal(QDate currentStart, QDate currentEnd) {
    const QDate start = currentEnd.addDays(1);
    return {start, start.addDays(currentStart.daysTo(currentEnd))};
}

}  // namespace dv
