/*
 * Shows a DvLineChart as a line and as signed bars and checks axis labels, the one-time reveal,
 * hovering and tooltips. Tests take a shown chart from shownChart and move a real pointer over its
 * plot, or call settle to let the reveal finish. The label test compares painted images instead of
 * strings, because the order in which a sign appears is decided only when text is drawn. Language
 * is process-wide, and the screenshot test sets it back to Arabic.
 */
#include "support/fixtures/chart_test_data.h"

#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"

#include <QTest>
#include <QPainter>

#include <gtest/gtest.h>

using namespace dv;

namespace {

using test::formatPlain;
using test::settle;

std::unique_ptr<DvLineChart> shownChart(QList<LinePoint> points, DvLineVariant variant,
                                        Qt::LayoutDirection dir = Qt::LeftToRight) {
    auto chart = std::make_unique<DvLineChart>(std::move(points), QStringLiteral("Net"), formatPlain, formatPlain, variant);
    EXPECT_TRUE(test::showChart(*chart, dir));
    return chart;
}

// `text` painted in `dir` as the chart's axis paints it, against the left edge.
QImage painted(const QString& text, Qt::LayoutDirection dir) {
    QImage image(120, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setLayoutDirection(dir);
    p.setFont(DvTheme::font(10.5, 400));
    p.setPen(Qt::black);
    // AlignAbsolute keeps the text at the left edge in both directions; without it AlignLeft means
    // the right edge when painting right to left, and equal labels would give different images.
    p.drawText(QRectF(2, 2, 116, 20), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop, text);
    return image;
}

}  // namespace

TEST(DvLineChartTest, NegativeAxisLabelsKeepTheirSignInFrontInArabic) {
    CurrentLanguage::set("ar");
    auto chart = shownChart({{"a", "A", -12000}, {"b", "B", 9000}}, DvLineVariant::signedBars, Qt::RightToLeft);
    // Plain text "-10000" drawn right to left can show its minus behind the digits, which is what
    // the chart's label has to prevent.
    for (double v : {-10000.0, -5000.0}) {
        const QString label = chart->axisLabel(v);
        // Drawn right to left, the label reads as the bare number does left to right.
        EXPECT_TRUE(painted(label, Qt::RightToLeft) == painted(formatPlain(v), Qt::LeftToRight)) << v;
    }
}

TEST(DvLineChartTest, VariantNames) {
    EXPECT_EQ(toString(DvLineVariant::line), QStringLiteral("DvLineVariant.line"));
    EXPECT_EQ(toString(DvLineVariant::signedBars), QStringLiteral("DvLineVariant.signedBars"));
}

TEST(DvLineChartTest, RevealsOnceAndNotAgainForNewPoints) {
    auto chart = shownChart({{"a", "A", -100}, {"b", "B", -50}}, DvLineVariant::signedBars);
    // Read before the event loop has had time to finish the reveal; after settle it would be 1.
    EXPECT_LT(chart->progress(), 1);
    ASSERT_TRUE(settle(*chart));
    EXPECT_EQ(chart->scale().ticks(), (QList<double>{-100, -50, 0, 50, 100, 150}));
    chart->setPoints({{"a", "A", 3}});
    chart->setVariant(DvLineVariant::line);
    // No settle before this: new points and a new variant must leave the reveal finished, while
    // the scale follows the new value 3 at once.
    EXPECT_DOUBLE_EQ(chart->progress(), 1);
    EXPECT_EQ(chart->scale().ticks(), (QList<double>{0, 1, 2, 3}));
}

TEST(DvLineChartTest, HoverCellsFollowTheLayoutDirection) {
    for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        auto chart = shownChart({{"a", "First", 10}, {"b", "B", 20}, {"c", "C", 30}}, DvLineVariant::line, dir);
        const QRectF plot = chart->plotRect();
        // Three pixels inside the right edge lies in the outermost cell: the last point, 2, left
        // to right and the first, 0, when mirrored. The left edge gives the opposite.
        QTest::mouseMove(chart.get(), QPoint(plot.right() - 3, plot.center().y()));
        EXPECT_EQ(chart->hovered(), dir == Qt::RightToLeft ? 0 : 2);
        QTest::mouseMove(chart.get(), QPoint(plot.left() + 3, plot.center().y()));
        EXPECT_EQ(chart->hovered(), dir == Qt::RightToLeft ? 2 : 0);
    }
    auto chart = shownChart({{"a", "First", 10}}, DvLineVariant::line);
    // The number stands between the Unicode isolate marks U+2066 and U+2069, so the text around it
    // cannot reorder its sign or digits.
    EXPECT_EQ(chart->tooltipText(0), QStringLiteral("<span style=\"font-weight:600\">First</span><br>Net: \u206610\u2069"));
}

TEST(DvLineChartTest, ScreenshotsInArabicAndEnglish) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    for (const char* lang : {"ar", "en"}) {
        const bool arabic = QString(lang) == "ar";
        CurrentLanguage::set(lang);
        for (DvLineVariant variant : {DvLineVariant::line, DvLineVariant::signedBars}) {
            const bool line = variant == DvLineVariant::line;
            // The data and the series label both change with the variant: a cumulative balance for
            // the line, a net amount for the signed bars.
            DvLineChart chart(test::netMonths(arabic, line),
                              line ? bi("الرصيد التراكمي", "Cumulative balance") : bi("الصافي", "Net"), formatPlain,
                              test::formatGrouped, variant);
            chart.setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
            chart.resize(640, chart.sizeHint().height());
            chart.show();
            const QString name = line ? QStringLiteral("dv_line_chart") : QStringLiteral("dv_line_chart_signed");
            EXPECT_TRUE(test::saveChartScreenshot(chart, name, lang));
        }
    }
    CurrentLanguage::set("ar");
}
