#pragma once

#include <QDateTime>
#include <QString>

namespace dv {

// The moment in UTC as ISO-8601 with six fractional digits and "Z", for
// example 2025-03-01T11:05:09.123456Z. QDateTime keeps milliseconds, so the
// last three digits are zeros.
QString utcIsoMicros(const QDateTime& moment);

}  // namespace dv
