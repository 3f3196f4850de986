// The nine reports over twelve months and one dashboard compute on a large
// office (see dalvor-gen-office), each beside the same statements run raw
// through the SQLCipher C API on the same file (a text read by id once per
// distinct id, kept in the same table, as the layer reads it).
//   reports_bench [--db office.db | --scale 1] [--today 2026-03-01] [--runs 7] [--plan]
//                 [--sql "setup;; statement" or @file] [--only KEY]
// The file is copied first, so runs start from the same data. The income
// report is also run as the screen runs it, with a progress that hands over
// its rows as they are made: the time until its first batch of rows can be
// taken, beside the whole run.
#include "office_bench.h"

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/time/clock.h"
#include "features/dashboard/data/dashboard_repository.h"
#include "features/reports/data/report_progress.h"
#include "features/reports/data/report_queries.h"
#include "features/reports/data/reports_repository.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace dv;
using namespace dv::bench;

namespace {

// A run as the screen asks for it: with a progress whose rows are taken as
// they come (the screen takes them every tick). The medians of the time until
// the first batch could be taken and of the whole run, wall and CPU.
void printFirstRows(const ReportsRepository& reports, ReportKind kind, QDate from, QDate to, int runs) {
    // The screen's progress tick: the first rows should be there by then.
    constexpr double kTickMs = 100.0;
    std::vector<double> firstMs, firstCpu, wholeMs, wholeCpu;
    std::size_t rows = 0;
    for (int i = 0; i < runs; ++i) {
        double first = 0, whole = 0;
        wholeCpu.push_back(cpuTimed([&] {
            whole = timed([&] {
                auto progress = std::make_shared<ReportProgress>();
                QFuture<Result<ReportData>> f;
                firstCpu.push_back(cpuTimed([&] {
                    first = timed([&] {
                        f = reports.fetch(kind, from, to, {}, progress);
                        waitUntil([&] { return !progress->takeRows().empty() || f.isFinished(); });
                    });
                }));
                waitUntil([&] {
                    progress->takeRows();
                    return f.isFinished();
                });
                const Result<ReportData> r = f.takeResult();
                rows = r.isOk() ? r.value().rows.size() : 0;
            });
        }));
        firstMs.push_back(first);
        wholeMs.push_back(whole);
    }
    std::printf("\nfirst rows as they come (run with a progress; target: the first batch within the screen's first tick, %.0f ms CPU)\n"
                "%-44s %8s %10s %10s %10s %10s\n",
                kTickMs, "measure", "rows", "first ms", "first cpu", "whole ms", "whole cpu");
    const double cpu = median(firstCpu);
    std::printf("%-44s %8zu %10.2f %10.2f %10.2f %10.2f  %s %.0f ms\n", qPrintable(QStringLiteral("report ") + reportKey(kind)),
                rows, median(firstMs), cpu, median(wholeMs), median(wholeCpu), cpu < kTickMs ? "under" : "OVER", kTickMs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    OfficeBench bench(app, "reports_bench");
    if (!bench.ok()) return 2;

    auto clock = std::make_shared<FixedClock>(QDateTime(bench.today(), QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(bench.path(), QString::fromLatin1(bench.key()), clock));
    performanceIndexes(db);  // the opening has run (and made the indexes) before the raw side opens
    Raw raw(bench.path(), bench.key());
    if (bench.runGivenSql(raw)) return 0;

    // The reports the screen's "Last 12 months" runs, without filters.
    const ReportsRepository reports(db);
    const QDate to = bench.today(), from = to.addMonths(-12).addDays(1);
    auto rawBinds = [&](ReportKind kind) {
        const bool ms = kind == ReportKind::Maintenance;
        return std::vector<QString>{
            ms ? QString::number(from.startOfDay().toMSecsSinceEpoch()) : from.toString(Qt::ISODate),
            ms ? QString::number(to.addDays(1).startOfDay().toMSecsSinceEpoch()) : to.toString(Qt::ISODate), QString(),
            QString()};
    };
    const DashboardRepository dashboard(db, *clock);
    const std::vector<DashboardStatement> dashboardSql = DashboardRepository::computeStatements(bench.today());

    if (bench.planOnly()) {
        for (ReportKind kind : kAllReportKinds) {
            std::printf("report %s:\n", qPrintable(reportKey(kind)));
            raw.plan(report_queries::main(kind), rawBinds(kind));
            if (!report_queries::second(kind).isEmpty()) raw.plan(report_queries::second(kind), rawBinds(kind));
            for (const report_queries::ColumnById& b : report_queries::byId(kind)) raw.plan(b.sql, {QString()});
        }
        std::printf("dashboard compute:\n");
        for (const DashboardStatement& st : dashboardSql) raw.plan(st.sql, st.binds);
        return 0;
    }

    // --only: the reports whose key holds that text.
    std::vector<ReportKind> kinds;
    for (ReportKind kind : kAllReportKinds)
        if (bench.only().isEmpty() || reportKey(kind).contains(bench.only())) kinds.push_back(kind);

    // Where the time goes: each report's main statement read into rows inside a job.
    for (ReportKind kind : kinds) {
        const std::vector<QString> texts = rawBinds(kind);
        const bool ms = kind == ReportKind::Maintenance;
        const std::vector<SqlValue> binds = {ms ? SqlValue(texts[0].toLongLong()) : SqlValue(texts[0]),
                                             ms ? SqlValue(texts[1].toLongLong()) : SqlValue(texts[1]), SqlValue{},
                                             SqlValue{}};
        printJobSplit(db, qPrintable(QStringLiteral("report ") + reportKey(kind)), report_queries::main(kind), binds,
                      bench.runs());
    }

    std::vector<Figure> reportFigures;
    for (ReportKind kind : kinds) {
        const QString second = report_queries::second(kind);
        const std::vector<QString> binds = rawBinds(kind);
        std::vector<Raw::TextById> byId;
        for (const report_queries::ColumnById& b : report_queries::byId(kind)) byId.push_back({b.column, b.sql});
        reportFigures.push_back(bench.measure(
            QStringLiteral("report ") + reportKey(kind),
            [&] {
                auto f = reports.fetch(kind, from, to);
                awaitFuture(f);
                // Taken, not copied: a copy of a long report is the caller's cost, not the report's.
                const Result<ReportData> r = f.takeResult();
                return r.isOk() ? r.value().rows.size() : 0;
            },
            [&] {
                const std::size_t n = raw.query(report_queries::main(kind), binds, byId);
                return second.isEmpty() ? n : n + raw.query(second, binds);
            }));
    }
    printFigures("reports over twelve months", reportFigures);
    if (std::find(kinds.begin(), kinds.end(), ReportKind::Income) != kinds.end())
        printFirstRows(reports, ReportKind::Income, from, to, bench.runs());
    if (!bench.only().isEmpty()) return 0;

    // The dashboard computes again after every journaled write: its reads
    // one after the other, as the compute runs them.
    const Figure compute = bench.measure(
        QStringLiteral("dashboard compute"),
        [&] {
            auto f = dashboard.compute();
            awaitFuture(f);
            return f.result().isOk() ? f.result().value().months.size() : 0;
        },
        [&] {
            std::size_t n = 0;
            for (const DashboardStatement& st : dashboardSql) n += raw.query(st.sql, st.binds);
            return n;
        });
    printFigures("dashboard", {compute});
    return 0;
}
