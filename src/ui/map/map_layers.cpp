/*
 * Hosts the marker widgets and paints the pin and the attribution. The pin and its blurred shadow
 * are rendered to an image when the style is set, so a repaint only draws that image. The pin and
 * attribution rectangles are worked out on each call from the current tip, style, text and widget
 * size, and painting uses the same ones that callers get.
 */
#include "ui/map/map_layers.h"

#include "ui/components/alpha_blur.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace dv {

namespace {

// A location pin filling a size x size box, its tip at the bottom centre.
QPainterPath pinPath(double size) {
    const double cx = size / 2.0;
    const double cy = size * 0.36;
    const double r = size * 0.30;
    const double tipY = size;
    // The pin's sides are tangents from the tip to the circle, and alpha is the angle at the
    // centre between straight down and a touching point. At size 36, cy is 12.96 and r is 10.8, so
    // it is acos(10.8 / 23.04), about 62 degrees.
    const double alpha = std::acos(r / (tipY - cy)) * 180.0 / std::numbers::pi;
    QPainterPath path;
    path.moveTo(cx, tipY);
    // At that size the arc starts at about -28 degrees, the right touching point, and sweeps 236
    // over the top to the left one.
    const double start = -90.0 + alpha;
    const double rad = start * std::numbers::pi / 180.0;
    // Qt counts angles anticlockwise while y grows downwards, hence the minus before the sine.
    path.lineTo(cx + r * std::cos(rad), cy - r * std::sin(rad));
    path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), start, 360.0 - 2 * alpha);
    path.closeSubpath();
    path.addEllipse(QPointF(cx, cy), r * 0.40, r * 0.40);
    // Odd-even filling turns the inner circle into a hole.
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

QImage renderPin(const DvMapStyle& style) {
    const double size = style.pinSize;
    // Leaves room for the blur on each side: with a blur of 4 and a size of 36, pad is 8 and the
    // image is 52 wide.
    const int pad = static_cast<int>(std::ceil(style.pinShadowBlur * 2));
    const int side = static_cast<int>(std::ceil(size)) + 2 * pad;
    const QPainterPath path = pinPath(size).translated(pad, pad);

    QImage shadow(side, side, QImage::Format_ARGB32);
    shadow.fill(Qt::transparent);
    {
        QPainter p(&shadow);
        p.setRenderHint(QPainter::Antialiasing);
        // Filled opaque here; the shadow's own alpha is applied once, when it is drawn into the
        // result.
        p.fillPath(path, QColor(style.pinShadow.red(), style.pinShadow.green(), style.pinShadow.blue()));
    }
    blurAlpha(shadow, std::max(1, static_cast<int>(std::lround(style.pinShadowBlur / 2))));

    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setOpacity(style.pinShadow.alphaF());
    p.drawImage(0, 0, shadow);
    p.setOpacity(1.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, style.success);
    return out;
}

}  // namespace

MapMarkerHost::MapMarkerHost(QWidget* child, int index, QWidget* parent)
    : QWidget(parent), child_(child), index_(index) {
    setCursor(Qt::PointingHandCursor);
    if (child_) {
        child_->setParent(this);
        child_->show();
        // A round marker masks itself: clicks beside the circle reach the map.
        if (!child_->mask().isEmpty()) setMask(child_->mask());
    }
}

void MapMarkerHost::resizeEvent(QResizeEvent*) {
    if (!child_) return;
    // The child is sized first, so that a mask it sets while being resized can be copied below.
    child_->setGeometry(rect());
    if (!child_->mask().isEmpty()) setMask(child_->mask());
}

MapOverlay::MapOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    pinImage_ = renderPin(style_);
}

void MapOverlay::setStyle(const DvMapStyle& style) {
    style_ = style;
    pinImage_ = renderPin(style_);
    update();
}

void MapOverlay::setAttribution(const QString& text) {
    if (text == attribution_) return;
    attribution_ = text;
    update();
}

void MapOverlay::setPinTip(std::optional<QPointF> tip) {
    pinTip_ = tip;
    update();
}

QRectF MapOverlay::pinRect() const {
    if (!pinTip_) return {};
    const double s = style_.pinSize;
    // The tip is the middle of the bottom edge: at (100, 100) with size 36 the box runs from (82,
    // 64) to (118, 100).
    return {pinTip_->x() - s / 2.0, pinTip_->y() - s, s, s};
}

QRectF MapOverlay::attributionRect() const {
    if (attribution_.isEmpty()) return {};
    QFont f = font();
    f.setPixelSize(static_cast<int>(std::lround(style_.attributionFontPx)));
    const QFontMetricsF fm(f);
    const double w = fm.horizontalAdvance(attribution_) + 2 * style_.attributionPadX;
    const double h = fm.height() + 2 * style_.attributionPadY;
    const double y = height() - style_.attributionInset - h;
    // The end corner: right in left-to-right layouts, left in right-to-left ones.
    const double x = layoutDirection() == Qt::RightToLeft ? style_.attributionInset
                                                          : width() - style_.attributionInset - w;
    return {x, y, w, h};
}

void MapOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (pinTip_) {
        const QRectF r = pinRect();
        // The image exceeds the pin's box by the shadow room, 8 on each side with the default
        // sizes, so it is drawn that much further up and left.
        const double pad = (pinImage_.width() - style_.pinSize) / 2.0;
        p.drawImage(QPointF(r.left() - pad, r.top() - pad), pinImage_);
    }
    const QRectF box = attributionRect();
    if (!box.isEmpty()) {
        QColor fill = style_.surface;
        fill.setAlphaF(style_.attributionOpacity);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, style_.attributionRadius, style_.attributionRadius);
        QFont f = font();
        // Has to match the font measured in attributionRect(), or the text would no longer fit its
        // box.
        f.setPixelSize(static_cast<int>(std::lround(style_.attributionFontPx)));
        p.setFont(f);
        p.setPen(style_.textMuted);
        p.drawText(box, Qt::AlignCenter | Qt::TextForceLeftToRight, attribution_);
    }
}

}  // namespace dv
