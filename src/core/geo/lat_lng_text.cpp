/*
 * Turns typed coordinates into a point in stages: fold digits, split, match each piece against a
 * strict number pattern, convert, check ranges. The first stage that fails gives none.
 */
#include "core/geo/lat_lng_text.h"

#include "core/formatting/digits.h"

#include <QRegularExpression>

#include <cmath>

namespace dv {

namespace {

// Optional sign, digits with an optional fraction or a fraction alone, optional exponent.
std::optional<double> readDecimal(const QString& piece) {
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (!number.match(piece).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = piece.toDouble(&ok);
    // The pattern admits any exponent, so "1e999" gets this far and is refused here.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

std::optional<GeoPoint> parseLatLng(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,،;\\s]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // A decimal comma splits its number: "24,7 46,6" makes four pieces and gives none.
    const QStringList pieces = foldDigits(text.trimmed()).split(separators, Qt::SkipEmptyParts);
    if (pieces.size() != 2) return std::nullopt;
    const auto lat = readDecimal(pieces[0]);
    const auto lng = readDecimal(pieces[1]);
    if (!lat || !lng) return std::nullopt;
    if (*lat < -90.0 || *lat > 90.0 || *lng < -180.0 || *lng > 180.0) return std::nullopt;
    return GeoPoint{*lat, *lng};
}

}  // namespace dv
