#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides ReportsRepository; ReportsScreen is the Reports section's page.
void registerReportsFeature(const FeatureRegistration& r);

}  // namespace dv
