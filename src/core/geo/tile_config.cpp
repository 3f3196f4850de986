/*
 * Fills the URL template by plain text replacement, so a mark may stand anywhere and a repeated
 * one is filled each time.
 */
#include "core/geo/tile_config.h"

namespace dv {

QString TileConfig::tileUrl(const TileKey& key) const {
    QString url = urlTemplate;
    url.replace(QStringLiteral("{z}"), QString::number(key.z));
    url.replace(QStringLiteral("{x}"), QString::number(key.x));
    url.replace(QStringLiteral("{y}"), QString::number(key.y));
    return url;
}

}  // namespace dv
