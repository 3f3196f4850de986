#pragma once

#include <QString>

#include <cstdint>

namespace dv {

// A tenant's lease status, derived and never stored: active while a current
// contract holds the tenant, ended when only older or future links exist,
// none when the tenant was never linked. The order is the sort rank.
enum class TenantLeaseStatus { Active = 0, Ended = 1, None = 2 };

inline TenantLeaseStatus tenantLeaseStatus(std::int64_t activeCount, bool hadContracts) {
    if (activeCount > 0) return TenantLeaseStatus::Active;
    return hadContracts ? TenantLeaseStatus::Ended : TenantLeaseStatus::None;
}

// "active", "ended" or "none".
QString leaseStatusName(TenantLeaseStatus status);

}  // namespace dv
