#include "app/router/section_pages.h"

#include "app/scope/app_scope.h"
#include "features/onboarding/presentation/onboarding_screen.h"

namespace dv {

// Each screen joins the router with one line here, for example:
//   pages.setSectionPage(Section::Contracts, [](const PageContext& c) { return new ContractsScreen(c.scope); });
//   pages.setDetailPage(Section::Contracts, [](const PageContext& c) {
//       return new ContractDetailScreen(c.scope, c.match.id, c.match.initialTab); });
void registerPages(SectionPages& pages) {
    pages.setOnboardingPage([](const PageContext& c) {
        return new OnboardingScreen(c.scope.prefs(), c.scope.secureStore(), c.scope.organizations());
    });
}

}  // namespace dv
