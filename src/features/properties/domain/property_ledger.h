#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace dv {

// One line of a property's statement: money received from a tenant or spent
// on the property, with the balance after it.
struct LedgerEntry {
    QString date{};  // ISO
    QString kind{};  // "payment" or "expense"
    std::optional<QString> receiptNo{};   // payments only
    std::optional<QString> tenantName{};  // payments only
    std::optional<QString> categoryAr{};  // expenses only
    std::optional<QString> categoryEn{};  // expenses only, when the category has one
    std::optional<QString> description{};  // expenses only
    std::int64_t inMinor = 0;
    std::int64_t outMinor = 0;
    std::int64_t balanceMinor = 0;

    bool isPayment() const { return kind == QLatin1String("payment"); }
    bool operator==(const LedgerEntry&) const = default;
};

// A positive balance is money the property has brought in.
struct PropertyLedger {
    std::int64_t openingMinor = 0;
    std::vector<LedgerEntry> entries{};
    std::int64_t totalInMinor = 0;
    std::int64_t totalOutMinor = 0;

    std::int64_t closingMinor() const { return openingMinor + totalInMinor - totalOutMinor; }
    bool operator==(const PropertyLedger&) const = default;
};

// Orders the period's lines by date, a day's payments before its expenses
// whatever order they came in, and walks the running balance from the opening.
PropertyLedger buildPropertyLedger(std::int64_t openingMinor, std::vector<LedgerEntry> payments,
                                   std::vector<LedgerEntry> expenses);

}  // namespace dv
