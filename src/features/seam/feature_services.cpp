/*
 * Takes the date source from whatever database() returns, so an implementation of the interface
 * supplies no separate one.
 */
#include "features/seam/feature_services.h"

#include "core/db/app_database.h"

namespace dv {

DateSource& FeatureServices::dates() { return database().dates(); }

}  // namespace dv
