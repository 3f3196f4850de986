#pragma once

#include "core/geo/geo_point.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace dv {

// One caller-supplied marker: `child` is drawn size x size, centred on `point`,
// under a hand cursor. The map takes ownership of `child`.
struct DvMapMarker {
    GeoPoint point;
    double size = 32.0;
    QPointer<QWidget> child;
    std::function<void()> onTap;
};

}  // namespace dv
