/*
 * Recognises maps links by the substrings they hold and reads the point out of a full link.
 * Recognition compares lower-cased text only, while reading decodes the percent escapes and tries
 * the patterns in order of preference. The numbers of each match go through one shared range check
 * before a point is returned.
 */
#include "core/geo/maps_link.h"

#include "core/geo/uri_component.h"

#include <QRegularExpression>

#include <cmath>

namespace dv {

namespace {

// A number in a link: optional minus, digits, optional point and digits.
#define DV_LINK_NUMBER "(-?[0-9]+(?:\\.[0-9]+)?)"

// The list order is the order of preference, and every pattern captures latitude as group 1 and
// longitude as group 2, which parseGoogleMapsUrl relies on. The static list compiles the patterns
// once.
const QList<QRegularExpression>& linkPatterns() {
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QStringLiteral("!3d" DV_LINK_NUMBER "!4d" DV_LINK_NUMBER)),
        QRegularExpression(QStringLiteral("[?&](?:q|query|ll|center|destination)=" DV_LINK_NUMBER
                                          "\\s*,\\s*" DV_LINK_NUMBER)),
        QRegularExpression(QStringLiteral("/maps/(?:search|place|dir)/" DV_LINK_NUMBER "\\s*,\\s*" DV_LINK_NUMBER)),
        QRegularExpression(QStringLiteral("@" DV_LINK_NUMBER "," DV_LINK_NUMBER)),
    };
    return patterns;
}

#undef DV_LINK_NUMBER

}  // namespace

bool looksLikeMapsLink(const QString& text, const MapsLinkSettings& settings) {
    const QString t = text.trimmed().toLower();
    // The text is lower-cased but the settings are not, so labels and hosts have to be given in
    // lower case.
    return (t.contains(settings.domainLabel) && t.contains(QStringLiteral("maps"))) || isShortMapsLink(text, settings);
}

bool isShortMapsLink(const QString& text, const MapsLinkSettings& settings) {
    const QString t = text.trimmed().toLower();
    return t.contains(settings.mapsShortHost) || t.contains(settings.generalShortHost + QStringLiteral("/maps"));
}

std::optional<GeoPoint> validatedGeoPoint(const QString& lat, const QString& lng) {
    bool latOk = false;
    bool lngOk = false;
    const double la = lat.toDouble(&latOk);
    const double ln = lng.toDouble(&lngOk);
    // "nan" reads as a number and passes every comparison below.
    if (!latOk || !lngOk || !std::isfinite(la) || !std::isfinite(ln)) return std::nullopt;
    if (la < -90.0 || la > 90.0 || ln < -180.0 || ln > 180.0) return std::nullopt;
    return GeoPoint{la, ln};
}

std::optional<GeoPoint> parseGoogleMapsUrl(const QString& text) {
    // Decoding comes before matching so that "%2C" between the numbers reads as the comma the
    // patterns expect.
    std::optional<QString> decoded = decodeUriComponent(text.trimmed());
    if (!decoded) return std::nullopt;
    // A plus can stand for a space in a query: "24.7,+46.6" becomes "24.7, 46.6", which the
    // patterns accept.
    decoded->replace(u'+', u' ');
    // Only the leftmost match of each pattern counts; a bad one moves on to the next pattern.
    for (const QRegularExpression& pattern : linkPatterns()) {
        const QRegularExpressionMatch m = pattern.match(*decoded);
        if (!m.hasMatch()) continue;
        if (auto point = validatedGeoPoint(m.captured(1), m.captured(2))) return point;
    }
    return std::nullopt;
}

}  // namespace dv
