/*
 * Stores two factories and builds nothing itself: the repository is made over the run's database
 * on the first request for it, the screen whenever its page is built.
 */
#include "features/reports/reports_feature.h"

#include "features/reports/data/reports_repository.h"
#include "features/reports/presentation/reports_screen.h"
#include "features/seam/feature_services.h"

namespace dv {

void registerReportsFeature(const FeatureRegistration& r) {
    r.services.provide<ReportsRepository>([](FeatureServices& s) { return std::make_unique<ReportsRepository>(s.database()); });
    r.pages.setSectionPage(Section::Reports, [](const PageContext& c) { return new ReportsScreen(c); });
}

}  // namespace dv
