/*
 * Supplies the factory for the onboarding page; the services are looked up in the page's own
 * context when the factory runs, not at registration.
 */
#include "features/onboarding/onboarding_feature.h"

#include "features/onboarding/presentation/onboarding_screen.h"
#include "features/settings_branding/application/app_prefs.h"
#include "features/settings_branding/data/organization_repository.h"

namespace dv {

void registerOnboardingFeature(const FeatureRegistration& r) {
    r.pages.setOnboardingPage([](const PageContext& c) {
        return new OnboardingScreen(c.services.get<AppPrefs>(), c.services.secureStore(),
                                    c.services.get<OrganizationRepository>());
    });
}

}  // namespace dv
