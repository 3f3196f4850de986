#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides PaymentsRepository and PaymentInsightsRepository; PaymentsScreen is
// the Payments section's page. Its messages go through the MessageComposer,
// its notices through NotifierAccess and its receipts through DocumentBranding.
void registerPaymentsFeature(const FeatureRegistration& r);

}  // namespace dv
