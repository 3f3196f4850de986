/*
 * Passes camera moves straight to the attached map; a call made with none attached is dropped, not
 * queued.
 */
#include "ui/map/dv_map_controller.h"

#include "ui/map/dv_map.h"

namespace dv {

void DvMapController::fitPoints(const QList<GeoPoint>& points, double maxZoom) {
    if (map_) map_->fit(points, maxZoom);
}

void DvMapController::moveTo(const GeoPoint& point, double zoom) {
    if (map_) map_->setCamera({point, zoom});
}

}  // namespace dv
