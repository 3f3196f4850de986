/*
 * Pins the arithmetic that turns an item's stored fractions into pixel boxes inside a zone, and
 * pointer moves back into fractions. x and y are shares of the zone's free room and w is a share
 * of its width, so a box that fills the zone has one possible position. The last test covers where
 * a name is placed beside a logo.
 */
#include "features/settings_branding/domain/designer_geometry.h"

#include <gtest/gtest.h>

namespace dv::designer {
namespace {

TEST(DesignerGeometryTest, BoxesMirrorRightToLeftAndClampTheirSize) {
    const QRectF ltr = itemBox({0, 0, 0.5}, 0.25, kLetterhead, false);
    EXPECT_EQ(ltr, QRectF(18, 18, 174, 43.5));
    const QRectF rtl = itemBox({0, 0, 0.5}, 0.25, kLetterhead, true);
    EXPECT_EQ(rtl, QRectF(384 - 18 - 174, 18, 174, 43.5));  // x 0 is the right edge
    // 16 * 0.4 = 6.4 is raised to a height of 8, and y 1 rests the box on the zone's lower edge.
    EXPECT_EQ(itemBox({0, 1, 0.01}, 0.4, kSignatureZone, false), QRectF(18, 449 + 76 - 8, 16, 8));
    EXPECT_EQ(itemBox({1, 0, 2}, 1, kLetterhead, false), QRectF(18, 18, 348, 52));
}

TEST(DesignerGeometryTest, DragsFollowThePointerMirroredAndClamped) {
    // Free width 348 - 174 = 174: a 17.4 pixel move is 0.1.
    EXPECT_NEAR(dragItem({0.5, 0.5, 0.5}, 0.1, kLetterhead, 17.4, 0, false).x, 0.6, 1e-12);
    EXPECT_NEAR(dragItem({0.5, 0.5, 0.5}, 0.1, kLetterhead, 17.4, 0, true).x, 0.4, 1e-12);
    EXPECT_EQ(dragItem({0.9, 0.9, 0.5}, 0.1, kLetterhead, 500, 500, false).x, 1);
    EXPECT_EQ(dragItem({0.9, 0.9, 0.5}, 0.1, kLetterhead, 500, 500, false).y, 1);
    EXPECT_EQ(dragItem({0.7, 0.3, 1.2}, 1, kLetterhead, 10, 10, false).x, 0);  // no free room: 0
    EXPECT_EQ(dragItem({0.7, 0.3, 1.2}, 1, kLetterhead, 10, 10, false).y, 0);
    // 34.8 of 348 pixels is 0.1 of width.
    EXPECT_NEAR(dragHandle({0, 0, 0.2}, -34.8, true).w, 0.3, 1e-12);  // leftwards widens right to left
    EXPECT_NEAR(dragHandle({0, 0, 0.2}, -34.8, false).w, 0.1, 1e-12);
    EXPECT_EQ(dragHandle({0, 0, 0.01}, 0.1, false).w, kMinW);
    // 0.5 + 348 / 348 = 1.5 is cut to the upper limit.
    EXPECT_EQ(dragHandle({0, 0, 0.5}, 348, false).w, kMaxW);
}

TEST(DesignerGeometryTest, TheNameClearsADefaultLogoOnly) {
    DocBrand brand;
    brand.logo = QByteArray("png");
    brand.headerStyle = QStringLiteral("logo_name");
    // With logo and name both shown and no name placement stored, x moves from 0 to 0.24.
    EXPECT_EQ(effectiveNamePlacement(brand).x, 0.24);
    brand.headerStyle = QStringLiteral("name");
    EXPECT_EQ(effectiveNamePlacement(brand).x, 0);
    brand.headerStyle = QStringLiteral("logo");
    brand.storedNamePlacement = DocBrand::defaultNamePlacement();
    EXPECT_EQ(effectiveNamePlacement(brand).x, 0);
}

}  // namespace
}  // namespace dv::designer
