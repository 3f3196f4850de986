#pragma once

#include "features/seam/section_pages.h"

namespace dv {

// Provides ExpensesRepository and ExpenseInsightsRepository (and the
// properties services its pickers read, when no feature gave them yet);
// ExpensesScreen is the Expenses section's page.
void registerExpensesFeature(const FeatureRegistration& r);

}  // namespace dv
