/*
 * Wires the owners feature into the application: its two repositories and its list choices go into
 * the services, its list and detail pages into the page registry. Both repositories are built on
 * the same database, and the insights one also takes the clock.
 */
#include "features/owners/owners_feature.h"

#include "features/owners/application/owners_list_controller.h"
#include "features/owners/data/owner_insights_repository.h"
#include "features/owners/data/owners_repository.h"
#include "features/owners/presentation/owner_detail_screen.h"
#include "features/owners/presentation/owners_screen.h"
#include "features/seam/feature_services.h"
#include "features/seam/list_choices.h"

namespace dv {

void registerOwnersFeature(const FeatureRegistration& r) {
    r.services.provide<OwnersRepository>([](FeatureServices& s) { return std::make_unique<OwnersRepository>(s.database()); });
    r.services.provide<OwnerInsightsRepository>(
        [](FeatureServices& s) { return std::make_unique<OwnerInsightsRepository>(s.database(), s.clock()); });
    provideListChoices<OwnersListController>(r.services);
    // Both pages register under Section::Owners, one as the section's page and one as its detail
    // page.
    r.pages.setSectionPage(Section::Owners, [](const PageContext& c) { return new OwnersScreen(c); });
    r.pages.setDetailPage(Section::Owners, [](const PageContext& c) { return new OwnerDetailScreen(c); });
}

}  // namespace dv
