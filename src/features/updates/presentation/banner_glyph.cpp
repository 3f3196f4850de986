/*
 * Draws one small icon per widget with QPainter, scaled from the widget's fixed width. The busy
 * kind also owns a timer that advances an angle and asks for a repaint; showing and hiding the
 * widget start and stop it.
 */
#include "features/updates/presentation/banner_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace dv {

BannerGlyph::BannerGlyph(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    const int side = kind == Kind::busy ? 14 : 15;
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (kind == Kind::busy) {
        turn_ = new QTimer(this);
        turn_->setInterval(40);
        connect(turn_, &QTimer::timeout, this, [this] {
            // 18 degrees every 40 ms makes 20 steps, or 0.8 seconds, for a full turn.
            angle_ = (angle_ + 18) % 360;
            update();
        });
    }
}

void BannerGlyph::setColor(const QColor& color) {
    color_ = color;
    update();
}

void BannerGlyph::showEvent(QShowEvent* event) {
    // The timer exists only for the busy kind; in the others the pointer stays null.
    if (turn_) turn_->start();
    QWidget::showEvent(event);
}

void BannerGlyph::hideEvent(QHideEvent* event) {
    if (turn_) turn_->stop();
    QWidget::hideEvent(event);
}

void BannerGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    QPen pen(color_, kind_ == Kind::busy ? 2.0 : 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (kind_) {
    case Kind::busy:
        // Angles are in sixteenths of a degree and grow counter-clockwise, so the negated start
        // turns the arc clockwise. The inset of 1 is half the pen's width and keeps the stroke
        // inside the widget.
        p.drawArc(QRectF(1, 1, w - 2, w - 2), -angle_ * 16, 270 * 16);
        break;
    case Kind::errorOutline:
        p.drawEllipse(QRectF(1.5, 1.5, w - 3, w - 3));
        p.drawLine(QPointF(w / 2, w * 0.28), QPointF(w / 2, w * 0.56));
        p.drawPoint(QPointF(w / 2, w * 0.72));
        break;
    case Kind::close:
        p.drawLine(QPointF(w * 0.22, w * 0.22), QPointF(w * 0.78, w * 0.78));
        p.drawLine(QPointF(w * 0.78, w * 0.22), QPointF(w * 0.22, w * 0.78));
        break;
    case Kind::systemUpdate: {
        // A device outline with a downward arrow inside.
        p.drawRoundedRect(QRectF(w * 0.2, 1, w * 0.6, w - 2), 1.5, 1.5);
        QPainterPath arrow;
        arrow.moveTo(w / 2, w * 0.28);
        arrow.lineTo(w / 2, w * 0.68);
        // A new subpath, so the head is not joined to the shaft's start.
        arrow.moveTo(w * 0.36, w * 0.54);
        arrow.lineTo(w / 2, w * 0.68);
        arrow.lineTo(w * 0.64, w * 0.54);
        p.drawPath(arrow);
        break;
    }
    }
}

}  // namespace dv
