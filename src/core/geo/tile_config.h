#pragma once

#include "core/geo/tile_grid.h"

#include <QString>

namespace dv {

// Where map tiles come from and how the application names itself to the server.
// The defaults are the application's own; the host is a setting and may be replaced.
struct TileConfig {
    // "{z}", "{x}" and "{y}" are replaced by the tile's zoom, column and row.
    QString urlTemplate = QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png");
    // Put into every tile request's User-Agent header.
    QString userAgent = QStringLiteral("dalvor-desktop");
    QString attribution = QStringLiteral("© OpenStreetMap contributors");

    QString tileUrl(const TileKey& key) const;

    friend bool operator==(const TileConfig&, const TileConfig&) = default;
};

}  // namespace dv
