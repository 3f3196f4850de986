#pragma once

#include "features/properties/data/property_insight_rows.h"

#include <QHash>
#include <QString>

namespace dv {

// The map's extras by property id; a property missing from it counts as zero extras.
using PropertyMapExtrasById = QHash<QString, PropertyMapExtras>;

}  // namespace dv
