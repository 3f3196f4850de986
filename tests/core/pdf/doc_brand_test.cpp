/*
 * Checks the branding data used in printed documents: which organisation name to show, which
 * colours follow from an accent text, and where an image sits. Missing values fall back to
 * defaults, while malformed ones throw std::invalid_argument, so a bad stored value is not
 * silently replaced.
 */
#include "core/pdf/doc_brand.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using dv::DocBrand;
using dv::DocPlacement;
using dv::paletteFor;

// The argument is true for right-to-left documents. With no names there is no result; a name of
// spaces counts as missing, so a left-to-right document then takes the Arabic name.
TEST(DocBrand, OrgNameForPicksEnglishOnlyForLtrAndNonBlank) {
    DocBrand brand;
    EXPECT_FALSE(brand.orgNameFor(false).has_value());
    brand.nameAr = QString::fromUtf8("مكتب الدار");
    brand.nameEn = QStringLiteral("   ");
    EXPECT_EQ(brand.orgNameFor(false), brand.nameAr);
    brand.nameEn = QStringLiteral("Dar Office");
    EXPECT_EQ(brand.orgNameFor(false), brand.nameEn);
    EXPECT_EQ(brand.orgNameFor(true), brand.nameAr);
}

TEST(DocBrand, PaletteDefaultsAndAccentForms) {
    const QColor accent = paletteFor(std::nullopt).accent;
    EXPECT_EQ(accent, QColor(0x22, 0x30, 0x49));
    for (const char* text : {"", "#223049", "223049"})
        EXPECT_EQ(paletteFor(QString::fromLatin1(text)).accent, accent) << text;
    const dv::PdfPalette p = paletteFor(std::nullopt);
    EXPECT_EQ(p.ink, QColor(0x1F, 0x24, 0x30));
    EXPECT_EQ(p.zebra, QColor(0xF7, 0xF8, 0xFA));
    // The tint matches one tenth of the accent over white: for red, 255 - 0.1 * (255 - 34) =
    // 232.9, which is e9.
    EXPECT_EQ(p.accentTint.toRgb().name(), QStringLiteral("#e9eaed"));
    EXPECT_EQ(paletteFor(QStringLiteral("#abc")).accent, QColor(0xAA, 0xBB, 0xCC));
    // In the eight-digit form alpha comes last, unlike in QColor's own #AARRGGBB text.
    EXPECT_EQ(paletteFor(QStringLiteral("#22304980")).accent.alpha(), 0x80);
    // A sign or a space inside the digits is refused although the length is right, and so is a
    // four-digit form.
    for (const char* bad : {"#12345G", "#-12345", "#12 345", "#1234"})
        EXPECT_THROW(paletteFor(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

// An absent or null member takes its default, such as 0.18 for w, but a member of another type
// throws: the text "0.5" is not converted to a number.
TEST(DocPlacement, JsonRoundTripAndDefaults) {
    const auto parse = [](const char* json) {
        return DocPlacement::fromJson(QJsonDocument::fromJson(json).object());
    };
    const DocPlacement a = parse(R"({"x": 1, "y": 0})");
    EXPECT_EQ(a.x, 1.0);
    EXPECT_EQ(a.y, 0.0);
    EXPECT_EQ(a.w, 0.18);
    const DocPlacement b = parse(R"({"x": null})");
    EXPECT_EQ(b.x, 0.0);
    EXPECT_EQ(b.w, 0.18);
    EXPECT_THROW(parse(R"({"x": "0.5"})"), std::invalid_argument);
    EXPECT_THROW(parse(R"({"w": [1]})"), std::invalid_argument);

    const QByteArray json = QJsonDocument(DocBrand::defaultStampPlacement().toJson()).toJson(QJsonDocument::Compact);
    EXPECT_EQ(json, QByteArray(R"({"w":0.13,"x":0.8,"y":0.2})"));  // QJsonObject keeps keys sorted

    // An empty optional keeps the old value, so only w changes.
    const DocPlacement c = DocPlacement{0.1, 0.2, 0.3}.copyWith(std::nullopt, std::nullopt, 0.5);
    EXPECT_EQ(c.x, 0.1);
    EXPECT_EQ(c.y, 0.2);
    EXPECT_EQ(c.w, 0.5);
}
