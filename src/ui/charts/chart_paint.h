#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

namespace dv {

// A bar with its two corners at the free end rounded (the top ones for a bar
// standing on its base, the bottom ones for one hanging below it).
QPainterPath chartBarPath(const QRectF& r, qreal radius, bool roundTop);

QColor withOpacity(QColor c, double opacity);

}  // namespace dv
