#pragma once

#include <QString>
#include <QStringList>

namespace dv {

class DbSession;

namespace kept_notices {

// A rent notice of an installment no longer owed is kept (`kept_at`) out of
// the bell's and the centre's reads by the engine's settling. Called inside
// a void's transaction: the kept notices of the installments the voided
// payment had paid, once they owe again, show again as they were (unread
// ones counted), committed with the void so the bell and the list tell them
// at once.
void showAgainAfterVoid(DbSession& s, const QString& paymentId);
// The same for installments whose paid amount a repair lowered.
void showAgainOf(DbSession& s, const QStringList& installmentIds);

}  // namespace kept_notices
}  // namespace dv
