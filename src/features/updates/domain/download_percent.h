#pragma once

#include "features/updates/domain/update_info.h"

#include <optional>

namespace dv {

// The whole percentage of a download, halves rounded up; none while the size is
// unknown (-1) or not yet reported (0).
inline std::optional<int> downloadPercent(const DownloadProgress& p) {
    if (p.total <= 0 || p.received < 0) return std::nullopt;
    return static_cast<int>((p.received * 200 + p.total) / (2 * p.total));
}

}  // namespace dv
