#pragma once

#include "core/pdf/doc_brand.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <Qt>

class QPainter;

namespace dv {

// Decodes image bytes with their own orientation applied (EXIF rotation included).
// Throws std::runtime_error when the bytes are not an image the writer can read.
QImage decodeDocImage(const QByteArray& bytes);

// Positions a box inside an area: x of the free width from the start edge (the right
// edge of a right-to-left area), y of the free height from the top.
QRectF placeInArea(QSizeF box, const DocPlacement& placement, const QRectF& area,
                   Qt::LayoutDirection direction);

// The box of an image of the given displayed size: placement.w of the area width
// (8 at least, the area width at most), the image's proportions, no taller than the area.
QRectF placedImageRect(QSizeF imageSize, const DocPlacement& placement, const QRectF& area,
                       Qt::LayoutDirection direction);

// Draws the image into a box given in points; k is device units per point.
void paintImage(QPainter& painter, double k, const QImage& image, const QRectF& box, double opacity = 1);

}  // namespace dv
