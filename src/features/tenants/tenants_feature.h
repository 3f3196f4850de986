#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides TenantsRepository and TenantInsightsRepository; TenantsScreen is
// the Tenants section's page and TenantDetailScreen its detail page. The page's
// "Send message" asks the registry for the MessageComposer.
void registerTenantsFeature(const FeatureRegistration& r);

}  // namespace dv
