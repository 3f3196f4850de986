#pragma once

#include "core/db/tables/tenants_table.h"
#include "features/tenants/domain/tenant_lease_status.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace dv {

// A current contract's rent and its payment period ("monthly", "annual", ...).
struct TenantRent {
    QString frequency{};
    std::int64_t amountMinor = 0;
    bool operator==(const TenantRent&) const = default;
    bool operator<(const TenantRent& o) const {
        return frequency != o.frequency ? frequency < o.frequency : amountMinor < o.amountMinor;
    }
};

// One line of the tenants list. "Current" contracts are the live, active ones
// whose dates cover today.
struct TenantRowData {
    Tenant tenant{};
    std::optional<QString> phoneDisplay{};  // the primary phone as typed, else any live phone
    std::optional<QString> unitNames{};     // "property — unit" of the current contracts, joined by " + "
    std::int64_t activeCount = 0;         // current contracts
    std::int64_t rentSumMinor = 0;        // their rents
    std::optional<QString> leaseEnd{};      // their earliest end date
    std::int64_t overdueMinor = 0;        // over every live contract linked to the tenant
    bool hadContracts = false;            // any live link, whatever the contract
    std::vector<TenantRent> rents{};      // the current contracts' rents, each with its period

    TenantLeaseStatus leaseStatus() const { return tenantLeaseStatus(activeCount, hadContracts); }
    bool isArchived() const { return tenant.archivedAt.has_value(); }
    bool operator==(const TenantRowData&) const = default;
};

// The figures above the tenants list.
struct TenantsSummary {
    std::int64_t total = 0;           // live, unarchived tenants
    std::int64_t withActive = 0;      // tenants on a current contract
    std::int64_t overdueTenants = 0;  // primary tenants with an overdue amount
    std::int64_t overdueMinor = 0;    // each overdue installment once, under its primary tenant
    bool operator==(const TenantsSummary&) const = default;
};

struct TenantFinancials {
    std::int64_t collectedMinor = 0;  // payments neither deleted nor voided
    std::int64_t overdueMinor = 0;
    std::int64_t activeCount = 0;
    bool operator==(const TenantFinancials&) const = default;
};

struct TenantPaymentRow {
    QString receiptNo{};
    QString paidOn{};
    std::int64_t amountMinor = 0;
    QString contractNo{};
    bool voided = false;
    bool operator==(const TenantPaymentRow&) const = default;
};

struct TenantContractRow {
    QString id{};
    QString contractNo{};
    QString status{};
    QString startDate{};
    QString endDate{};
    std::int64_t rentAmountMinor = 0;
    std::optional<QString> unitNames{};
    bool operator==(const TenantContractRow&) const = default;
};

struct TenantHistoryRow {
    QString op{};
    QString entityTable{};
    std::optional<QString> summaryKey{};
    std::int64_t changedAt = 0;
    bool operator==(const TenantHistoryRow&) const = default;
};

}  // namespace dv
