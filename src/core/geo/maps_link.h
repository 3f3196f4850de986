#pragma once

#include "core/geo/geo_point.h"
#include "core/geo/maps_link_settings.h"

#include <QString>

#include <optional>

namespace dv {

// True for a text that names the maps service: its domain label together with
// "maps", or a short link (case-insensitive, anywhere in the text).
bool looksLikeMapsLink(const QString& text, const MapsLinkSettings& settings = {});

// True for a text holding the maps short-link host, or the general short-link
// host followed by "/maps" (case-insensitive, anywhere in the text).
bool isShortMapsLink(const QString& text, const MapsLinkSettings& settings = {});

// The point a full maps link carries, searched in a fixed order: the place pin
// (!3d…!4d…), a query value (q, query, ll, center, destination), a path under
// /maps/search|place|dir/, then the view centre (@lat,lng). None without one, or
// when the link's percent escapes do not decode. No network access.
std::optional<GeoPoint> parseGoogleMapsUrl(const QString& text);

// The point of two number texts when both read as finite numbers and lie in range.
std::optional<GeoPoint> validatedGeoPoint(const QString& lat, const QString& lng);

}  // namespace dv
