/*
 * Converts placements into pixel boxes on the mock page and pointer drags back into placements,
 * without keeping state. Positions are shares of the room an item leaves free, so its size has to
 * be worked out first.
 */
#include "features/settings_branding/domain/designer_geometry.h"

#include <algorithm>

namespace dv::designer {
namespace {

struct Size {
    double width, height, freeX, freeY;
};

// With w 0.5 and aspect 0.4 in the letterhead, width is 174 and height 69.6, capped to 52; freeX
// is 174 and freeY 0. The clamp needs a zone at least kMinHeight high.
Size sizeOf(const DocPlacement& p, double aspect, Zone zone) {
    const double width = std::clamp(p.w * kContentWidth, kMinWidth, kContentWidth);
    const double height = std::clamp(aspect * width, kMinHeight, zone.height);
    return {width, height, std::max(0.0, kContentWidth - width), std::max(0.0, zone.height - height)};
}

}  // namespace

QRectF itemBox(const DocPlacement& p, double aspect, Zone zone, bool rightToLeft) {
    const Size s = sizeOf(p, aspect, zone);
    const double fromStart = kContentStart + p.x * s.freeX;
    const double left = rightToLeft ? kPageWidth - fromStart - s.width : fromStart;
    return {left, zone.top + p.y * s.freeY, s.width, s.height};
}

DocPlacement dragItem(const DocPlacement& p, double aspect, Zone zone, double dx, double dy, bool rightToLeft) {
    const Size s = sizeOf(p, aspect, zone);
    const double d = rightToLeft ? -1 : 1;
    // An item that fills its zone has no free room; its position becomes 0 instead of dividing by
    // zero.
    const double x = s.freeX != 0 ? p.x + d * dx / s.freeX : 0;
    const double y = s.freeY != 0 ? p.y + dy / s.freeY : 0;
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0), p.w};
}

DocPlacement dragHandle(const DocPlacement& p, double dx, bool rightToLeft) {
    const double d = rightToLeft ? -1 : 1;
    return {p.x, p.y, std::clamp(p.w + d * dx / kContentWidth, kMinW, kMaxW)};
}

DocPlacement effectiveNamePlacement(const DocBrand& brand) {
    if (brand.logo && brand.headerStyle != QLatin1String("name") && brand.namePlacementIsDefault())
        return {0.24, 0.5, 0.22};
    return brand.namePlacement();
}

}  // namespace dv::designer
