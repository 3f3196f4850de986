#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides PropertiesRepository with its PropertiesProviders, and
// PropertyInsightsRepository with its PropertyInsightsProviders (the figures,
// tabs, map extras and ledger of the property screens).
void registerPropertiesFeature(const FeatureRegistration& r);

}  // namespace dv
