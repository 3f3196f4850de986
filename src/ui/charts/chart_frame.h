#pragma once

#include "ui/charts/chart_scale.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

namespace dv {

using ChartValueFormat = std::function<QString(double)>;

// The frame both charts share: the plot block with its axis column at the start
// side, the grid of the ticks, the label row under it, and the slot under the
// pointer with its delayed tooltip. Subclasses paint the plot itself.
class ChartFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kAxisWidth = 52;
    static constexpr qreal kAxisGap = 8;
    static constexpr qreal kLabelGap = 6;
    static constexpr int kTooltipDelayMs = 150;

    std::optional<int> hovered() const { return hovered_; }
    const ChartScale& scale() const { return scale_; }
    qreal plotHeight() const { return plotHeight_; }
    // The plot area in widget coordinates.
    QRectF plotRect() const;
    // The tooltip of a slot, as rich text.
    virtual QString tooltipText(int index) const = 0;
    // The text of the axis label at `value`.
    QString axisLabel(double value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    ChartFrame(ChartValueFormat axisFormat, qreal plotHeight, QWidget* parent);

    void setFrameData(const ChartScale& scale, const QStringList& slotLabels);
    bool rightToLeft() const { return layoutDirection() == Qt::RightToLeft; }

    virtual void paintPlot(QPainter& p, const QRectF& plot) = 0;
    // The slot whose hover area holds `pos` (plot coordinates), if any.
    virtual std::optional<int> slotAt(QPointF pos, const QSizeF& plot) const = 0;
    virtual void onHoverChanged() {}

    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void setHovered(std::optional<int> index);
    void paintAxis(QPainter& p);
    void paintGrid(QPainter& p, const QRectF& plot);
    void paintLabelRow(QPainter& p);
    qreal labelRowHeight() const;

    ChartValueFormat axisFormat_;
    qreal plotHeight_;
    ChartScale scale_;
    QStringList labels_;
    std::optional<int> hovered_;
    QTimer tooltipTimer_;
    QPoint lastPointer_;
};

// `text` isolated as a left-to-right run, so a signed number keeps its sign in
// front when it stands in right-to-left text.
QString leftToRightRun(const QString& text);

// "<b>title</b><br>name: value" lines of a chart tooltip; values are kept as
// left-to-right runs.
QString chartTooltip(const QString& title, const QList<QPair<QString, QString>>& lines);

}  // namespace dv
