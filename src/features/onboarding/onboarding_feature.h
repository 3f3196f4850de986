#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// The first-run wizard as the onboarding page.
void registerOnboardingFeature(const FeatureRegistration& r);

}  // namespace dv
