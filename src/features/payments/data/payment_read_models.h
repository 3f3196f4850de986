#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace dv {

// Where an installment stands; nothing of it is stored but its cancellation.
enum class InstallmentState { overdue, dueToday, partial, upcoming, paid };

// One row of the installment worklist.
struct InstallmentRowData {
    QString id;
    int seqNo = 0;
    QString contractId;
    QString contractNo;
    std::optional<QString> tenantId;
    std::optional<QString> tenantName;  // the primary tenant's Arabic name, no title
    std::optional<QString> unitNames;   // "property — unit" labels joined by " + "
    std::optional<QString> unitLabels;  // the units' own names joined by " + ", as the worklist shows them
    std::optional<QString> unitPlaces;  // the properties they stand in, joined by " · ": the line under them
    QString dueDate;                    // ISO
    std::int64_t totalMinor = 0;        // base + VAT
    std::int64_t paidAmountMinor = 0;
    std::int64_t daysLate = 0;  // days from the due date to the list's today; negative before it

    std::int64_t remainingMinor() const { return totalMinor - paidAmountMinor; }
    // No grace period: unpaid is overdue from the day after the due date.
    InstallmentState state() const;

    bool operator==(const InstallmentRowData&) const = default;
};

// One row of the receipts list.
struct ReceiptRowData {
    QString id;
    QString receiptNo;
    QString paidOn;  // ISO
    std::int64_t amountMinor = 0;
    QString method;
    std::optional<QString> reference;
    std::optional<QString> tenantId;
    std::optional<QString> tenantName;  // absent when the tenant row is missing
    QString contractId;
    QString contractNo;
    bool voided = false;

    bool operator==(const ReceiptRowData&) const = default;
};

// The figures of the payments section.
struct PaymentsSummary {
    std::int64_t collectedThisMonth = 0;  // valid payments from the month's first day to today
    std::int64_t overdueMinor = 0;        // still owed on installments past due
    std::int64_t overdueCount = 0;
    std::int64_t dueWithin30 = 0;              // still owed, due from today to 30 days on
    std::optional<std::int64_t> collectionRate;  // whole percent of what fell due up to today; none when nothing did

    bool operator==(const PaymentsSummary&) const = default;
};

// paid × 100 ÷ due, rounded half away from zero; none when nothing is due.
std::optional<std::int64_t> collectionRate(std::int64_t paidToDate, std::int64_t dueToDate);

}  // namespace dv
