/*
 * Builds SQL text for larger statements to splice in. The alias and id are pasted in as they are,
 * so callers pass SQL such as a parameter marker, not a raw value.
 */
#include "features/contracts/data/installment_sql.h"

namespace dv {

QString owingInstallmentSql(const QString& alias) {
    return QStringLiteral("%1.deleted_at IS NULL AND %1.cancelled_at IS NULL "
                          "AND %1.paid_amount_minor < %1.base_amount_minor + %1.vat_amount_minor")
        .arg(alias);
}

QString remainingSql(const QString& alias) {
    return QStringLiteral("%1.base_amount_minor + %1.vat_amount_minor - %1.paid_amount_minor").arg(alias);
}

QString runningContractSql(const QString& alias) {
    return QStringLiteral("%1.deleted_at IS NULL AND %1.status = 'active'").arg(alias);
}

QString owingInstallmentByIdSql(const QString& alias, const QString& id) {
    // INDEXED BY makes SQLite reject the statement if this index cannot serve it, so the index's
    // own condition must keep matching the one appended here.
    return QStringLiteral("installments %1 INDEXED BY idx_perf_installments_owing_id WHERE %1.id = %2 AND ").arg(alias, id) +
           owingInstallmentSql(alias);
}

QString runningContractByIdSql(const QString& alias, const QString& id) {
    return QStringLiteral("contracts %1 INDEXED BY idx_perf_contracts_running_id WHERE %1.id = %2 AND ").arg(alias, id) +
           runningContractSql(alias);
}

}  // namespace dv
