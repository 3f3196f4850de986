#pragma once

#include "core/domain/money.h"

namespace dv {

// VAT at the fixed 15 % on a net amount, in whole minor units rounded half
// away from zero: (a × 15 + 50) / 100 for a ≥ 0. Integer arithmetic only.
Money fifteenPercentVat(Money amount);

}  // namespace dv
