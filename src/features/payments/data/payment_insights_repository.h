#pragma once

#include "core/db/live_query.h"
#include "features/payments/data/payment_read_models.h"

#include <QString>

#include <memory>
#include <vector>

namespace dv {

class AppDatabase;
class Clock;

// The live questions of the payments section. The dates each query is given
// (today, the month's first day, 30 days on) are the clock's when the stream
// is created and stay so for its life: a list left open past midnight keeps
// the old day until it is opened again. Writes nothing.
class PaymentInsightsRepository {
public:
    PaymentInsightsRepository(AppDatabase& db, const Clock& clock) : db_(db), clock_(clock) {}

    // Every live installment of every live contract (any status, paid ones
    // included), by due date.
    std::unique_ptr<LiveQuery<std::vector<InstallmentRowData>>> watchWorklist() const;
    // Every payment that is not deleted, voided ones flagged, newest date first.
    std::unique_ptr<LiveQuery<std::vector<ReceiptRowData>>> watchReceipts() const;
    std::unique_ptr<LiveQuery<PaymentsSummary>> watchSummary() const;

    // The statements behind them, for the benchmark: the worklist binds today as
    // ?1; the summary the month's first day, today and thirty days on.
    static QString worklistSql();
    static QString receiptsSql();
    static QString summarySql();

private:
    AppDatabase& db_;
    const Clock& clock_;
};

}  // namespace dv
