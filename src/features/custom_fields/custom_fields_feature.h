#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides CustomFieldsProviders (repository and live values). Detail views embed
// ExtraFieldsCard with it; the settings screen's fields and taxonomies tab will hold
// CustomFieldsSettingsCard, before the taxonomy card.
void registerCustomFieldsFeature(const FeatureRegistration& r);

}  // namespace dv
