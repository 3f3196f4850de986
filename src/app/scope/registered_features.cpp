#include "app/scope/registered_features.h"

#include "features/comms/comms_feature.h"
#include "features/contracts/contracts_feature.h"
#include "features/custom_fields/custom_fields_feature.h"
#include "features/dashboard/dashboard_feature.h"
#include "features/expenses/expenses_feature.h"
#include "features/maintenance/maintenance_feature.h"
#include "features/onboarding/onboarding_feature.h"
#include "features/properties/properties_feature.h"
#include "features/owners/owners_feature.h"
#include "features/reports/reports_feature.h"
#include "features/payments/payments_feature.h"
#include "features/search/search_feature.h"
#include "features/settings_branding/settings_branding_feature.h"
#include "features/tenants/tenants_feature.h"

namespace dv {

void registerFeatures(const FeatureRegistration& r) {
    registerTenantsFeature(r);
    registerPropertiesFeature(r);
    registerOwnersFeature(r);
    registerSettingsBrandingFeature(r);
    registerOnboardingFeature(r);
    registerCustomFieldsFeature(r);
    registerCommsFeature(r);
    registerSearchFeature(r);
    registerReportsFeature(r);
    registerDashboardFeature(r);
    registerExpensesFeature(r);
    registerMaintenanceFeature(r);
    registerContractsFeature(r);
    registerPaymentsFeature(r);
}

}  // namespace dv
