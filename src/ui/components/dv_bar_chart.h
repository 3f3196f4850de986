#pragma once

#include "ui/charts/chart_frame.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QVariantAnimation;

namespace dv {

// One period of the paired-bar chart.
struct BarGroup {
    QString label;  // under the group
    QString title;  // first line of the tooltip
    double a = 0;   // series A
    double b = 0;   // series B
};

// Paired bars per group over four ticks. The bars grow in a short stagger once
// the chart has first been drawn; the group under the pointer is tinted, the
// others dimmed, and a tooltip gives both values.
class DvBarChart final : public ChartFrame {
    Q_OBJECT
public:
    DvBarChart(QList<BarGroup> groups, QString seriesALabel, QString seriesBLabel, ChartValueFormat valueFormat,
               ChartValueFormat axisFormat, qreal height = 200, QWidget* parent = nullptr);
    ~DvBarChart() override;

    void setGroups(QList<BarGroup> groups);
    const QList<BarGroup>& groups() const { return groups_; }
    // The smallest axis step (barScale); set before the chart is first shown.
    void setMinimumStep(double step);
    bool grown() const { return grown_; }
    bool isAnimating() const;

    // What is drawn right now, animations included.
    struct BarLook {
        double heightA = 0;
        double heightB = 0;
        double opacity = 1;       // of both bars
        double background = 0;    // opacity of the group's tint
    };
    BarLook look(int index) const;
    QString tooltipText(int index) const override;

protected:
    void paintPlot(QPainter& p, const QRectF& plot) override;
    std::optional<int> slotAt(QPointF pos, const QSizeF& plot) const override;
    void onHoverChanged() override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct Slot;
    void retarget();
    QRectF slotRect(int index, const QSizeF& plot) const;

    QList<BarGroup> groups_;
    double minimumStep_ = 1;
    QString seriesALabel_;
    QString seriesBLabel_;
    ChartValueFormat valueFormat_;
    std::vector<std::unique_ptr<Slot>> slots_;
    bool grown_ = false;
    bool growScheduled_ = false;
};

}  // namespace dv
