#pragma once

#include "core/geo/geo_point.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace dv {

class DvMap;

// Moves the camera of the one map it is given to. The caller creates it, hands it to
// a DvMap and keeps it while the map is shown; while no map is attached (before the
// map is first shown, after it is gone) every call does nothing.
class DvMapController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // No points: nothing. One point: centred at maxZoom. More: all inside the view
    // with 48 pixels to spare on each side, at a zoom between 0 and maxZoom.
    // Virtual so a test can record the camera moves a screen asks for.
    virtual void fitPoints(const QList<GeoPoint>& points, double maxZoom = 15.0);
    virtual void moveTo(const GeoPoint& point, double zoom);

    bool isAttached() const { return !map_.isNull(); }

private:
    friend class DvMap;
    QPointer<DvMap> map_;
};

}  // namespace dv
