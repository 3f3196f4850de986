#include "features/notifications/data/kept_notices.h"

#include "core/db/db_session.h"
#include "features/contracts/data/installment_sql.h"
#include "features/notifications/data/reminder_sql.h"

namespace dv::kept_notices {
namespace {

// The kept rent notices of the installments `ids` selects (as "id"), of those
// that owe: an overdue one by rule and record (idx_perf_notifications_repeated),
// an upcoming one by its key, which is its installment's alone.
void showAgain(DbSession& s, const QString& ids, const std::vector<SqlValue>& binds) {
    const QString update = QStringLiteral("UPDATE notifications SET kept_at = NULL WHERE kept_at IS NOT NULL AND entity_table = 'installments' "
                                          "AND EXISTS (SELECT 1 FROM installments i WHERE i.id = notifications.entity_id AND ") +
                           owingInstallmentSql(QStringLiteral("i")) + QStringLiteral(") AND ");
    s.execute(update + QStringLiteral("rule_key IN ") + reminder_sql::kRepeatedRules +
                  QStringLiteral(" AND rule_key = 'rent_overdue' AND entity_id IN (") + ids + QStringLiteral(")"),
              binds);
    s.execute(update + QStringLiteral("rule_key = 'rent_upcoming' AND dedup_key IN (SELECT 'rent_upcoming/' || id FROM (") + ids +
                  QStringLiteral("))"),
              binds);
}

}  // namespace

void showAgainAfterVoid(DbSession& s, const QString& paymentId) {
    // The voided allocations stay, deleted with the payment's void.
    showAgain(s, QStringLiteral("SELECT a.installment_id AS id FROM payment_allocations a WHERE a.payment_id = ?1"), {paymentId});
}

void showAgainOf(DbSession& s, const QStringList& installmentIds) {
    for (const QString& id : installmentIds) showAgain(s, QStringLiteral("SELECT ?1 AS id"), {id});
}

}  // namespace dv::kept_notices
