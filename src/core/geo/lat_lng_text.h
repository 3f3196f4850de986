#pragma once

#include "core/geo/geo_point.h"

#include <QString>

#include <optional>

namespace dv {

// Reads typed coordinates: two decimal numbers (latitude first, Arabic-Indic
// digits allowed) separated by commas, Arabic commas, semicolons or white
// space. None unless there are exactly two numbers within range; the pair is
// never swapped.
std::optional<GeoPoint> parseLatLng(const QString& text);

}  // namespace dv
