#include "core/geo/geo_point.h"

#include <charconv>
#include <cmath>

namespace dv {

namespace {

QString shortestNumber(double v) {
    if (std::isnan(v)) return QStringLiteral("NaN");
    if (std::isinf(v)) return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // The shortest text that reads back as the same double.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
    QString s = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString::number(v, 'g', 17);
    // An integral value keeps one decimal so it still reads as a real.
    if (!s.contains(u'.') && !s.contains(u'e')) s += QStringLiteral(".0");
    return s;
}

}  // namespace

QString GeoPoint::toString() const {
    return QStringLiteral("GeoPoint(%1, %2)").arg(shortestNumber(lat), shortestNumber(lng));
}

QString GeoPoint::coordinateText() const {
    return QStringLiteral("%1, %2").arg(QString::number(lat, 'f', 6), QString::number(lng, 'f', 6));
}

}  // namespace dv
