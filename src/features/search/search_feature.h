#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// The search index (started on first use) and the recent searches.
void registerSearchFeature(const FeatureRegistration& r);

}  // namespace dv
