#include "features/settings_branding/settings_branding_feature.h"

#include "features/settings_branding/data/organization_repository.h"

namespace dv {

void registerSettingsBrandingFeature(const FeatureRegistration& r) {
    r.services.provide<OrganizationRepository>(
        [](FeatureServices& s) { return std::make_unique<OrganizationRepository>(s.database()); });
}

}  // namespace dv
