#pragma once

#include "ui/components/dv_bar_chart.h"
#include "ui/components/dv_line_chart.h"
#include "l10n/bi_text.h"

#include <QApplication>
#include <QDir>
#include <QTest>

namespace dv::test {

// Twelve months of cash flow in the current language, as the dashboard shows them.
QList<BarGroup> cashFlowMonths(bool arabic);
QList<LinePoint> netMonths(bool arabic, bool cumulative);

inline QString formatPlain(double v) { return QString::number(v, 'f', 0); }

// Thousands with the suffix of the interface language ("60k" / "60 ألف").
inline QString formatCompact(double v) {
    if (std::abs(v) >= 1000)
        return QString::number(v / 1000, 'g', 3) + bi(QStringLiteral(" ألف"), QStringLiteral("k"));
    return QString::number(v, 'g', 4);
}

// Shows a chart 600 wide in the given direction.
template <typename Chart>
bool showChart(Chart& chart, Qt::LayoutDirection dir) {
    chart.setLayoutDirection(dir);
    chart.resize(600, chart.sizeHint().height());
    chart.show();
    return QTest::qWaitForWindowExposed(&chart);
}

template <typename Chart>
bool settle(Chart& chart) {
    return QTest::qWaitFor([&] { return !chart.isAnimating(); }, 3000);
}

// Waits for a chart's animations to settle, then keeps its picture under
// build/tests/screenshots/<name>_<lang>.png.
template <typename Chart>
bool saveChartScreenshot(Chart& chart, const QString& name, const QString& lang) {
    if (!settle(chart)) return false;
    QApplication::processEvents();
    const QString dir = QApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    return chart.grab().save(QStringLiteral("%1/%2_%3.png").arg(dir, name, lang));
}

}  // namespace dv::test
