// Map links and typed coordinates: never a crash, and a point read is on the globe.
#include "core/geo/lat_lng_text.h"
#include "core/geo/maps_link.h"
#include "fuzz_input.h"

namespace {
void onGlobe(const std::optional<dv::GeoPoint>& p, const QString& typed) {
    if (p && !(p->lat >= -90 && p->lat <= 90 && p->lng >= -180 && p->lng <= 180)) dv::fuzz::broken("point off the globe", typed);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString typed = dv::fuzz::text(data, size);
    dv::looksLikeMapsLink(typed);
    dv::isShortMapsLink(typed);
    onGlobe(dv::parseGoogleMapsUrl(typed), typed);
    onGlobe(dv::parseLatLng(typed), typed);
    const QStringList two = typed.split(QLatin1Char(','));
    onGlobe(dv::validatedGeoPoint(two.value(0), two.value(1)), typed);
    return 0;
}
