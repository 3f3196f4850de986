/*
 * Connects the payments section to the rest of the application by registering how its
 * repositories, its list choices and its page are made; each factory draws what it needs from the
 * services or page context passed to it.
 */
#include "features/payments/payments_feature.h"

#include "features/payments/application/payments_list_controller.h"
#include "features/payments/data/payment_insights_repository.h"
#include "features/payments/data/payments_repository.h"
#include "features/payments/presentation/payments_screen.h"
#include "features/seam/feature_services.h"
#include "features/seam/list_choices.h"

namespace dv {

void registerPaymentsFeature(const FeatureRegistration& r) {
    r.services.provide<PaymentsRepository>([](FeatureServices& s) { return std::make_unique<PaymentsRepository>(s.database()); });
    // Unlike PaymentsRepository, this one is also given the clock.
    r.services.provide<PaymentInsightsRepository>(
        [](FeatureServices& s) { return std::make_unique<PaymentInsightsRepository>(s.database(), s.clock()); });
    provideListChoices<PaymentsListController>(r.services);
    r.pages.setSectionPage(Section::Payments, [](const PageContext& c) { return new PaymentsScreen(c); });
}

}  // namespace dv
