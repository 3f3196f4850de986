/*
 * Works out which server tiles cover a view and where each one lands. The camera's zoom picks the
 * server level, and the view's corners in world pixels, divided by the tile size, give the range
 * of columns and rows. The tiles are then sorted by distance from the view's middle.
 */
#include "core/geo/tile_grid.h"

#include "core/geo/web_mercator.h"

#include <algorithm>
#include <cmath>

namespace dv {

int tiles::serverZoomFor(double cameraZoom) {
    // Camera zoom 10.4 rounds to 10 and gives server level 9.
    const int z = static_cast<int>(std::lround(cameraZoom)) + kZoomOffset;
    return std::clamp(z, kMinServerZoom, kMaxServerZoom);
}

QList<TilePlacement> visibleTiles(const MapCamera& camera, const QSizeF& view) {
    QList<TilePlacement> out;
    if (view.isEmpty()) return out;
    const int z = tiles::serverZoomFor(camera.zoom);
    const int count = 1 << z;
    const double size = mercator::worldSize(camera.zoom) / count;
    const QPointF origin = mercator::project(camera.center, camera.zoom) -
                           QPointF(view.width() / 2.0, view.height() / 2.0);

    const int x0 = static_cast<int>(std::floor(origin.x() / size));
    const int x1 = static_cast<int>(std::floor((origin.x() + view.width()) / size));
    const int y0 = std::max(0, static_cast<int>(std::floor(origin.y() / size)));
    const int y1 = std::min(count - 1, static_cast<int>(std::floor((origin.y() + view.height()) / size)));

    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double left = std::floor(x * size - origin.x());
            const double top = std::floor(y * size - origin.y());
            // Same formula as the next tile's left edge, so both round to the same pixel and
            // widths may differ by one.
            const double right = std::floor((x + 1) * size - origin.x());
            const double bottom = std::floor((y + 1) * size - origin.y());
            // The remainder keeps the sign in C++: with count 4, column -1 gives -1, then 3. The
            // rectangle still uses the unwrapped x.
            const int wrapped = ((x % count) + count) % count;
            out.append({{z, wrapped, y}, QRectF(left, top, right - left, bottom - top)});
        }
    }
    const QPointF mid(view.width() / 2.0, view.height() / 2.0);
    std::stable_sort(out.begin(), out.end(), [&](const TilePlacement& a, const TilePlacement& b) {
        const QPointF da = a.rect.center() - mid, db = b.rect.center() - mid;
        return QPointF::dotProduct(da, da) < QPointF::dotProduct(db, db);
    });
    return out;
}

}  // namespace dv
