#pragma once

#include <QList>

#include <optional>

namespace dv {

// The scale and placement rules of the bar and line charts, kept free of
// painting so they can be checked number by number.

// The first of p, 2p, 2.5p, 5p, 10p (p a power of ten, at least 1) not below x;
// 1 for x not above 0.
double niceCeil(double x);

// Four ticks 0, s, 2s, 3s. `bottom` is 0 for the bar chart; the line chart adds
// up to three steps below zero for negative values.
struct ChartScale {
    double step = 1;
    int stepsBelow = 0;

    double bottom() const { return -stepsBelow * step; }
    double top() const { return 3 * step; }
    QList<double> ticks() const;
    // 0 at the bottom edge of the plot, 1 at the top.
    double frac(double v) const { return (v - bottom()) / (top() - bottom()); }
    double zeroFrac() const { return frac(0); }
};

// Scale of paired bars: negative values take no part. `minimumStep` is the
// smallest step the values' unit makes sense in (100 for amounts in minor
// units: an empty chart counts whole riyals, not 0.01 .. 0.03).
ChartScale barScale(const QList<double>& values, double minimumStep = 1);
// Scale of a signed series: s = niceCeil(max(hi/3, -lo/3, minimumStep)), up to three steps below zero.
ChartScale signedScale(const QList<double>& values, double minimumStep = 1);

// Top of an axis label of a tick at `frac`, so its middle sits on the grid line
// and the labels at both ends stay inside the block.
double axisLabelTop(double frac, double blockHeight);

// A bar of `value` on a scale topping at `top`: nothing for values not above 0,
// else at least 4 and at most the plot height.
double barHeight(double value, double top, double plotHeight);

// Labels under every other slot, and always under the last.
bool showsSlotLabel(int index, int count);

// Centre, from the row's start, of the label of slot `index` of `count` in a
// row `rowWidth` wide: under its slot, moved in just enough that a label wider
// than its slot at either end stays inside the row.
double slotLabelCentre(int index, int count, double rowWidth, double halfWidth);

// Signed extent above (positive) or below (negative) the zero line of a bar from
// y0 to y at reveal progress t; none below half a pixel, else at least 4.
std::optional<double> signedBarExtent(double zeroY, double y, double t);

// Centre of slot `index` of `count` across `width`, mirrored in right-to-left.
double slotCentreX(int index, int count, double width, bool rightToLeft);

// How far along the points the line reaches at reveal progress t: n·t within [1, n].
double lineReach(int count, double t);

}  // namespace dv
