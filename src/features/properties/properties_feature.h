#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides PropertiesRepository with its PropertiesProviders, and
// PropertyInsightsRepository with its PropertyInsightsProviders (the figures,
// tabs, map extras and ledger of the property screens); PropertiesScreen is
// the Properties section's page and PropertyDetailScreen its detail page.
void registerPropertiesFeature(const FeatureRegistration& r);

}  // namespace dv
