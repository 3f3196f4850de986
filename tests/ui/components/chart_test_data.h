#pragma once

#include "ui/components/dv_bar_chart.h"
#include "ui/components/dv_line_chart.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTest>

namespace dv::test {

// Twelve months of cash flow in the current language, as the dashboard shows them.
QList<BarGroup> cashFlowMonths(bool arabic);
QList<LinePoint> netMonths(bool arabic, bool cumulative);

inline QString formatPlain(double v) { return QString::number(v, 'f', 0); }

// Full numbers with thousands separators ("60,000"): no suffix that would
// need a word in each language.
inline QString formatGrouped(double v) {
    QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(static_cast<qlonglong>(std::llround(v)));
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
