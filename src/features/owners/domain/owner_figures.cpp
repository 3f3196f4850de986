/*
 * Integer arithmetic for owners' figures: a rounded occupancy percentage and the running net of a
 * statement.
 */
#include "features/owners/domain/owner_figures.h"

namespace dv {

std::optional<std::int64_t> occupancyPercent(std::int64_t occupied, std::int64_t units) {
    if (units <= 0) return std::nullopt;
    // occupied * 100 / units, rounded half away from zero, in integers.
    const std::int64_t twice = occupied * 200;
    // Adding half the divisor before the truncating division rounds: 1 of 8 gives (200 + 8) / 16 =
    // 13.
    const std::int64_t rounded = (twice >= 0 ? twice + units : twice - units) / (2 * units);
    return rounded;
}

std::vector<OwnerLedgerEntry> withRunningNet(std::vector<OwnerLedgerEntry> lines) {
    std::int64_t net = 0;
    for (OwnerLedgerEntry& line : lines) {
        net += line.inMinor - line.outMinor;
        line.netMinor = net;
    }
    return lines;
}

}  // namespace dv
