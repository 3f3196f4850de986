#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// The organisation repository for the other features; the settings screens join here.
void registerSettingsBrandingFeature(const FeatureRegistration& r);

}  // namespace dv
