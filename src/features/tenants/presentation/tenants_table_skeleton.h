#pragma once

#include "ui/table/dv_table_skeleton.h"

namespace dv {

// The tenants table's place while its first rows load: a card of grey bars.
class TenantsTableSkeleton final : public DvTableSkeleton {
public:
    explicit TenantsTableSkeleton(QWidget* parent = nullptr);
};

}  // namespace dv
