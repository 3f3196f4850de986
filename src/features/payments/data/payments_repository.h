#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/payments_table.h"
#include "core/domain/money.h"
#include "core/domain/result.h"
#include "features/payments/data/payment_documents.h"

#include <QDate>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;

// The write side of payments. Recording and voiding are each one job on the
// database worker: the receipt number, the payment, its allocations, the
// installments' paid amounts and the journal entry commit together or not at
// all. Invariant kept: the paid amount of every installment that is not
// deleted equals its live allocations of payments that are not voided.
class PaymentsRepository {
public:
    explicit PaymentsRepository(AppDatabase& db) : db_(db) {}

    // Records a payment against a contract (whatever its status) and spreads it
    // over the contract's live installments, oldest due first; what none takes
    // is the tenant's credit on this receipt. The receipt number counts within
    // the payment date's year ("RCP-2025-000001"). An amount under one minor
    // unit is refused ({"amount": "mustBePositive"}) before any SQL.
    QFuture<Result<ReceiptData>> recordPayment(Money amount, const QString& contractId, const QString& method,
                                               QDate paidOn, const std::optional<QString>& reference) const;

    // Voids a recorded payment: its allocations are soft-deleted and taken back
    // off the installments; the row, number and amount stay. A blank reason is
    // refused ({"reason": "requiredField"}); the reason is stored trimmed. A
    // second void is a conflict ("alreadyVoided").
    QFuture<VoidResult> voidPayment(const QString& paymentId, const QString& reason) const;

    // The receipt of any stored payment, voided or not, with the tenant recorded
    // on it; the lines carry no remaining amounts.
    QFuture<Result<ReceiptData>> receiptDataFor(const QString& paymentId) const;

    // What the installments on the payment's live allocation lines still owe
    // now (each at least 0): the balance a listed receipt's message states. A
    // voided payment has no live lines, so 0.
    QFuture<Result<Money>> remainingAfter(const QString& paymentId) const;

    // The contract's payments that are not deleted, voided ones included, newest first.
    std::unique_ptr<LiveQuery<std::vector<Payment>>> watchPaymentsOf(const QString& contractId) const;

    // The contract's statement of account: its live installments charged on
    // their due dates and its valid payments credited whole on their dates, in
    // date order (charges before payments on one day) with a running balance.
    QFuture<Result<std::vector<StatementEntry>>> statementOf(const QString& contractId) const;

private:
    AppDatabase& db_;
};

}  // namespace dv
