/*
 * Checks how the placements of logo, name, signature and stamp are read from JSON text and written
 * back. Text that cannot be used yields defaults instead of an error, and the name stays unset
 * unless the text holds one, so a stored name can be told from a default. Encoding writes the four
 * in a fixed order, with decimals even for whole numbers.
 */
#include "features/settings_branding/domain/doc_layout.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

void expectPlacement(const DocPlacement& p, double x, double y, double w) {
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.w, w);
}

void expectDefaults(const DocLayout& l) {
    expectPlacement(l.logo, 0, 0.5, 0.16);
    EXPECT_FALSE(l.storedName.has_value());
    expectPlacement(l.signature, 0, 0.4, 0.2);
    expectPlacement(l.stamp, 0.8, 0.2, 0.13);
}

TEST(DocLayoutTest, UnreadableTextGivesTheFourDefaults) {
    // A string or a boolean in place of a number gives the default placement, so logo has width
    // 0.16 here and not the 0.18 used for a missing w.
    for (const char* text : {"", "[]", "null", "{", "42", R"({"logo":{"x":"0.5"}})", R"({"stamp":{"w":true}})"}) {
        SCOPED_TRACE(text);
        expectDefaults(decodeLayout(QString::fromUtf8(text)));
    }
    expectDefaults(decodeLayout(std::nullopt));
}

TEST(DocLayoutTest, MembersReadAsStoredOthersDefault) {
    const DocLayout stampOnly = decodeLayout(QStringLiteral(R"({"stamp":{"x":1,"y":0,"w":0.3}})"));
    expectPlacement(stampOnly.stamp, 1, 0, 0.3);
    expectPlacement(stampOnly.logo, 0, 0.5, 0.16);
    EXPECT_FALSE(stampOnly.storedName);

    const DocLayout onlyY = decodeLayout(QStringLiteral(R"({"logo":{"y":0.3},"name":{"x":null},"signature":7})"));
    // An object that is present but lacks w gets 0.18, whereas a missing logo object gets 0.16; a
    // missing or null x reads as 0.
    expectPlacement(onlyY.logo, 0, 0.3, 0.18);
    ASSERT_TRUE(onlyY.storedName);
    expectPlacement(*onlyY.storedName, 0, 0, 0.18);
    expectPlacement(onlyY.signature, 0, 0.4, 0.2);  // not an object: its default

    // Out of range values pass unchanged; a stored name equal to the default stays stored.
    const DocLayout odd = decodeLayout(QStringLiteral(R"({"logo":{"x":1.7,"y":0.5,"w":-1},"name":{"x":0.0,"y":0.5,"w":0.22}})"));
    expectPlacement(odd.logo, 1.7, 0.5, -1);
    EXPECT_TRUE(odd.storedName.has_value());
}

TEST(DocLayoutTest, EncodeWritesFourMembersInOrderWithDecimals) {
    EXPECT_EQ(encodeLayout(DocBrand::defaultLogoPlacement(), DocBrand::defaultNamePlacement(),
                           DocBrand::defaultSignaturePlacement(), DocBrand::defaultStampPlacement()),
              QStringLiteral(R"({"logo":{"x":0.0,"y":0.5,"w":0.16},"name":{"x":0.0,"y":0.5,"w":0.22},)"
                             R"("signature":{"x":0.0,"y":0.4,"w":0.2},"stamp":{"x":0.8,"y":0.2,"w":0.13}})"));
    // None of these placements equals its default, so a decoder that fell back would be noticed.
    const QString text = encodeLayout({1, 0.25, 0.6}, {0.1, 0.2, 0.3}, {0, 1, 0.05}, {0.5, 0.5, 0.5});
    const DocLayout back = decodeLayout(text);
    expectPlacement(back.logo, 1, 0.25, 0.6);
    expectPlacement(back.name(), 0.1, 0.2, 0.3);
    expectPlacement(back.signature, 0, 1, 0.05);
}

}  // namespace
}  // namespace dv
