#pragma once

#include <cstdint>

namespace dv {

class DbSession;

// How many index rows differ from what they should hold now: a record's
// document missing or out of date (an old name, a phone since added), or a
// row left over from a record that has none. 0 when there is no index yet.
// Reads every live record's document, a chunk of rows at a time.
std::int64_t staleSearchDocuments(DbSession& s);

}  // namespace dv
