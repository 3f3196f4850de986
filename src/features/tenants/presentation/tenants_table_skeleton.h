#pragma once

#include "ui/table/dv_table_skeleton.h"

namespace dv {

// The tenants table's place while its first rows load.
using TenantsTableSkeleton = DvTableSkeleton;

}  // namespace dv
