#pragma once

#include <QString>

#include <optional>

namespace dv {

// The full-text match text of what the user typed: every piece, normalised,
// as a prefix phrase (all must match), and for a phone-like query one more
// phrase of its local digits as an alternative. None when the query is
// shorter than 2 characters or has no piece: nothing is searched then.
std::optional<QString> searchMatchText(const QString& query);

}  // namespace dv
