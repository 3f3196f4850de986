#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides CashFlowChartStyle; DashboardScreen is the Dashboard section's page.
void registerDashboardFeature(const FeatureRegistration& r);

}  // namespace dv
