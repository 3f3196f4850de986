// The list queries of tenants, owners, contracts, expenses and maintenance on
// a large office (see dalvor-gen-office), each beside the same SQL run raw
// through the SQLCipher C API on the same file. The reports and the dashboard
// are in reports_bench.
//   office_lists_bench --db office.db [--key TEXT] [--today 2026-03-01] [--runs 7] [--plan]
//                      [--without-indexes] [--only TEXT]
// The file is copied first, so runs start from the same data. The figures are
// measured with the performance indexes made at opening; --without-indexes
// measures them first without (one run each: some lists then take seconds).
// --only keeps the lists whose name holds TEXT and leaves out the reports and
// the dashboard (to profile one list: perf record ... --only expense).
#include "office_bench.h"

#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/time/clock.h"
#include "features/contracts/data/contract_insights_repository.h"
#include "features/contracts/application/contracts_list_state.h"
#include "features/expenses/data/expenses_repository.h"
#include "features/expenses/domain/expenses_list_state.h"
#include "features/maintenance/data/maintenance_insights_repository.h"
#include "features/owners/application/owners_list_state.h"
#include "features/owners/data/owner_insights_repository.h"
#include "features/tenants/data/tenant_insights_repository.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace dv;
using namespace dv::bench;

namespace {

// One list: how the layer makes it and the statement it runs.
struct ListQuery {
    // Printed beside the figures, and the text that --only is matched against, so renaming a list
    // changes what a given --only keeps.
    QString name;
    // Runs the list through its repository and gives the count from firstData. The closures refer
    // to repositories and to the bench in main by reference, so they must not outlive main's
    // locals.
    std::function<std::size_t()> layer;
    QString sql;
    // When true, the raw statement gets one value, the bench's day as ISO text. Ignored when binds
    // is set.
    bool bindsToday = false;
    std::optional<std::vector<QString>> binds{};  // in place of today alone
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    OfficeBench bench(app, "office_lists_bench");
    if (!bench.ok()) return 2;

    // The clock stands still at 09:00 on the bench's day. The repositories that take a clock then
    // work with the same day that is bound on the raw side; a running clock would let the two
    // sides ask for different days.
    auto clock = std::make_shared<FixedClock>(QDateTime(bench.today(), QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(bench.path(), QString::fromLatin1(bench.key()), clock));
    const TenantInsightsRepository tenants(db, *clock);
    const OwnerInsightsRepository owners(db, *clock);
    const ContractInsightsRepository contracts(db, *clock);
    const ExpensesRepository expenses(db);
    const MaintenanceInsightsRepository maintenance(db, *clock);
    // Kept from here on: with --without-indexes the same list tells dropIndexes what to remove and
    // createIndexes what to make again.
    const QStringList indexSql = performanceIndexes(db);
    Raw raw(bench.path(), bench.key());
    if (bench.runGivenSql(raw)) return 0;

    // These lists are read whole, with no window. The owner summary takes two values in place of
    // today alone, so it fills binds: for a day of 2026-03-10 they are "2026-03-10" and
    // "2026-01-01", in that order.
    std::vector<ListQuery> lists = {
        {QStringLiteral("tenant summary"), [&] { return firstData(tenants.watchSummary()); },
         TenantInsightsRepository::summarySql(), true},
        {QStringLiteral("owner summary"), [&] { return firstData(owners.watchSummary()); }, OwnerInsightsRepository::summarySql(),
         false, std::vector<QString>{bench.todayIso(), QStringLiteral("%1-01-01").arg(bench.today().year())}},
        {QStringLiteral("contract list rows"), [&] { return firstData(contracts.watchListRows()); },
         ContractInsightsRepository::listRowsSql(), true},
        {QStringLiteral("expense list (watchAll)"), [&] { return firstData(expenses.watchAll()); }, expenses.listSql()},
        {QStringLiteral("ticket rows"), [&] { return firstData(maintenance.watchListRows()); },
         MaintenanceInsightsRepository::listRowsSql()},
    };
    std::vector<ListQuery> windowedLists;
    // One statement of a list shown a window at a time: how the layer runs it, its text and values.
    const auto addStatement = [&](const QString& name, std::function<std::size_t()> layer, const auto& q) {
        // Text and values come from the same q, so they cannot drift apart. A date the statement
        // needs is already among q's values, which is why bindsToday is false here. The parameter
        // is generic because each repository's statement only has to offer sql and binds.
        windowedLists.push_back({name, std::move(layer), q.sql, false, textsOf(q.binds)});
    };
    // The tenants list a window at a time (the first page of 100 a state
    // shows), its count line and its property choices.
    const auto tenantWindow = [&](const QString& name, const TenantsListState& state) {
        // The state is captured by copy: the callers below pass a braced temporary, which is gone
        // by the time the closure runs. The limit of 100 stands in both the layer's call and the
        // raw statement and must be the same in both, or the two sides read different numbers of
        // rows.
        addStatement(name, [&, state] { return firstData(tenants.watchListRows(state, bench.today(), 100)); },
                     TenantInsightsRepository::listWindowSql(state, bench.today(), 100));
    };
    // Counts take the same state and day as the window but no limit, since they speak for the
    // whole filtered list.
    const auto tenantCounts = [&](const QString& name, const TenantsListState& state) {
        addStatement(name, [&, state] { return firstData(tenants.watchListCounts(state, bench.today())); },
                     TenantInsightsRepository::listCountsSql(state, bench.today()));
    };
    tenantWindow(QStringLiteral("tenant list rows (window, by name)"), {});
    tenantCounts(QStringLiteral("tenant list counts"), {});
    tenantWindow(QStringLiteral("tenant list rows (window, by amount owed)"),
                 {.sortColumn = TenantSortColumn::Outstanding, .ascending = false});
    tenantWindow(QStringLiteral("tenant list rows (window, by property)"), {.sortColumn = TenantSortColumn::Property});
    tenantWindow(QStringLiteral("tenant list rows (window, active)"), {.status = TenantStatusFilter::Active});
    tenantCounts(QStringLiteral("tenant list counts (active)"), {.status = TenantStatusFilter::Active});
    // The search text is the Arabic-Indic digits for 05. The raw side gets the text and values the
    // repository builds for this state, so it searches for the same thing as the layer.
    tenantWindow(QStringLiteral("tenant list rows (window, search)"), {.query = QStringLiteral("٠٥")});
    // The owners list the same way, and one owner's row (the owner page).
    const auto ownerWindow = [&](const QString& name, const OwnersListState& state) {
        addStatement(name, [&, state] { return firstData(owners.watchListRows(state, bench.today(), 100)); },
                     OwnerInsightsRepository::listWindowSql(state, bench.today(), 100));
    };
    const auto ownerCounts = [&](const QString& name, const OwnersListState& state) {
        addStatement(name, [&, state] { return firstData(owners.watchListCounts(state)); },
                     OwnerInsightsRepository::listCountsSql(state));
    };
    ownerWindow(QStringLiteral("owner list rows (window, by name)"), {});
    ownerCounts(QStringLiteral("owner list counts"), {});
    ownerWindow(QStringLiteral("owner list rows (window, by collected)"), {.sortColumn = OwnerSortColumn::Collected, .ascending = false});
    ownerWindow(QStringLiteral("owner list rows (window, by overdue)"), {.sortColumn = OwnerSortColumn::Overdue, .ascending = false});
    ownerWindow(QStringLiteral("owner list rows (window, by contracts)"), {.sortColumn = OwnerSortColumn::Contracts});
    ownerWindow(QStringLiteral("owner list rows (window, by units)"), {.sortColumn = OwnerSortColumn::Units});
    ownerWindow(QStringLiteral("owner list rows (window, search)"), {.query = QStringLiteral("٠٥")});
    ownerCounts(QStringLiteral("owner list counts (search)"), {.query = QStringLiteral("٠٥٥ ١")});
    // An owner's page: one of many owners, and the office's own, which holds a third of the office.
    const auto ownerPage = [&](const QString& name, const QString& pick) {
        // The first row is kept only while the id is looked up and switched off again at once, so
        // that the measured queries do not also pay for keeping a row.
        raw.keepFirstRow(true);
        raw.query(QStringLiteral("SELECT id FROM owners WHERE deleted_at IS NULL ") + pick);
        // Takes everything after the first equals sign: "id=abc" gives "abc".
        const QString id = raw.firstRow().value(0).section(QLatin1Char('='), 1);  // "id=<the id>"
        raw.keepFirstRow(false);
        // The id is a local of this lambda, so the closure copies it. The layer's call is given no
        // day while the SQL builder is; the repository was made with the fixed clock, which stands
        // on that same day.
        addStatement(name, [&, id] { return firstData(owners.watchListRow(id)); }, OwnerInsightsRepository::listRowSql(id, bench.today()));
    };
    // OFFSET 7 picks the eighth owner in rowid order among those not deleted, so the office file
    // needs at least eight.
    ownerPage(QStringLiteral("owner list row (owner page)"), QStringLiteral("ORDER BY rowid LIMIT 1 OFFSET 7"));
    ownerPage(QStringLiteral("owner list row (owner page, the office's own)"), QStringLiteral("AND is_default = 1"));
    // The contracts and expenses lists the same way.
    const auto contractWindow = [&](const QString& name, const ContractsListState& state) {
        addStatement(name, [&, state] { return firstData(contracts.watchListRows(state, bench.today(), 100)); },
                     ContractInsightsRepository::listWindowSql(state, bench.today(), 100));
    };
    const auto contractCounts = [&](const QString& name, const ContractsListState& state) {
        addStatement(name, [&, state] { return firstData(contracts.watchListCounts(state, bench.today())); },
                     ContractInsightsRepository::listCountsSql(state, bench.today()));
    };
    const auto expenseWindow = [&](const QString& name, const ExpensesListState& state) {
        addStatement(name, [&, state] { return firstData(expenses.watchListRows(state, 100)); }, expenses.listWindowSql(state, 100));
    };
    const auto expenseCounts = [&](const QString& name, const ExpensesListState& state) {
        addStatement(name, [&, state] { return firstData(expenses.watchListCounts(state)); }, ExpensesRepository::listCountsSql(state));
    };
    contractWindow(QStringLiteral("contract list rows (window, by end)"), {});
    contractCounts(QStringLiteral("contract list counts"), {});
    contractWindow(QStringLiteral("contract list rows (window, by overdue)"),
                   {.sortColumn = ContractSortColumn::Overdue, .ascending = false});
    contractWindow(QStringLiteral("contract list rows (window, by tenant)"), {.sortColumn = ContractSortColumn::Tenant});
    contractWindow(QStringLiteral("contract list rows (window, expiring)"), {.status = ContractStatusFilter::ExpiringSoon});
    contractCounts(QStringLiteral("contract list counts (expiring)"), {.status = ContractStatusFilter::ExpiringSoon});
    contractWindow(QStringLiteral("contract list rows (window, search)"), {.query = QStringLiteral("٠٥")});
    contractCounts(QStringLiteral("contract list counts (search)"), {.query = QStringLiteral("٠٥")});
    expenseWindow(QStringLiteral("expense list rows (window, by date)"), {});
    expenseCounts(QStringLiteral("expense list counts"), {});
    expenseWindow(QStringLiteral("expense list rows (window, by amount)"), {.sortColumn = ExpenseSortColumn::amount});
    expenseWindow(QStringLiteral("expense list rows (window, by category)"), {.sortColumn = ExpenseSortColumn::category, .ascending = true});
    expenseWindow(QStringLiteral("expense list rows (window, search)"), {.query = QStringLiteral("٠٥")});
    expenseCounts(QStringLiteral("expense list counts (search)"), {.query = QStringLiteral("٠٥")});
    // Added directly and not through addStatement, because propertyNamesSql gives plain text
    // without values. The fields left out keep their defaults, so nothing is bound.
    windowedLists.push_back({QStringLiteral("expense list property names"), [&] { return firstData(expenses.watchPropertyNames()); },
                             ExpensesRepository::propertyNamesSql()});
    windowedLists.push_back({QStringLiteral("contract list property names"), [&] { return firstData(contracts.watchPropertyNames()); },
                           ContractInsightsRepository::propertyNamesSql()});
    // Unlike the two before it, this list of names depends on the day: the layer is passed today,
    // and bindsToday gives the raw side the same date.
    windowedLists.push_back({QStringLiteral("tenant list property names"),
                     [&] { return firstData(tenants.watchPropertyNames(bench.today())); },
                     TenantInsightsRepository::propertyNamesSql(), true});
    // The windowed lists go in front, so they are split, planned and measured before the lists
    // read whole.
    lists.insert(lists.begin(), windowedLists.begin(), windowedLists.end());
    const QString& only = bench.only();
    // Filtering here, before the plans, the job split and the figures, makes --only hold for all
    // three. The match is case-sensitive and on any part of the name: "counts" keeps the count
    // lines of tenants, owners, contracts and expenses.
    if (!only.isEmpty())
        std::erase_if(lists, [&](const ListQuery& l) { return !l.name.contains(only); });
    // The one place that decides a list's values: its own binds first, else today when bindsToday
    // is set, else none. The plan, the job split and the raw run all call it, so they see the same
    // values.
    auto binds = [&](const ListQuery& l) {
        if (l.binds) return *l.binds;
        return l.bindsToday ? std::vector<QString>{bench.todayIso()} : std::vector<QString>{};
    };

    // Prints each statement and its query plan and ends before anything is measured or an index is
    // dropped.
    if (bench.planOnly()) {
        for (const ListQuery& l : lists) {
            std::printf("%s:\n%s\n", qPrintable(l.name), qPrintable(l.sql));
            raw.plan(l.sql, binds(l));
        }
        return 0;
    }

    // Runs while the indexes are still in place, so the split belongs with the second table of
    // figures even when --without-indexes is given. The inner lambda is called on the spot to turn
    // the text values into SqlValue.
    for (const ListQuery& l : lists)
        printJobSplit(db, qPrintable(l.name), l.sql, [&] {
            std::vector<SqlValue> values;
            for (const QString& v : binds(l)) values.push_back(v);
            return values;
        }(), bench.runs());

    // Measures every kept list, layer against raw, with the given number of runs. It is called
    // once or twice, so it must not change the lists.
    auto figures = [&](int runs) {
        std::vector<Figure> out;
        for (const ListQuery& l : lists)
            out.push_back(bench.measure(l.name, l.layer, [&] { return raw.query(l.sql, binds(l)); }, false, runs));
        return out;
    };
    // The indexes are dropped through the raw connection, but the layer reads the same file and
    // loses them too. They must be made again before the second measurement, or its table would
    // carry the wrong title.
    if (bench.withoutIndexes()) {
        dropIndexes(raw, indexSql);
        printFigures("without performance indexes", figures(1));
        createIndexes(raw, indexSql);
    }
    printFigures("with performance indexes", figures(bench.runs()));
    if (!only.isEmpty()) return 0;

    return 0;
}
