/*
 * Draws a series as a line with a tinted area or as bars rising and falling from zero, inside a
 * ChartFrame. setPoints() hands the frame its scale and labels; paintPlot() then turns the values
 * into pixel positions and passes them to one of two painters. Both painters read the reveal
 * progress t_, which an animation started at the first show drives from 0 to 1, and the hovered
 * slot.
 */
#include "ui/components/dv_line_chart.h"

#include "ui/charts/chart_paint.h"
#include "ui/theme/dv_theme.h"

#include <QPainter>

#include <cmath>

namespace dv {
namespace {
constexpr qreal kBarWidth = 13, kBarRadius = 3, kDot = 2.5, kHoverDot = 5;
constexpr double kDimmed = 0.45, kAreaOpacity = 0.1;
constexpr int kRevealMs = 550;
}  // namespace

QString toString(DvLineVariant variant) {
    return variant == DvLineVariant::line ? QStringLiteral("DvLineVariant.line")
                                          : QStringLiteral("DvLineVariant.signedBars");
}

DvLineChart::DvLineChart(QList<LinePoint> points, QString seriesLabel, ChartValueFormat valueFormat,
                         ChartValueFormat axisFormat, DvLineVariant variant, qreal height, QWidget* parent)
    : ChartFrame(std::move(axisFormat), height, parent),
      seriesLabel_(std::move(seriesLabel)),
      valueFormat_(std::move(valueFormat)),
      variant_(variant) {
    reveal_.setDuration(kRevealMs);
    reveal_.setEasingCurve(QEasingCurve::OutCubic);
    reveal_.setStartValue(0.0);
    reveal_.setEndValue(1.0);
    connect(&reveal_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        t_ = v.toDouble();
        update();
    });
    setPoints(std::move(points));
}

void DvLineChart::setPoints(QList<LinePoint> points) {
    points_ = std::move(points);
    QList<double> values;
    QStringList labels;
    for (const LinePoint& pt : points_) {
        values << pt.value;
        labels << pt.label;
    }
    setFrameData(signedScale(values, minimumStep_), labels);
}

void DvLineChart::setMinimumStep(double step) {
    minimumStep_ = step;
    // The scale depends on the step, so it is worked out again through setPoints(). That takes its
    // list by value, so moving it into points_ does not empty the source.
    setPoints(points_);
}

void DvLineChart::setVariant(DvLineVariant variant) {
    variant_ = variant;
    // A repaint is enough: both variants use the same scale and labels.
    update();
}

void DvLineChart::showEvent(QShowEvent* e) {
    ChartFrame::showEvent(e);
    // Hiding and showing the chart again does not replay the reveal.
    if (revealed_) return;
    revealed_ = true;
    reveal_.start();
}

QString DvLineChart::tooltipText(int index) const {
    const LinePoint& pt = points_.at(index);
    return chartTooltip(pt.title,
                        {{seriesLabel_, valueFormat_ ? valueFormat_(pt.value) : QString::number(pt.value)}});
}

std::optional<int> DvLineChart::slotAt(QPointF pos, const QSizeF& plot) const {
    const int n = points_.size();
    if (n == 0 || plot.width() <= 0) return std::nullopt;
    // With 4 points on a width of 200 each cell is 50 wide, so x = 120 gives cell 2, or point 1
    // when right to left. The clamp keeps x = 200, which would give 4, on the last cell.
    const int cell = std::clamp(static_cast<int>(pos.x() / (plot.width() / n)), 0, n - 1);
    return rightToLeft() ? n - 1 - cell : cell;
}

void DvLineChart::paintPlot(QPainter& p, const QRectF& plot) {
    const int n = points_.size();
    if (n == 0) return;
    const qreal h = plot.height();
    // Fractions count up from the bottom while y grows downwards, hence 1 - frac: a zero line at
    // 0.25 of a plot 200 high lies at y = 150.
    const qreal zeroY = (1 - scale().zeroFrac()) * h;
    QList<QPointF> at;
    for (int i = 0; i < n; ++i)
        at << QPointF(slotCentreX(i, n, plot.width(), rightToLeft()), (1 - scale().frac(points_[i].value)) * h);
    if (variant_ == DvLineVariant::signedBars) paintSignedBars(p, at, zeroY);
    else paintLine(p, at, zeroY, plot.size());
}

void DvLineChart::paintSignedBars(QPainter& p, const QList<QPointF>& at, qreal zeroY) {
    const AppColorTokens& tk = DvTheme::tokens();
    for (int i = 0; i < at.size(); ++i) {
        // The extent carries the sign: above 0 the bar stands on the zero line, otherwise it hangs
        // from it by -*d. No extent means no bar for that point.
        const std::optional<double> d = signedBarExtent(zeroY, at[i].y(), t_);
        if (!d) continue;
        // While one slot is hovered the other bars fade to kDimmed; with none hovered they are all
        // at full strength.
        const double opacity = !hovered() || *hovered() == i ? 1.0 : kDimmed;
        const qreal left = at[i].x() - kBarWidth / 2;
        if (*d > 0) {
            p.fillPath(chartBarPath(QRectF(left, zeroY - *d, kBarWidth, *d), kBarRadius, true),
                       withOpacity(tk.success, opacity));
        } else {
            p.fillPath(chartBarPath(QRectF(left, zeroY, kBarWidth, -*d), kBarRadius, false),
                       withOpacity(tk.danger, opacity));
        }
    }
}

void DvLineChart::paintLine(QPainter& p, const QList<QPointF>& at, qreal zeroY, const QSizeF& plot) {
    const AppColorTokens& tk = DvTheme::tokens();
    // Points with an index below k are drawn, in the line and the dots alike: a k of 3 shows
    // points 0, 1 and 2. Taking at[0] below relies on paintPlot() returning early for an empty
    // series.
    const double k = lineReach(at.size(), t_);
    QPainterPath line(at[0]);
    for (int i = 1; i < at.size() && i < k; ++i) line.lineTo(at[i]);

    // The area between the line and the zero line, tinted by its side of zero.
    QPainterPath area = line;
    area.lineTo(at[static_cast<int>(std::floor(k - 1))].x(), zeroY);
    area.lineTo(at[0].x(), zeroY);
    area.closeSubpath();
    p.save();
    // The same area is filled twice, clipped above and then below the zero line, so the tint
    // changes exactly where the line crosses zero. Restoring the painter afterwards keeps the clip
    // from cutting the stroke and dots.
    p.setClipRect(QRectF(0, 0, plot.width(), zeroY));
    p.fillPath(area, withOpacity(tk.success, kAreaOpacity));
    p.setClipRect(QRectF(0, zeroY, plot.width(), plot.height() - zeroY));
    p.fillPath(area, withOpacity(tk.danger, kAreaOpacity));
    p.restore();

    QPen pen(tk.primary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(line, pen);

    // An outline would add to the dots' radius, so they are filled only.
    p.setPen(Qt::NoPen);
    p.setBrush(tk.primary);
    for (int i = 0; i < at.size() && i < k; ++i) {
        const qreal r = hovered() == i ? kHoverDot : kDot;
        p.drawEllipse(at[i], r, r);
    }
    // A hovered point the reveal has not reached yet has no dot, so it gets no ring either.
    if (hovered() && *hovered() < k) {
        // The ring takes the card's colour so the enlarged dot stands out from the line.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(tk.surface, 2));
        p.drawEllipse(at[*hovered()], kHoverDot, kHoverDot);
    }
}

}  // namespace dv
