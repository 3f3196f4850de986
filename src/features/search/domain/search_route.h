#pragma once

#include "features/search/domain/search_hit.h"

#include <QString>

#include <optional>

namespace dv {

// Where a hit opens. A unit opens on its property's units tab, so it needs the
// property's id; other kinds ignore it. None for an unknown kind.
std::optional<QString> searchRoute(const SearchHit& hit, const std::optional<QString>& unitPropertyId = std::nullopt);

}  // namespace dv
