#pragma once

#include "core/geo/geo_point.h"

#include <QString>
#include <QUrl>

namespace dv {

// "https://<host>/?q=<lat>,<lng>", each number in the shortest form that reads
// back as the same double. Built as a URL, never as command text.
QUrl directionsUrl(const GeoPoint& point, const QString& host);

}  // namespace dv
