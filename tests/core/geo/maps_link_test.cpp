/*
 * Checks how pasted map links become points. decodeUriComponent undoes percent escapes or refuses
 * the text, parseGoogleMapsUrl searches the link for a coordinate pair, and validatedGeoPoint
 * turns two number texts into a point within range. Refusal is an empty optional, not an
 * exception. Two further predicates sort texts by host, telling full links from short ones, which
 * carry no coordinates in their text.
 */
#include "core/geo/maps_link.h"
#include "core/geo/uri_component.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dv;

// Decoding is all or nothing: one bad escape or one byte sequence that is not valid UTF-8 refuses
// the whole text. Hex digits may be of either case, as %2C and %2c show.
TEST(DecodeUriComponent, StrictPercentEscapes) {
    struct Case {
        const char* text;
        std::optional<const char*> decoded;
    };
    const Case cases[] = {
        {"24.7136%2C46.6753", "24.7136,46.6753"},
        {"a%2cb", "a,b"},
        {"%D8%A7%D9%84%D8%B1%D9%8A%D8%A7%D8%B6", "الرياض"},
        {"%2B+", "++"},  // "+" is left for the caller
        {"100%", std::nullopt},
        {"%4", std::nullopt},
        {"%zz", std::nullopt},
        {"%%41", std::nullopt},
        {"%C3", std::nullopt},       // a cut UTF-8 sequence
        {"%C3%28", std::nullopt},    // not a continuation byte
        {"%ED%A0%80", std::nullopt}, // an encoded surrogate
        {"%C0%AF", std::nullopt},    // an overlong form
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeUriComponent(QString::fromUtf8(c.text));
        // An empty expectation means refusal, so the value is read only after the assertion that
        // it exists.
        if (c.decoded) {
            ASSERT_TRUE(decoded.has_value()) << c.text;
            EXPECT_EQ(*decoded, QString::fromUtf8(*c.decoded)) << c.text;
        } else {
            EXPECT_FALSE(decoded.has_value()) << c.text;
        }
    }
}

// The cases fix the order of the patterns and how strict they are. A pair after q= may have a plus
// sign or an encoded comma and one after search/ may have a space, but a pair after @ allows
// neither a space nor a leading plus. Parameter names are case-sensitive, so Q= finds nothing. A
// latitude of 95.5 matches the pin pattern but fails the range, so the @ pair is used. A broken
// escape anywhere refuses the link, even when the coordinates before it are good.
TEST(ParseGoogleMapsUrl, FindsTheLinksPoint) {
    struct Case {
        const char* text;
        std::optional<GeoPoint> expected;
    };
    const GeoPoint riyadh{24.7136, 46.6753};
    const Case cases[] = {
        // The place pin wins over the view centre.
        {"https://www.google.com/maps/place/X/@24.7136,46.6753,17z/data=!3d24.714!4d46.676", GeoPoint{24.714, 46.676}},
        {"https://www.google.com/maps?q=24.7136,46.6753", riyadh},
        {"https://www.google.com/maps?hl=ar&ll=24.7136,46.6753", riyadh},
        {"https://www.google.com/maps?api=1&x=y&destination=24.7136,46.6753", riyadh},
        {"https://www.google.com/maps?q=24.7136%2C46.6753", riyadh},
        {"https://www.google.com/maps?q=24.7136,+46.6753", riyadh},
        {"https://www.google.com/maps/search/24.7136, 46.6753", riyadh},
        {"https://www.google.com/maps/@24.7136,46.6753,15z", riyadh},
        // A pattern's leftmost match only; a bad one hands over to the next pattern.
        {"https://www.google.com/maps?q=Riyadh&ll=24.7,46.6", GeoPoint{24.7, 46.6}},
        {"https://www.google.com/maps/place/!3d95.5!4d46.6/@24.7,46.6,12z", GeoPoint{24.7, 46.6}},
        {"https://www.google.com/maps?q=Riyadh", std::nullopt},
        {"https://www.google.com/maps?Q=24.7,46.6", std::nullopt},
        {"https://www.google.com/maps/@24.7136, 46.6753", std::nullopt},
        {"https://www.google.com/maps/@+24.7,46.6", std::nullopt},
        {"https://www.google.com/maps/@24.7136,46.6753 100%", std::nullopt},  // a stray per-cent sign
        {"https://www.google.com/maps/@24.7136,46.6753%FF", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseGoogleMapsUrl(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// Found by fuzzing: "nan" reads as a number and passed the range checks.
TEST(ValidatedGeoPoint, RefusesNumbersThatAreNoPoint) {
    EXPECT_EQ(dv::validatedGeoPoint(QStringLiteral("24.7"), QStringLiteral("46.6")), (dv::GeoPoint{24.7, 46.6}));
    for (const char* bad : {"nan", "-nan", "NaN", "inf", "-inf", "91", ""})
        EXPECT_EQ(dv::validatedGeoPoint(QString::fromLatin1(bad), QStringLiteral("0")), std::nullopt) << bad;
    EXPECT_EQ(dv::validatedGeoPoint(QStringLiteral("0"), QStringLiteral("nan")), std::nullopt);
}

// Host and path are matched without regard to case, and spaces around the text are ignored. For
// goo.gl the /maps path is required, so a bare goo.gl link is neither a maps link nor a short one.
TEST(MapsLinkKinds, ByHostTexts) {
    struct Case {
        const char* text;
        bool looksLike;
        bool isShort;
    };
    const Case cases[] = {
        {"HTTPS://WWW.GOOGLE.COM/MAPS/place/x", true, false},
        {"https://maps.app.goo.gl/abc123", true, true},
        {" https://goo.gl/maps/abc ", true, true},
        {"https://goo.gl/abc", false, false},
        {"google maps", false, false},
        {"24.7136, 46.6753", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(looksLikeMapsLink(QString::fromUtf8(c.text)), c.looksLike) << c.text;
        EXPECT_EQ(isShortMapsLink(QString::fromUtf8(c.text)), c.isShort) << c.text;
    }
}
