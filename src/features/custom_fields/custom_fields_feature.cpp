#include "features/custom_fields/custom_fields_feature.h"

#include "features/custom_fields/application/custom_fields_providers.h"
#include "features/seam/feature_services.h"

namespace dv {

void registerCustomFieldsFeature(const FeatureRegistration& r) {
    r.services.provide<CustomFieldsProviders>(
        [](FeatureServices& s) { return std::make_unique<CustomFieldsProviders>(s.database()); });
}

}  // namespace dv
