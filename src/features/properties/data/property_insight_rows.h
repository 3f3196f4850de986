#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace dv {

// The records of the property insight queries. Amounts are minor units,
// dates ISO text, instants epoch milliseconds.

struct PropertyFinancials {
    std::int64_t collectedMinor = 0;      // paid on the live, uncancelled installments, VAT included
    std::int64_t overdueMinor = 0;        // still owed on those that fell due before today
    std::int64_t expensesTotalMinor = 0;  // the expenses of the property, VAT left out
    bool operator==(const PropertyFinancials&) const = default;
};

struct PropertyMapExtras {
    std::int64_t overdueMinor = 0;
    std::int64_t openTickets = 0;  // "open" and "in_progress"
    bool operator==(const PropertyMapExtras&) const = default;
};

// Who holds a unit today.
struct UnitTenancy {
    QString contractId{};
    QString contractNo{};
    QString tenantId{};
    QString tenantName{};
    QString endDate{};
    bool operator==(const UnitTenancy&) const = default;
};

struct PropertyTicketRow {
    QString id{};
    QString title{};
    QString status{};
    QString priority{};
    std::optional<std::int64_t> costMinor{};
    std::optional<QString> nodeName{};
    std::int64_t openedAt = 0;
    bool operator==(const PropertyTicketRow&) const = default;
};

struct PropertyExpenseRow {
    QString id{};
    QString expenseDate{};
    QString description{};
    QString categoryAr{};
    std::optional<QString> categoryEn{};
    std::int64_t amountMinor = 0;
    std::optional<QString> nodeName{};
    bool operator==(const PropertyExpenseRow&) const = default;
};

// The newest rows (at most 50) and the total over all of them.
struct PropertyExpenses {
    std::vector<PropertyExpenseRow> rows{};
    std::int64_t totalMinor = 0;
    bool operator==(const PropertyExpenses&) const = default;
};

struct PropertyContractRow {
    QString id{};
    QString contractNo{};
    QString status{};
    QString startDate{};
    QString endDate{};
    std::int64_t rentAmountMinor = 0;
    QString tenantName{};                 // the primary tenant
    std::optional<QString> unitNames{};   // this property's units of the contract, joined by " + "
    bool operator==(const PropertyContractRow&) const = default;
};

struct PropertyHistoryRow {
    QString op{};  // "I", "U", "D" or "V"
    QString entityTable{};
    std::optional<QString> summaryKey{};
    std::int64_t changedAt = 0;
    bool operator==(const PropertyHistoryRow&) const = default;
};

}  // namespace dv
