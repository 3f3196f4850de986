// The property page's figures, tabs, the map's extras and a year's statement
// ledger on a large office (see dalvor-gen-office), for its largest property.
//   property_insights_bench --db office.db [--key TEXT] [--today 2026-03-01] [--runs 7]
// The file is copied first, so runs start from the same data; the figures are
// taken with the performance indexes made at opening. --sql times one
// statement raw and prints its plan.
#include "office_bench.h"

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/time/clock.h"
#include "features/properties/data/property_insights_repository.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <vector>

using namespace dv;
using namespace dv::bench;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    OfficeBench bench(app, "property_insights_bench");
    if (!bench.ok()) return 2;

    auto clock = std::make_shared<FixedClock>(QDateTime(bench.today(), QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(bench.path(), QString::fromLatin1(bench.key()), clock));
    const PropertyInsightsRepository insights(db, *clock);
    const QString largest = scalarText(db, QStringLiteral(
        "SELECT property_id FROM property_nodes WHERE deleted_at IS NULL GROUP BY property_id ORDER BY COUNT(*) DESC LIMIT 1"));
    Raw raw(bench.path(), bench.key());
    if (bench.runGivenSql(raw)) return 0;
    const QString yearStart = QDate(bench.today().year(), 1, 1).toString(Qt::ISODate);

    auto layerOnly = [&](const QString& name, const std::function<std::size_t()>& layer) {
        Figure f = bench.measure(name, layer, [] { return std::size_t(0); });
        f.raw = -1;
        return f;
    };
    const std::vector<Figure> figures = {
        layerOnly(QStringLiteral("map extras (every property)"), [&] { return firstData(insights.watchMapExtras()); }),
        layerOnly(QStringLiteral("financials"), [&] { return firstData(insights.watchFinancials(largest)); }),
        layerOnly(QStringLiteral("unit tenancies"), [&] { return firstData(insights.watchUnitTenancies(largest)); }),
        layerOnly(QStringLiteral("contracts tab"), [&] { return firstData(insights.watchContracts(largest)); }),
        layerOnly(QStringLiteral("expenses tab"), [&] { return firstData(insights.watchExpenses(largest)); }),
        layerOnly(QStringLiteral("tickets tab"), [&] { return firstData(insights.watchTickets(largest)); }),
        layerOnly(QStringLiteral("history tab"), [&] { return firstData(insights.watchHistory(largest)); }),
        layerOnly(QStringLiteral("ledger, 1 January to today"),
                  [&] {
                      auto f = insights.propertyLedger(largest, yearStart, bench.todayIso());
                      awaitFuture(f);
                      return f.result().isOk() ? f.result().value().entries.size() : 0;
                  }),
    };
    printFigures("largest property, with performance indexes", figures);
    return 0;
}
