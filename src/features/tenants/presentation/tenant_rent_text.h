#pragma once

#include "features/tenants/data/tenant_insight_rows.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace dv {

// A tenant's current rents of one payment period, added up.
struct PeriodRent {
    QString frequency{};
    std::int64_t amountMinor = 0;
    std::vector<std::int64_t> leases{};  // each contract's rent, in the row's order
    bool operator==(const PeriodRent&) const = default;
};

// The rents added up per payment period, the shortest period first (a month
// before a quarter), unknown periods last by their code.
std::vector<PeriodRent> rentsByPeriod(const std::vector<TenantRent>& rents);

// The rent cell, short and on one line whatever the number of leases: the sum
// when every rent has one period; else the shortest period's sum and "+n" for
// the other periods, which the tooltip gives with their words. No rent reads "—".
QString rentCellText(const TenantRowData& row);
// The unit cell: the first unit's building, and under it the unit itself and
// "+n" for the others (a second line kept whole: the building's name gives way
// before the unit's kind and number); the tooltip gives each unit whole on its
// line where there are several (UnitsLabel).
QString unitCellText(const TenantRowData& row);
QString unitCellSubText(const TenantRowData& row);
QString unitToolTip(const TenantRowData& row);
// Every period on its own line with its sum and period, and the rents that make
// it up when there are several, then what "+n" counts; empty without rents.
QString rentToolTip(const TenantRowData& row);

}  // namespace dv
