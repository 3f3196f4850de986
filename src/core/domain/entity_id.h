#pragma once

#include <QString>

#include <cstdint>

namespace dv {

// A new UUID version 7 in canonical lower-case text: 48 bits of Unix time in
// milliseconds, then random bits from a cryptographic source.
QString newEntityId();

// The same at a given instant; for callers holding an injected clock.
QString newEntityIdAt(std::int64_t unixMillis);

}  // namespace dv
