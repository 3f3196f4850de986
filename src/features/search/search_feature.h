#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// The search index (started with the shell) and the recent searches.
void registerSearchFeature(const FeatureRegistration& r);

}  // namespace dv
