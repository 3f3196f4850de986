#include "features/notifications/data/kept_notices.h"

#include "core/db/db_session.h"
#include "features/contracts/data/installment_sql.h"

namespace dv::kept_notices {
namespace {

// The kept rent notices of the installments `which` names (over
// notifications.entity_id), of those that owe: by rule and record
// (idx_perf_notifications_record).
QString showAgainSql(const QString& which) {
    return QStringLiteral("UPDATE notifications SET kept_at = NULL WHERE kept_at IS NOT NULL "
                          "AND rule_key IN ('rent_overdue', 'rent_upcoming') AND entity_table = 'installments' AND ") +
           which + QStringLiteral(" AND EXISTS (SELECT 1 FROM installments i WHERE i.id = notifications.entity_id AND ") +
           owingInstallmentSql(QStringLiteral("i")) + QStringLiteral(")");
}

}  // namespace

void showAgainAfterVoid(DbSession& s, const QString& paymentId) {
    // The voided allocations stay, deleted with the payment's void.
    s.execute(showAgainSql(QStringLiteral("entity_id IN (SELECT a.installment_id FROM payment_allocations a WHERE a.payment_id = ?1)")),
              {paymentId});
}

void showAgainOf(DbSession& s, const QStringList& installmentIds) {
    for (const QString& id : installmentIds) s.execute(showAgainSql(QStringLiteral("entity_id = ?1")), {id});
}

}  // namespace dv::kept_notices
