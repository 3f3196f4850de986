/*
 * Tests the basic geographic helpers: reading a typed latitude and longitude, great-circle
 * distance, region names and the display name of a place. Bad input is answered with an empty
 * value, nullopt or an empty string. The coordinate table shows both the separators accepted and
 * the range limits.
 */
#include "core/geo/geo_distance.h"
#include "core/geo/geo_refs.h"
#include "core/geo/lat_lng_text.h"
#include "core/geo/sa_regions.h"

#include <gtest/gtest.h>

#include <numbers>
#include <optional>

using namespace dv;

TEST(ParseLatLng, ReadsTypedPairs) {
    struct Case {
        const char* text;
        std::optional<GeoPoint> expected;
    };
    const GeoPoint riyadh{24.7136, 46.6753};
    // Latitude comes first and may reach 90 either way, longitude 180, limits included. Separators
    // in a row count as one, and exponents are read, so .5e1 is 5. Exactly two finite numbers are
    // needed: 1e999 overflows a double and is refused.
    const Case cases[] = {
        {"24.7136, 46.6753", riyadh},
        {"24.7136 46.6753", riyadh},
        {"24.7136;46.6753", riyadh},
        {"24.7136,,46.6753", riyadh},
        {" ٢٤.٧١٣٦ ، ٤٦.٦٧٥٣ ", riyadh},
        {"۲۴.۷۱۳۶,۴۶.۶۷۵۳", riyadh},
        {"+24.7136,\t.5e1", GeoPoint{24.7136, 5.0}},
        {"90, -180", GeoPoint{90, -180}},
        {"-90 180", GeoPoint{-90, 180}},
        {"46.6753 24.7136", GeoPoint{46.6753, 24.7136}},  // never swapped
        // The Arabic decimal separator is not a point.
        {"٢٤٫٧١٣٦, ٤٦٫٦٧٥٣", std::nullopt},
        {"1 2 3", std::nullopt},
        {"24.7136", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"24.7a, 46.6", std::nullopt},
        {"0x10, 5", std::nullopt},
        {"90.0001, 0", std::nullopt},
        {"0, 180.5", std::nullopt},
        {"1e999, 0", std::nullopt},
        {"nan, 0", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseLatLng(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(HaversineKm, GreatCircleOnA6371KmSphere) {
    EXPECT_EQ(haversineKm(24.7, 46.6, 24.7, 46.6), 0.0);
    // One degree along the equator is 6371 * pi / 180, about 111.195 km.
    EXPECT_NEAR(haversineKm(0, 0, 0, 1), 111.195, 0.0005);
    // Opposite points are half the circumference apart, the largest distance possible and the case
    // where rounding could push the inverse sine out of its domain.
    EXPECT_NEAR(haversineKm(0, 0, 0, 180), std::numbers::pi * 6371.0, 1e-9);
    EXPECT_NEAR(haversineKm(0, 0, 0, 180), 20015.087, 0.0005);
    EXPECT_DOUBLE_EQ(haversineKm(24.7, 46.6, 21.4, 39.8), haversineKm(21.4, 39.8, 24.7, 46.6));
}

TEST(SaRegionName, ThirteenRegionsInBothLanguages) {
    EXPECT_EQ(saRegionName(5, true), QStringLiteral("المنطقة الشرقية"));
    EXPECT_EQ(saRegionName(5, false), QStringLiteral("Eastern Region"));
    EXPECT_EQ(saRegionName(1, true), QStringLiteral("منطقة الرياض"));
    EXPECT_EQ(saRegionName(13, false), QStringLiteral("Al Jouf Region"));
    // The numbers run from 1 to 13, so these are both neighbours of the range and a negative.
    for (int outside : {0, 14, -1}) {
        EXPECT_EQ(saRegionName(outside, true), QString());
        EXPECT_EQ(saRegionName(outside, false), QString());
    }
}

TEST(GeoRefs, DisplayNameFallsBackToArabic) {
    const GeoCityRef withEnglish{3, 1, QStringLiteral("الرياض"), QStringLiteral("Riyadh"), {24.7, 46.7}};
    const GeoDistrictRef arabicOnly{3, QStringLiteral("الورود"), std::nullopt, {24.7, 46.7}};
    EXPECT_EQ(geoDisplayName(withEnglish, true), QStringLiteral("الرياض"));
    EXPECT_EQ(geoDisplayName(withEnglish, false), QStringLiteral("Riyadh"));
    // With no English name the Arabic one is returned, so a label is not left blank.
    EXPECT_EQ(geoDisplayName(arabicOnly, false), QStringLiteral("الورود"));
}
