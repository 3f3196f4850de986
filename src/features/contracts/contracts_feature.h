#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// The contracts section: its repositories, the contract page's actions, the
// contracts list and the contract page.
void registerContractsFeature(const FeatureRegistration& r);

}  // namespace dv
