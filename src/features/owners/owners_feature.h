#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides OwnersRepository and OwnerInsightsRepository; OwnersScreen is the
// Owners section's page and OwnerDetailScreen its detail page. The page's
// "Send message" asks the registry for the MessageComposer.
void registerOwnersFeature(const FeatureRegistration& r);

}  // namespace dv
