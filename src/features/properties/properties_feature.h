#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// The properties section: its repository, its shared live values and its two
// pages ("/properties" and "/properties/:id").
void registerPropertiesFeature(const FeatureRegistration& r);

}  // namespace dv
