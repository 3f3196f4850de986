#pragma once

#include "features/properties/domain/node_status.h"
#include "features/properties/domain/property_list_row.h"
#include "features/properties/presentation/map/property_map_extras.h"
#include "ui/components/dv_pill.h"

#include <QColor>
#include <QString>

namespace dv {

struct AppColorTokens;

// The first rule that holds: overdue dues, open maintenance, no units, none
// let, some let, all let.
PropertyMarkerState markerStateOf(const PropertyListRow& row, const PropertyMapExtras& extras);

// The state's name in the legend and the card.
QString markerLabel(PropertyMarkerState state);
QColor markerColor(PropertyMarkerState state, const AppColorTokens& tokens);
DvPillTone markerTone(PropertyMarkerState state);

}  // namespace dv
