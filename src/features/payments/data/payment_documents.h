#pragma once

#include "core/domain/money.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace dv {

// One installment's share on a receipt.
struct ReceiptLine {
    QString label;  // the installment's description, else its due date (ISO)
    Money allocated;
    // What the installment still owed right after the payment; only known when
    // the receipt comes straight from the recording.
    std::optional<Money> remaining;

    bool operator==(const ReceiptLine&) const = default;
};

// Everything a receipt shows. The lines' allocations plus the credit make the amount.
struct ReceiptData {
    QString receiptNo;
    QDate paidOn;
    Money amount;
    QString method;      // "cash", "bank_transfer", "cheque", "card", "other" or a stored code
    QString tenantName;  // the tenant's addressed Arabic name
    QString contractNo;
    std::vector<ReceiptLine> lines;  // by the installments' due date, then sequence number
    Money credit;
    bool voided = false;

    bool operator==(const ReceiptData&) const = default;
};

// One line of a contract's statement of account.
struct StatementEntry {
    QString date;         // ISO: the installment's due date or the payment's date
    QString description;  // "قسط <seq>" or "سند <receipt no>", in Arabic in every language
    Money debit;          // an installment's total; 0 on a payment
    Money credit;         // a payment's whole amount; 0 on an installment
    Money balance;        // running, after this line

    bool operator==(const StatementEntry&) const = default;
};

}  // namespace dv
