#pragma once

#include "ui/charts/chart_frame.h"

#include <QList>
#include <QString>
#include <QVariantAnimation>

namespace dv {

enum class DvLineVariant { line, signedBars };

// "DvLineVariant.line" and "DvLineVariant.signedBars".
QString toString(DvLineVariant variant);

struct LinePoint {
    QString label;  // under the point's slot
    QString title;  // first line of the tooltip
    double value = 0;
};

// One signed series over equal slots, as a line with tinted areas and dots or as
// bars rising above or hanging below the zero line. Revealed once when first
// shown; the point under the pointer is enlarged and gets a tooltip.
class DvLineChart final : public ChartFrame {
    Q_OBJECT
public:
    DvLineChart(QList<LinePoint> points, QString seriesLabel, ChartValueFormat valueFormat,
                ChartValueFormat axisFormat, DvLineVariant variant, qreal height = 200, QWidget* parent = nullptr);

    void setPoints(QList<LinePoint> points);
    const QList<LinePoint>& points() const { return points_; }
    // The smallest axis step (signedScale); set before the chart is first shown.
    void setMinimumStep(double step);
    void setVariant(DvLineVariant variant);
    DvLineVariant variant() const { return variant_; }
    // Reveal progress, 0 before the chart is first shown, 1 once revealed.
    double progress() const { return t_; }
    bool isAnimating() const { return t_ < 1; }

    QString tooltipText(int index) const override;

protected:
    void paintPlot(QPainter& p, const QRectF& plot) override;
    std::optional<int> slotAt(QPointF pos, const QSizeF& plot) const override;
    void showEvent(QShowEvent* e) override;

private:
    void paintSignedBars(QPainter& p, const QList<QPointF>& at, qreal zeroY);
    void paintLine(QPainter& p, const QList<QPointF>& at, qreal zeroY, const QSizeF& plot);

    QList<LinePoint> points_;
    double minimumStep_ = 1;
    QString seriesLabel_;
    ChartValueFormat valueFormat_;
    DvLineVariant variant_;
    QVariantAnimation reveal_;
    double t_ = 0;
    bool revealed_ = false;
};

}  // namespace dv
