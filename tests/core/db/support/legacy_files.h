#pragma once

#include <QString>

#include <cstdint>

namespace dv {
class Clock;
}

namespace dv::test {

// When a legacy file was written; the migration runs at a later time.
inline constexpr std::int64_t kLegacyTimeMs = 1600000000000;  // September 2020

// A plain database file as the release of schema `version` (1 to 9) left it:
// its tables, the reference rows that release seeded, a default owner, number
// sequences and sample rows of every table it had. Rows by id:
//   owners o-default, o-2; properties p-1 (villa), p-2 (building), p-3 (castle, no such type);
//   property_nodes n-1 (floor) > n-2 (apartment); tenants t-1 (phone), t-2 (NULL phone),
//   t-3 ("" phone), t-4 (deleted, phone); contracts c-1; installments i-1; payments pay-1;
//   from version 4 on also expenses, tickets and custom fields; from 5 settings and a
//   notification; from 7 a city and a district.
QString buildLegacyFile(int version, const QString& dir);

}  // namespace dv::test
