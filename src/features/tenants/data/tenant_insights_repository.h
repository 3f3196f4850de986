#pragma once

#include "core/db/live_query.h"
#include "core/domain/result.h"
#include "features/tenants/data/tenant_insight_rows.h"
#include "features/tenants/domain/tenant_ledger.h"

#include <QFuture>
#include <QString>

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// The read side of tenants: list rows, figures, one tenant's payments,
// contracts, history and account statement. A query that compares with today
// takes the date once, when it is built, and keeps it on every re-run.
class TenantInsightsRepository {
public:
    TenantInsightsRepository(AppDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

    // Every live tenant, archived ones included, in no order (the list sorts).
    std::unique_ptr<LiveQuery<std::vector<TenantRowData>>> watchListRows() const;
    std::unique_ptr<LiveQuery<TenantsSummary>> watchSummary() const;
    std::unique_ptr<LiveQuery<TenantFinancials>> watchFinancials(const QString& tenantId) const;
    // Newest first, voided ones flagged; at most 50.
    std::unique_ptr<LiveQuery<std::vector<TenantPaymentRow>>> watchPayments(const QString& tenantId) const;
    // Active first, then drafts, then the rest; each by end date, latest first.
    std::unique_ptr<LiveQuery<std::vector<TenantContractRow>>> watchContracts(const QString& tenantId) const;
    // The journal of the tenant, its phones and contacts, newest first; at most 30.
    std::unique_ptr<LiveQuery<std::vector<TenantHistoryRow>>> watchHistory(const QString& tenantId) const;

    // The statement from `fromIso` to `toIso`, both included. Its reads run
    // in one transaction, so the opening balance and the lines agree.
    QFuture<Result<TenantLedger>> tenantLedger(const QString& tenantId, const QString& fromIso,
                                               const QString& toIso) const;

    // The statements of the list rows and of the summary (today bound as ?1);
    // benchmarks run them raw beside the typed layer.
    static const QString& listRowsSql();
    static const QString& summarySql();

private:
    QString todayIso() const;

    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
