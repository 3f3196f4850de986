#pragma once

#include "core/pdf/doc_brand.h"

#include <QRectF>

namespace dv::designer {

// The designer's mock A4 page, in logical pixels. Horizontal positions are
// measured from the start edge (the right edge right to left) and mirrored
// only when a box is turned into page coordinates.
inline constexpr double kPageWidth = 384;
inline constexpr double kPageHeight = 543;
inline constexpr double kContentStart = 18;
inline constexpr double kContentWidth = 348;
inline constexpr double kMinWidth = 16;
inline constexpr double kMinHeight = 8;
inline constexpr double kMinW = 0.05;
inline constexpr double kMaxW = 0.6;
inline constexpr double kUnknownAspect = 0.4;

struct Zone {
    double top;
    double height;
};
inline constexpr Zone kLetterhead{18, 52};
inline constexpr Zone kSignatureZone{449, 76};

// The item's box on the page (left, top, width, height in page coordinates)
// for its placement, its height/width proportion and its zone.
QRectF itemBox(const DocPlacement& p, double aspect, Zone zone, bool rightToLeft);

// A drag of (dx, dy) pointer pixels: x and y move by the share of the free
// width and height, mirrored right to left, clamped to 0 … 1; w unchanged.
DocPlacement dragItem(const DocPlacement& p, double aspect, Zone zone, double dx, double dy, bool rightToLeft);

// A drag of the resize handle: w grows with the pointer towards the end edge,
// clamped to 0.05 … 0.6; x and y unchanged.
DocPlacement dragHandle(const DocPlacement& p, double dx, bool rightToLeft);

// The name's placement as drawn: beside the logo when the brand shows a logo
// and keeps the shared default, else the brand's.
DocPlacement effectiveNamePlacement(const DocBrand& brand);

}  // namespace dv::designer
