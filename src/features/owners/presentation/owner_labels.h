#pragma once

#include <QString>

#include <cstdint>

namespace dv {

// The overdue card's detail: how many owners have overdue dues, by the
// language's plural forms ("no overdue", "1 owner with overdue", ...).
QString ownersWithOverdue(std::int64_t n);

// "Default" / "افتراضي": the pill and the status of the office's own owner.
QString defaultOwnerLabel();

}  // namespace dv
