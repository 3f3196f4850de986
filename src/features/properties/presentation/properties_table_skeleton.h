#pragma once

#include "ui/table/dv_table_skeleton.h"

namespace dv {

// The properties table's place while its first rows load.
class PropertiesTableSkeleton final : public DvTableSkeleton {
public:
    explicit PropertiesTableSkeleton(QWidget* parent = nullptr) : DvTableSkeleton({140, 80, 60}, 4, parent) {}
};

}  // namespace dv
