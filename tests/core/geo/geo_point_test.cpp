/*
 * Fixes how a coordinate pair compares and how it is written. Equality is exact, with no
 * tolerance, and there are two text forms: a debug form with the shortest digits that read back to
 * the same double, and a display form with six decimals.
 */
#include "core/geo/geo_point.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

using namespace dv;

TEST(GeoPoint, EqualityIsExactAndNaNEqualsNothing) {
    EXPECT_EQ((GeoPoint{24.7136, 46.6753}), (GeoPoint{24.7136, 46.6753}));
    EXPECT_NE((GeoPoint{24.7136, 46.6753}), (GeoPoint{24.7136, 46.67530000001}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const GeoPoint p{nan, 1.0};
    // NaN differs from itself, so a point holding one is unequal even to itself.
    EXPECT_NE(p, p);
}

TEST(GeoPoint, TextForms) {
    struct Case { GeoPoint p; const char* debug; const char* coordinates; };
    const Case cases[] = {
        {{24.0, 46.6753}, "GeoPoint(24.0, 46.6753)", "24.000000, 46.675300"},
        {{24.7136, 46.6753}, "GeoPoint(24.7136, 46.6753)", "24.713600, 46.675300"},
        {{-33.5, 0.1}, "GeoPoint(-33.5, 0.1)", "-33.500000, 0.100000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.p.toString(), QString::fromUtf8(c.debug));
        EXPECT_EQ(c.p.coordinateText(), QString::fromUtf8(c.coordinates));
    }
}

TEST(GeoPoint, DebugTextIsTheShortestRoundTrip) {
    const GeoPoint points[] = {{0.1 + 0.2, 1e-7}, {-89.99999999999999, 179.00000000000003}, {1e21, -0.0}};
    for (const GeoPoint& p : points) {
        const QString text = p.toString();
        // Drops the nine characters of "GeoPoint(" and the closing parenthesis, leaving the two
        // numbers.
        const QStringList numbers = text.mid(9, text.size() - 10).split(QStringLiteral(", "));
        ASSERT_EQ(numbers.size(), 2) << text.toStdString();
        EXPECT_EQ(numbers[0].toDouble(), p.lat) << text.toStdString();
        EXPECT_EQ(numbers[1].toDouble(), p.lng) << text.toStdString();
    }
    // The sum is not the double nearest to 0.3, so all 17 digits are needed.
    EXPECT_EQ((GeoPoint{0.1 + 0.2, 1}).toString(), QStringLiteral("GeoPoint(0.30000000000000004, 1.0)"));
}
