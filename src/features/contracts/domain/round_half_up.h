#pragma once

#include <cstdint>

namespace dv {

// value × factor ÷ divisor in whole minor units, halves rounded up: with q and r
// the quotient and remainder, q + 1 when 2 × r ≥ divisor. The product is taken
// in 128 bits, so no rent or VAT rate can overflow it. `divisor` must be positive.
inline std::int64_t divRoundHalfUp(std::int64_t value, std::int64_t factor, std::int64_t divisor) {
    const __int128 product = static_cast<__int128>(value) * factor;
    __int128 q = product / divisor;
    __int128 r = product % divisor;
    if (r < 0) {  // floor division, so "up" means toward +infinity for negative amounts too
        q -= 1;
        r += divisor;
    }
    if (2 * r >= divisor) q += 1;
    return static_cast<std::int64_t>(q);
}

}  // namespace dv
