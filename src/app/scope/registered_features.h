#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Every feature's register function, one line each: its pages and the
// services it offers the others.
void registerFeatures(const FeatureRegistration& r);

}  // namespace dv
