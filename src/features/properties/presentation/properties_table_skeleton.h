#pragma once

#include "ui/table/dv_table_skeleton.h"

namespace dv {

// The properties table's place while its first rows load.
using PropertiesTableSkeleton = DvTableSkeleton;

}  // namespace dv
