#include "features/payments/data/payment_insights_repository.h"

#include "core/db/app_database.h"
#include "core/formatting/calendar_date.h"
#include "core/time/clock.h"

namespace dv {
namespace {

QString textOf(const SqlValue& v) { return textOrNone(v).value_or(QString()); }

// The tenant, names and units of each live contract are worked out once, not
// once per installment.
const QString kWorklistSql = QStringLiteral(
    "WITH ctx AS MATERIALIZED (SELECT b.id, b.contract_no, b.tenant_id, t.full_name_ar AS tenant_name, b.unit_names "
    " FROM (SELECT c.id, c.contract_no, "
    "  (SELECT ct.tenant_id FROM contract_tenants ct WHERE ct.contract_id = c.id AND ct.role = 'primary' "
    "   AND ct.deleted_at IS NULL LIMIT 1) AS tenant_id, "
    "  (SELECT group_concat(p.name || ' — ' || n.name, ' + ') FROM contract_units cu "
    "   JOIN property_nodes n ON n.id = cu.node_id JOIN properties p ON p.id = n.property_id "
    "   WHERE cu.contract_id = c.id AND cu.deleted_at IS NULL) AS unit_names "
    "  FROM contracts c WHERE c.deleted_at IS NULL) b LEFT JOIN tenants t ON t.id = b.tenant_id) "
    "SELECT i.id, i.seq_no, i.due_date, i.base_amount_minor + i.vat_amount_minor, i.paid_amount_minor, "
    " CAST(julianday(?1) - julianday(i.due_date) AS INTEGER), ctx.id, ctx.contract_no, ctx.tenant_id, "
    " ctx.tenant_name, ctx.unit_names "
    "FROM installments i JOIN ctx ON ctx.id = i.contract_id "
    "WHERE i.deleted_at IS NULL AND i.cancelled_at IS NULL ORDER BY i.due_date ASC");

// Contract numbers and tenant names are looked up in small copies of the two
// tables, not in the tables themselves, once per payment.
const QString kReceiptsSql = QStringLiteral(
    "WITH cs AS MATERIALIZED (SELECT id, contract_no FROM contracts), "
    " ts AS MATERIALIZED (SELECT id, full_name_ar FROM tenants) "
    "SELECT p.id, p.receipt_no, p.paid_on, p.amount_minor, p.method, p.reference, p.voided_at, p.tenant_id, "
    " t.full_name_ar, c.id, c.contract_no "
    "FROM payments p JOIN cs c ON c.id = p.contract_id LEFT JOIN ts t ON t.id = p.tenant_id "
    "WHERE p.deleted_at IS NULL ORDER BY p.paid_on DESC, p.created_at DESC");

// ?1 the month's first day, ?2 today, ?3 thirty days on. The installment
// figures come from one pass over the live installments due by ?3, read by due
// date ("+" keeps the engine from walking the contracts' installments instead).
const QString kSummarySql = QStringLiteral(
    "WITH live AS (SELECT i.due_date, i.base_amount_minor + i.vat_amount_minor AS total, i.paid_amount_minor AS paid "
    " FROM installments i WHERE +i.contract_id IN (SELECT id FROM contracts WHERE deleted_at IS NULL) "
    " AND i.deleted_at IS NULL AND i.cancelled_at IS NULL AND i.due_date <= ?3) "
    "SELECT (SELECT COALESCE(SUM(amount_minor), 0) FROM payments WHERE deleted_at IS NULL AND voided_at IS NULL "
    "  AND paid_on >= ?1 AND paid_on <= ?2), "
    " COALESCE(SUM(CASE WHEN due_date < ?2 AND paid < total THEN total - paid END), 0), "
    " COUNT(CASE WHEN due_date < ?2 AND paid < total THEN 1 END), "
    " COALESCE(SUM(CASE WHEN due_date >= ?2 AND paid < total THEN total - paid END), 0), "
    " COALESCE(SUM(CASE WHEN due_date <= ?2 THEN total END), 0), "
    " COALESCE(SUM(CASE WHEN due_date <= ?2 THEN MIN(paid, total) END), 0) "
    "FROM live");

}  // namespace

QString PaymentInsightsRepository::worklistSql() { return kWorklistSql; }
QString PaymentInsightsRepository::receiptsSql() { return kReceiptsSql; }
QString PaymentInsightsRepository::summarySql() { return kSummarySql; }

std::unique_ptr<LiveQuery<std::vector<InstallmentRowData>>> PaymentInsightsRepository::watchWorklist() const {
    const QString today = formatIsoDate(clock_.today());
    return db_.watch<std::vector<InstallmentRowData>>(
        {QStringLiteral("installments"), QStringLiteral("contracts"), QStringLiteral("contract_tenants"),
         QStringLiteral("tenants"), QStringLiteral("contract_units"), QStringLiteral("property_nodes"),
         QStringLiteral("properties")},
        [today](DbSession& s) -> Result<std::vector<InstallmentRowData>> {
            const SqlRows rows = s.select(kWorklistSql, {today});
            std::vector<InstallmentRowData> out;
            out.reserve(rows.size());
            for (std::size_t r = 0; r < rows.size(); ++r)
                out.push_back({.id = textOf(rows.at(r, 0)),
                               .seqNo = static_cast<int>(intOrZero(rows.at(r, 1))),
                               .contractId = textOf(rows.at(r, 6)),
                               .contractNo = textOf(rows.at(r, 7)),
                               .tenantId = textOrNone(rows.at(r, 8)),
                               .tenantName = textOrNone(rows.at(r, 9)),
                               .unitNames = textOrNone(rows.at(r, 10)),
                               .dueDate = textOf(rows.at(r, 2)),
                               .totalMinor = intOrZero(rows.at(r, 3)),
                               .paidAmountMinor = intOrZero(rows.at(r, 4)),
                               .daysLate = intOrZero(rows.at(r, 5))});
            return out;
        });
}

std::unique_ptr<LiveQuery<std::vector<ReceiptRowData>>> PaymentInsightsRepository::watchReceipts() const {
    return db_.watch<std::vector<ReceiptRowData>>(
        {QStringLiteral("payments"), QStringLiteral("contracts"), QStringLiteral("tenants")},
        [](DbSession& s) -> Result<std::vector<ReceiptRowData>> {
            const SqlRows rows = s.select(kReceiptsSql);
            std::vector<ReceiptRowData> out;
            out.reserve(rows.size());
            for (std::size_t r = 0; r < rows.size(); ++r)
                out.push_back({.id = textOf(rows.at(r, 0)),
                               .receiptNo = textOf(rows.at(r, 1)),
                               .paidOn = textOf(rows.at(r, 2)),
                               .amountMinor = intOrZero(rows.at(r, 3)),
                               .method = textOf(rows.at(r, 4)),
                               .reference = textOrNone(rows.at(r, 5)),
                               .tenantId = textOrNone(rows.at(r, 7)),
                               .tenantName = textOrNone(rows.at(r, 8)),
                               .contractId = textOf(rows.at(r, 9)),
                               .contractNo = textOf(rows.at(r, 10)),
                               .voided = !isNull(rows.at(r, 6))});
            return out;
        });
}

std::unique_ptr<LiveQuery<PaymentsSummary>> PaymentInsightsRepository::watchSummary() const {
    const QDate today = clock_.today();
    // Calendar days, so a daylight-saving change in between cannot move the horizon.
    const std::vector<SqlValue> dates = {formatIsoDate(QDate(today.year(), today.month(), 1)), formatIsoDate(today),
                                         formatIsoDate(today.addDays(30))};
    return db_.watch<PaymentsSummary>(
        {QStringLiteral("payments"), QStringLiteral("installments"), QStringLiteral("contracts")},
        [dates](DbSession& s) -> Result<PaymentsSummary> {
            const SqlRows rows = s.select(kSummarySql, dates);
            return PaymentsSummary{.collectedThisMonth = intOrZero(rows.at(0, 0)),
                                   .overdueMinor = intOrZero(rows.at(0, 1)),
                                   .overdueCount = intOrZero(rows.at(0, 2)),
                                   .dueWithin30 = intOrZero(rows.at(0, 3)),
                                   .collectionRate = collectionRate(intOrZero(rows.at(0, 5)), intOrZero(rows.at(0, 4)))};
        });
}

}  // namespace dv
