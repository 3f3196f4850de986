#pragma once

#include "core/geo/map_camera.h"

#include <QList>
#include <QRectF>

#include <compare>

namespace dv {

// One raster tile of the server: zoom, column and row.
struct TileKey {
    int z = 0;
    int x = 0;
    int y = 0;

    // The tile of zoom z - levels that contains this one (levels <= z).
    TileKey ancestor(int levels) const { return {z - levels, x >> levels, y >> levels}; }

    friend auto operator<=>(const TileKey&, const TileKey&) = default;
};

// How the map lays server tiles out: each tile is 512 logical pixels wide and is
// fetched one zoom level below the camera's, so one server tile stands for four of
// the camera's 256-pixel grid. Past the deepest server level tiles are enlarged.
namespace tiles {
inline constexpr double kDisplaySize = 512.0;
inline constexpr int kZoomOffset = -1;
inline constexpr int kMinServerZoom = 0;
inline constexpr int kMaxServerZoom = 19;

int serverZoomFor(double cameraZoom);
}  // namespace tiles

// A tile to draw: the server tile (column wrapped into the world) and where it
// lands in the view, with whole-pixel edges so neighbours meet without seams.
struct TilePlacement {
    TileKey key;
    QRectF rect;
};

// Every tile that touches a view of the given size, centre first so the nearest
// tiles are fetched first. The world repeats east and west; rows outside it are skipped.
QList<TilePlacement> visibleTiles(const MapCamera& camera, const QSizeF& view);

}  // namespace dv
