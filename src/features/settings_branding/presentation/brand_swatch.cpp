/*
 * Draws one selectable colour circle; setSelected only stores the flag and asks for a repaint, and
 * paintEvent works out the whole picture from the hex text and that flag.
 */
#include "features/settings_branding/presentation/brand_swatch.h"

#include "ui/theme/dv_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace dv {

BrandSwatch::BrandSwatch(const QString& hex, QWidget* parent) : QAbstractButton(parent), hex_(hex) {
    setObjectName(QStringLiteral("swatch.") + hex);
    setFixedSize(26, 26);
    setCursor(Qt::PointingHandCursor);
    setToolTip(hex);
}

void BrandSwatch::setSelected(bool selected) {
    selected_ = selected;
    update();
}

void BrandSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(hex_));
    p.setPen(selected_ ? QPen(DvTheme::tokens().textPrimary, 2) : Qt::NoPen);
    // The 2-wide ring is centred on the outline, so the 26 square shrinks to a 24 circle to keep
    // the ring's outer half inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (selected_) {
        // A white tick, 14 across, in the middle.
        QPainterPath tick;
        tick.moveTo(8, 13.5);
        tick.lineTo(11.5, 17);
        tick.lineTo(18.5, 9.5);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

}  // namespace dv
