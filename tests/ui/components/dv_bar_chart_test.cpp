/*
 * Shows a DvBarChart with fixed groups and checks bar heights, hover looks, mirroring and
 * tooltips. The geometry and hover tests get their chart from shownChart and call settle before
 * they read end values; what is read before settle is meant to be the state in mid-animation.
 * boxCentre turns a group index into a pointer position, which QTest then uses to drive hovering.
 * The screenshot test changes the process-wide theme and language, so it puts the language back at
 * its end.
 */
#include "support/fixtures/chart_test_data.h"

#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

using test::formatPlain;
using test::settle;

// Uses EXPECT because a fatal ASSERT can only stand in a function that returns void; a failed show
// is recorded and the chart is still returned.
std::unique_ptr<DvBarChart> shownChart(QList<BarGroup> groups, Qt::LayoutDirection dir = Qt::LeftToRight) {
    auto chart = std::make_unique<DvBarChart>(std::move(groups), QStringLiteral("Money in"),
                                              QStringLiteral("Expenses"), formatPlain, formatPlain);
    EXPECT_TRUE(test::showChart(*chart, dir));
    return chart;
}

// The middle of the group's box, in widget coordinates.
QPoint boxCentre(const DvBarChart& c, int index) {
    const QRectF plot = c.plotRect();
    const int n = c.groups().size();
    const qreal w = plot.width() / n;
    // Groups have equal widths and run from the reading start. With a plot 300 wide and 3 groups,
    // index 0 has its centre at 50 from the left edge, or 50 from the right edge when mirrored.
    const qreal x = c.layoutDirection() == Qt::RightToLeft ? plot.right() - (index + 0.5) * w
                                                             : plot.left() + (index + 0.5) * w;
    return QPointF(x, plot.bottom() - 2).toPoint();
}

}  // namespace

TEST(DvBarChartTest, BarsStartFlatThenGrowToTheirScaledHeights) {
    auto chart = shownChart({{"a", "A", 45000, 1}, {"b", "B", 0, 0}, {"c", "C", -300, 60000}});
    EXPECT_EQ(chart->look(0).heightA, 0);  // nothing before the first frame has been shown
    ASSERT_TRUE(settle(*chart));
    EXPECT_TRUE(chart->grown());
    EXPECT_EQ(chart->scale().ticks(), (QList<double>{0, 20000, 40000, 60000}));
    // The top tick, 60000, stands 200 high, so 45000 gives 45000 / 60000 * 200 = 150. In the next
    // line a value of 1 would be a tiny fraction of a pixel, yet its bar is 4 high: a small
    // positive value stays visible, while zero gets no bar.
    EXPECT_DOUBLE_EQ(chart->look(0).heightA, 150);
    EXPECT_DOUBLE_EQ(chart->look(0).heightB, 4);
    EXPECT_DOUBLE_EQ(chart->look(1).heightA, 0);
    EXPECT_DOUBLE_EQ(chart->look(2).heightA, 0);  // negative: no bar
    EXPECT_DOUBLE_EQ(chart->look(2).heightB, 200);
}

TEST(DvBarChartTest, HoverTintsTheGroupDimsTheOthersAndLeavingRestoresThem) {
    auto chart = shownChart({{"a", "A", 100, 50}, {"b", "B", 0, 0}, {"c", "C", 80, 90}});
    ASSERT_TRUE(settle(*chart));
    QTest::mouseMove(chart.get(), boxCentre(*chart, 2));
    ASSERT_EQ(chart->hovered(), 2);
    ASSERT_TRUE(settle(*chart));
    EXPECT_DOUBLE_EQ(chart->look(0).opacity, 0.45);
    EXPECT_DOUBLE_EQ(chart->look(2).opacity, 1);
    EXPECT_DOUBLE_EQ(chart->look(2).background, 0.5);
    EXPECT_EQ(chart->tooltipText(2), QStringLiteral("<span style=\"font-weight:600\">C</span><br>Money in: \u206680\u2069"
                                                    "<br>Expenses: \u206690\u2069"));

    // A group of zeros has no box to hover.
    QTest::mouseMove(chart.get(), boxCentre(*chart, 1));
    EXPECT_EQ(chart->hovered(), std::nullopt);
    ASSERT_TRUE(settle(*chart));
    // Leaving must undo the dimming of the others as well as the tint, so all three groups are
    // read again.
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(chart->look(i).opacity, 1) << i;
    EXPECT_DOUBLE_EQ(chart->look(2).background, 0);
}

TEST(DvBarChartTest, RightToLeftPutsTheFirstGroupAtTheRight) {
    auto chart = shownChart({{"a", "A", 100, 50}, {"b", "B", 10, 90}}, Qt::RightToLeft);
    ASSERT_TRUE(settle(*chart));
    EXPECT_DOUBLE_EQ(chart->plotRect().left(), 0);
    QTest::mouseMove(chart.get(), QPoint(chart->plotRect().right() - 5, chart->plotRect().bottom() - 2));
    EXPECT_EQ(chart->hovered(), 0);
}

TEST(DvBarChartTest, NewValuesMoveExistingBarsWhileNewSlotsAppearAtOnce) {
    auto chart = shownChart({{"a", "A", 300, 0}});
    ASSERT_TRUE(settle(*chart));
    EXPECT_DOUBLE_EQ(chart->look(0).heightA, 200);
    chart->setGroups({{"a", "A", 150, 0}, {"b", "B", 300, 300}});
    // The largest value is 300 before and after, so 300 stays 200 high and 150 ends at 100. Both
    // looks are read before settle, while the old bar is still on its way from 200 to 100.
    EXPECT_DOUBLE_EQ(chart->look(1).heightA, 200);  // no growing for a new slot
    EXPECT_GT(chart->look(0).heightA, 150);         // the old one is on its way down
    ASSERT_TRUE(settle(*chart));
    EXPECT_DOUBLE_EQ(chart->look(0).heightA, 100);
}

TEST(DvBarChartTest, ScreenshotsInArabicAndEnglish) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    for (const char* lang : {"ar", "en"}) {
        const bool arabic = QString(lang) == "ar";
        CurrentLanguage::set(lang);
        DvBarChart chart(test::cashFlowMonths(arabic), bi("مقبوضات", "Money in"), bi("مصروفات", "Expenses"), formatPlain,
                         test::formatGrouped);
        chart.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        chart.resize(640, chart.sizeHint().height());
        chart.show();
        EXPECT_TRUE(test::saveChartScreenshot(chart, QStringLiteral("dv_bar_chart"), lang));
    }
    CurrentLanguage::set("ar");
}
