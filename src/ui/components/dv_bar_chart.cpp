/*
 * Draws pairs of bars and animates them towards goals that depend on the data, the axis scale and
 * the hovered group. setGroups stores the data, keeps one Slot per group and sets the scale;
 * retarget then turns data, scale and hover into goals and starts the animations. Their ticks only
 * store progress and request a repaint, and painting and hit testing both read the blended result
 * through look(). Goals stay at height zero until the first paint has scheduled the growth, so
 * slots must match the groups before retarget runs.
 */
#include "ui/components/dv_bar_chart.h"

#include "ui/charts/chart_paint.h"
#include "ui/theme/dv_theme.h"

#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace dv {
namespace {
constexpr qreal kBarWidth = 13, kBarGap = 2, kBarRadius = 3, kBoxRadius = 4;
constexpr double kDimmed = 0.45, kTint = 0.5;

}  // namespace

// One group's animated look: bars and opacity move together, the tint alone.
struct DvBarChart::Slot {
    BarLook from, to;
    double barT = 1, tintT = 1;
    QVariantAnimation bars, tint;

    // Blends from the old look to the goal: heights 0 to 80 at barT 0.25 give 20. At progress 1
    // this is the goal itself.
    BarLook now() const {
        auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
        return {mix(from.heightA, to.heightA, barT), mix(from.heightB, to.heightB, barT),
                mix(from.opacity, to.opacity, barT), mix(from.background, to.background, tintT)};
    }
};

DvBarChart::DvBarChart(QList<BarGroup> groups, QString seriesALabel, QString seriesBLabel,
                       ChartValueFormat valueFormat, ChartValueFormat axisFormat, qreal height, QWidget* parent)
    : ChartFrame(std::move(axisFormat), height, parent),
      seriesALabel_(std::move(seriesALabel)),
      seriesBLabel_(std::move(seriesBLabel)),
      valueFormat_(std::move(valueFormat)) {
    setGroups(std::move(groups));
}

// Defined here because destroying the unique_ptrs needs the complete Slot type.
DvBarChart::~DvBarChart() = default;

void DvBarChart::setMinimumStep(double step) {
    minimumStep_ = step;
    // Passes a copy of the groups through setGroups again, so that scale and bar heights follow
    // the new step.
    setGroups(groups_);
}

void DvBarChart::setGroups(QList<BarGroup> groups) {
    groups_ = std::move(groups);
    QList<double> values;
    QStringList labels;
    for (const BarGroup& g : groups_) {
        values << g.a << g.b;
        labels << g.label;
    }
    const int before = static_cast<int>(slots_.size());
    // Shrinking destroys the surplus slots with their animations; growing adds null entries, which
    // the loop below must fill before they are read.
    slots_.resize(groups_.size());
    for (int i = before; i < groups_.size(); ++i) {
        auto slot = std::make_unique<Slot>();
        // The lambdas may keep this raw pointer: resizing the vector moves the unique_ptrs, not
        // the Slots they own.
        Slot* s = slot.get();
        // All bars start together, but later groups take longer: group 0 needs 350 ms, group 4
        // needs 470 ms.
        s->bars.setDuration(350 + 30 * i);
        s->bars.setEasingCurve(QEasingCurve::OutCubic);
        s->bars.setStartValue(0.0);
        s->bars.setEndValue(1.0);
        connect(&s->bars, &QVariantAnimation::valueChanged, this, [this, s](const QVariant& v) {
            s->barT = v.toDouble();
            update();
        });
        s->tint.setDuration(100);
        s->tint.setStartValue(0.0);
        s->tint.setEndValue(1.0);
        connect(&s->tint, &QVariantAnimation::valueChanged, this, [this, s](const QVariant& v) {
            s->tintT = v.toDouble();
            update();
        });
        slots_[i] = std::move(slot);
    }
    setFrameData(barScale(values, minimumStep_), labels);
    // Slots that existed move to their new heights; new ones start there.
    for (int i = 0; i < before && i < groups_.size(); ++i) slots_[i]->from = slots_[i]->now();
    retarget();
    for (int i = before; i < groups_.size(); ++i) {
        Slot& s = *slots_[i];
        // retarget has just started this slot's animation; stopping it and copying the goal makes
        // the bars stand at their place at once. Before the growth that goal is height zero, so
        // they still grow later.
        s.bars.stop();
        s.from = s.to;
        s.barT = 1;
    }
}

void DvBarChart::retarget() {
    const double top = scale().top();
    for (int i = 0; i < groups_.size(); ++i) {
        Slot& s = *slots_[i];
        const BarLook current = s.now();
        BarLook target;
        target.heightA = grown_ ? barHeight(groups_[i].a, top, plotHeight()) : 0;
        target.heightB = grown_ ? barHeight(groups_[i].b, top, plotHeight()) : 0;
        target.opacity = !hovered() || *hovered() == i ? 1.0 : kDimmed;
        // An empty optional equals no index, so without a hovered group every tint goal is 0.
        target.background = hovered() == i ? kTint : 0.0;

        // Compares with the previous goal, not the current look, so a repeated call leaves a
        // running animation alone. When the pointer moves from group 1 to group 2, group 0 stays
        // dimmed at 0.45 and does not restart.
        if (target.heightA != s.to.heightA || target.heightB != s.to.heightB || target.opacity != s.to.opacity) {
            s.from = {current.heightA, current.heightB, current.opacity, current.background};
            s.to.heightA = target.heightA;
            s.to.heightB = target.heightB;
            s.to.opacity = target.opacity;
            s.barT = 0;
            // start() does nothing on a running animation, so it is stopped first to begin again
            // from zero.
            s.bars.stop();
            s.bars.start();
        }
        if (target.background != s.to.background) {
            s.from.background = current.background;
            s.to.background = target.background;
            s.tintT = 0;
            s.tint.stop();
            s.tint.start();
        }
    }
    update();
}

bool DvBarChart::isAnimating() const {
    for (const auto& s : slots_) {
        if (s->bars.state() == QAbstractAnimation::Running || s->tint.state() == QAbstractAnimation::Running)
            return true;
    }
    // Before the growth this is true even with no animation running, as the bars have yet to rise.
    return !grown_;
}

DvBarChart::BarLook DvBarChart::look(int index) const { return slots_.at(index)->now(); }

QString DvBarChart::tooltipText(int index) const {
    const BarGroup& g = groups_.at(index);
    auto fmt = [this](double v) { return valueFormat_ ? valueFormat_(v) : QString::number(v); };
    return chartTooltip(g.title, {{seriesALabel_, fmt(g.a)}, {seriesBLabel_, fmt(g.b)}});
}

void DvBarChart::paintEvent(QPaintEvent* e) {
    ChartFrame::paintEvent(e);
    // Repaints can come before the timer fires; the flag keeps them from scheduling the growth
    // twice.
    if (grown_ || growScheduled_) return;
    // The bars grow once the empty first frame has been shown.
    growScheduled_ = true;
    // A zero timer runs after control returns to the event loop, and with the chart as context it
    // is dropped if the chart is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) {
            // Hidden in the meantime: clearing the flag lets a later paint schedule the growth
            // again.
            growScheduled_ = false;
            return;
        }
        grown_ = true;
        retarget();
    });
}

// Needs at least one group, since it divides by their number. With three groups on a 300 px plot,
// group 0 starts at 0, or at 200 when reading right to left.
QRectF DvBarChart::slotRect(int index, const QSizeF& plot) const {
    const qreal w = plot.width() / groups_.size();
    const qreal x = rightToLeft() ? plot.width() - (index + 1) * w : index * w;
    return QRectF(x, 0, w, plot.height());
}

std::optional<int> DvBarChart::slotAt(QPointF pos, const QSizeF& plot) const {
    for (int i = 0; i < groups_.size(); ++i) {
        const QRectF slot = slotRect(i, plot);
        const BarLook l = look(i);
        // Only the area up to the taller bar's current height reacts, the same box that paintPlot
        // tints. A pair without height cannot be hovered.
        const qreal boxHeight = std::max(l.heightA, l.heightB);
        if (boxHeight <= 0) continue;
        const QRectF box(slot.left(), plot.height() - boxHeight, slot.width(), boxHeight);
        if (box.contains(pos)) return i;
    }
    return std::nullopt;
}

void DvBarChart::onHoverChanged() { retarget(); }

// Takes only the size from plot: the painter's origin must already be the plot's top left corner.
void DvBarChart::paintPlot(QPainter& p, const QRectF& plot) {
    const AppColorTokens& t = DvTheme::tokens();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < groups_.size(); ++i) {
        const QRectF slot = slotRect(i, plot.size());
        const BarLook l = look(i);
        const qreal boxHeight = std::max(l.heightA, l.heightB);
        if (l.background > 0 && boxHeight > 0) {
            p.setBrush(withOpacity(t.primarySoft, l.background));
            p.drawRoundedRect(QRectF(slot.left(), plot.height() - boxHeight, slot.width(), boxHeight), kBoxRadius,
                              kBoxRadius);
        }
        // Bar A at the start side of the pair, bar B after the gap.
        const qreal centre = slot.center().x();
        // For a centre at 50, the left bar covers 36 to 49 and the right one 51 to 64.
        const qreal startX = centre - kBarWidth - kBarGap / 2, endX = centre + kBarGap / 2;
        const qreal aX = rightToLeft() ? endX : startX, bX = rightToLeft() ? startX : endX;
        for (const auto& [x, h, colour] : {std::tuple{aX, l.heightA, t.incomeAccent},
                                           std::tuple{bX, l.heightB, t.expenseAccent}}) {
            if (h <= 0) continue;
            p.fillPath(chartBarPath(QRectF(x, plot.height() - h, kBarWidth, h), kBarRadius, true),
                       withOpacity(colour, l.opacity));
        }
    }
}

}  // namespace dv
