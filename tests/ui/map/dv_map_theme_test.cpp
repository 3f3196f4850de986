/*
 * Checks which colours a map draws with: those of the application theme, until a style is given
 * through setStyle() or at construction, which then outlasts later theme changes. The tests switch
 * the shared theme, grab the map as an image and compare a corner pixel and a pixel in the pin's
 * head with the expected colours.
 */
#include "map_test_fixture.h"

using namespace dv;
using namespace dv::test;

namespace {

class MapThemeTest : public MapTest {
protected:
    void SetUp() override { DvTheme::instance().apply(Brightness::Light, 1.0); }
    // The theme belongs to the whole process, so a test that ends in dark would change the colours
    // for those after it.
    void TearDown() override { DvTheme::instance().apply(Brightness::Light, 1.0); }

    static QColor corner(DvMap& map) { return map.grab().toImage().pixelColor(3, 3); }
    static QColor pinHead(DvMap& map) {
        // Seven pixels left and 24 up from the pin's tip lies inside its head, where its fill
        // colour shows.
        const QPointF point = map.toView(kRiyadh);
        return map.grab().toImage().pixelColor(QPointF(point.x() - 7, point.y() - 24).toPoint());
    }
};

TEST_F(MapThemeTest, FollowsTheThemeUntilGivenAStyleOfItsOwn) {
    DvMapInputs in = inputs();
    in.pin = kRiyadh;
    auto map = showMap(in);
    EXPECT_EQ(corner(*map), AppColorTokens::light().background);
    EXPECT_EQ(pinHead(*map), AppColorTokens::light().success);

    DvTheme::instance().apply(Brightness::Dark, 1.0);
    EXPECT_EQ(corner(*map), AppColorTokens::dark().background);
    EXPECT_EQ(pinHead(*map), AppColorTokens::dark().success);

    // A style set by the caller stays through later theme changes.
    DvMapStyle fixed = DvMapStyle::fromTokens(AppColorTokens::dark());
    fixed.background = QColor(0x12, 0x34, 0x56);
    map->setStyle(fixed);
    DvTheme::instance().apply(Brightness::Light, 1.0);
    EXPECT_EQ(corner(*map), fixed.background);
    EXPECT_EQ(pinHead(*map), AppColorTokens::dark().success);
}

TEST_F(MapThemeTest, AStyleGivenAtConstructionIsNotReplacedByTheTheme) {
    DvMapStyle fixed = DvMapStyle::fromTokens(AppColorTokens::light());
    fixed.background = QColor(0x12, 0x34, 0x56);
    auto map = std::make_unique<DvMap>(inputs(), DvMapServices{nullptr, &clock, fixed});
    // The map is not shown here; grab() draws it anyway, as long as it has a size.
    map->resize(200, 150);
    DvTheme::instance().apply(Brightness::Dark, 1.0);
    EXPECT_EQ(corner(*map), fixed.background);
}

}  // namespace
