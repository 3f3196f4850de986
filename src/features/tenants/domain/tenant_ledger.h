#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace dv {

// One line of a tenant's account statement: an installment charged (VAT
// included) or a payment received, with the balance after it.
struct TenantLedgerEntry {
    QString date{};  // ISO
    QString kind{};  // "charge" or "payment"
    QString contractNo{};
    std::optional<std::int64_t> installmentSeq{};  // charges only
    std::optional<QString> receiptNo{};            // payments only
    std::int64_t debitMinor = 0;
    std::int64_t creditMinor = 0;
    std::int64_t balanceMinor = 0;
    bool operator==(const TenantLedgerEntry&) const = default;
};

// A positive balance is owed by the tenant; a negative one is credit.
struct TenantLedger {
    std::int64_t openingMinor = 0;
    std::vector<TenantLedgerEntry> entries{};
    std::int64_t totalDebitMinor = 0;
    std::int64_t totalCreditMinor = 0;
    std::int64_t closingMinor = 0;
    bool operator==(const TenantLedger&) const = default;
};

// Orders the period's lines by date, a day's charges before its payments
// whatever order they came in, and walks the running balance from the opening.
TenantLedger buildTenantLedger(std::int64_t openingMinor, std::vector<TenantLedgerEntry> charges,
                               std::vector<TenantLedgerEntry> payments);

}  // namespace dv
