// Properties list queries on a large office (see dalvor-gen-office), each
// beside the same SQL run raw through the SQLCipher C API on the same file.
//   properties_bench --db office.db [--key TEXT] [--today 2026-03-01] [--runs 7]
// The file is copied first, so runs start from the same data. Every figure is
// measured without and then with the performance indexes made at opening.
#include "core/db/app_database.h"
#include "core/db/database_provider.h"
#include "core/time/clock.h"
#include "features/properties/application/property_occupancy.h"
#include "features/properties/data/properties_repository.h"
#include "features/properties/domain/apply_filter_sort.h"

#include "office_bench.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <vector>

using namespace dv;
using namespace dv::bench;

namespace {

// A preset building of floors x units in one transaction, one prepared insert.
void rawPreset(bench::Raw& raw, const QString& propertyId, int floors, int units) {
    sqlite3* db = raw.handle();
    // IMMEDIATE takes the write lock here rather than at the first insert, so the whole building
    // is written under one lock and paid for by one commit.
    raw.exec(QStringLiteral("BEGIN IMMEDIATE"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO property_nodes (id, created_at, updated_at, property_id, parent_id, node_type_id, "
                       "name, code, is_rentable, default_rent_minor, sort_order) VALUES (?1, 1, 1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, ?8)",
                       -1, &st, nullptr);
    const QByteArray property = propertyId.toUtf8();
    // n numbers the units through the whole building while j restarts on each floor: with 200
    // units a floor, the first unit of floor 2 has n = 201, sort order 1 and code F2-A1.
    int n = 1;
    for (int i = 1; i <= floors; ++i) {
        const QByteArray floor = QStringLiteral("raw-floor-%1-%2").arg(propertyId).arg(i).toUtf8();
        // Binds all eight parameters for every row. sqlite3_reset keeps old bindings, so a missing
        // parent or code must be bound as null, or a floor would take over the parent and code of
        // the unit before it.
        auto insert = [&](const QByteArray& id, const QByteArray* parent, const char* type, const QByteArray& name,
                          const QByteArray* code, int rentable, int sort) {
            // SQLITE_TRANSIENT makes SQLite copy the text, because a binding outlasts the
            // temporary arrays passed in. The type is a string literal, which lives for the whole
            // program, so SQLITE_STATIC does for it.
            sqlite3_bind_text(st, 1, id.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, property.constData(), -1, SQLITE_TRANSIENT);
            if (parent) sqlite3_bind_text(st, 3, parent->constData(), -1, SQLITE_TRANSIENT);
            else sqlite3_bind_null(st, 3);
            sqlite3_bind_text(st, 4, type, -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 5, name.constData(), -1, SQLITE_TRANSIENT);
            if (code) sqlite3_bind_text(st, 6, code->constData(), -1, SQLITE_TRANSIENT);
            else sqlite3_bind_null(st, 6);
            sqlite3_bind_int(st, 7, rentable);
            sqlite3_bind_int(st, 8, sort);
            sqlite3_step(st);
            sqlite3_reset(st);
        };
        // The floor goes in before its units, whose parent_id names it. It has no parent or code
        // of its own and is not rentable.
        insert(floor, nullptr, "nt-floor", QStringLiteral("دور %1").arg(i).toUtf8(), nullptr, 0, i);
        for (int j = 1; j <= units; ++j, ++n) {
            const QByteArray code = QStringLiteral("F%1-A%2").arg(i).arg(j).toUtf8();
            insert(QStringLiteral("raw-unit-%1-%2").arg(propertyId).arg(n).toUtf8(), &floor, "nt-apartment",
                   QStringLiteral("شقة %1").arg(n).toUtf8(), &code, 1, j);
        }
    }
    sqlite3_finalize(st);
    raw.exec(QStringLiteral("COMMIT"));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    OfficeBench bench(app, "properties_bench");
    if (!bench.ok()) return 2;
    const QDate today = bench.today();
    const QString path = bench.path();
    const QByteArray key = bench.key();

    // Fixed at 09:00 on the bench's day, so the repository works from the same date that the raw
    // statements get as todayIso.
    auto clock = std::make_shared<FixedClock>(QDateTime(today, QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(path, QString::fromLatin1(key), clock));
    PropertiesRepository repo(db, *clock);
    // The largest property and the performance indexes (made by the opening above).
    const QString largest = scalarText(db, QStringLiteral(
        "SELECT property_id FROM property_nodes WHERE deleted_at IS NULL GROUP BY property_id ORDER BY COUNT(*) DESC LIMIT 1"));
    // Read while the indexes still exist: the same list later serves both to drop them and to make
    // them again.
    const QStringList indexSql = performanceIndexes(db);
    Raw raw(path, key);
    const QString todayIso = today.toString(Qt::ISODate);
    // This statement and the next are written out here, while the list rows and rentable units
    // take their SQL from the repository. A change to the repository's node or occupancy query
    // must be repeated here, or the two sides stop being comparable.
    const QString nodesSql = QStringLiteral(
        "SELECT * FROM property_nodes WHERE property_id = ?1 AND deleted_at IS NULL ORDER BY sort_order, created_at");
    // Both ends of a contract count: with today 2026-03-01, one that starts or ends on that day
    // occupies its unit. DISTINCT keeps a node held by two such contracts to one row.
    const QString occupiedSql = QStringLiteral(
        "SELECT DISTINCT cu.node_id FROM contract_units cu JOIN contracts c ON c.id = cu.contract_id "
        "JOIN property_nodes n ON n.id = cu.node_id WHERE n.property_id = ?1 AND cu.deleted_at IS NULL "
        "AND c.deleted_at IS NULL AND c.status = 'active' AND c.start_date <= ?2 AND c.end_date >= ?2");

    auto measure = [&](const QString& name, const std::function<std::size_t()>& layer,
                       const std::function<std::size_t()>& rawRun, bool writes = false) {
        return bench.measure(name, layer, rawRun, writes);
    };

    // A lambda, because the same four figures are taken twice, before and after the indexes are
    // restored.
    auto listFigures = [&] {
        std::vector<Figure> out;
        out.push_back(measure(QStringLiteral("list rows (watchListRows)"),
                              [&] { return firstData(repo.watchListRows()); },
                              [&] { return raw.query(PropertiesRepository::listRowsSql(), {todayIso}); }));
        out.push_back(measure(QStringLiteral("rentable units (watchRentableUnits...)"),
                              [&] { return firstData(repo.watchRentableUnitsWithProperty()); },
                              [&] { return raw.query(PropertiesRepository::rentableUnitsSql()); }));
        out.push_back(measure(QStringLiteral("largest property's nodes (watchNodes)"),
                              [&] { return firstData(repo.watchNodes(largest)); },
                              [&] { return raw.query(nodesSql, {largest}); }));
        out.push_back(measure(QStringLiteral("largest property's occupancy (both inputs)"),
                              [&] {
                                  // Built anew in each run, so the time covers the first load of
                                  // both live queries and their combination.
                                  PropertyOccupancy o(std::shared_ptr<LiveQuery<std::vector<PropertyNode>>>(repo.watchNodes(largest)),
                                                      std::shared_ptr<LiveQuery<QSet<QString>>>(repo.watchOccupiedNodeIds(largest)));
                                  // Waits only for Loading to end, so a failed load also gets past
                                  // here; without a value the run then reports 0 rows.
                                  waitUntil([&] { return o.state() != PropertyOccupancy::State::Loading; });
                                  return o.value() ? static_cast<std::size_t>(o.value()->total) : 0;
                              },
                              [&] { return raw.query(nodesSql, {largest}) + raw.query(occupiedSql, {largest, todayIso}); }));
        return out;
    };

    // Both early exits come before the indexes are dropped, so the given SQL and the plans see the
    // file as the opening left it.
    if (bench.runGivenSql(raw)) return 0;
    if (bench.planOnly()) {
        std::printf("list rows:\n");
        raw.plan(PropertiesRepository::listRowsSql(), {todayIso});
        std::printf("rentable units:\n");
        raw.plan(PropertiesRepository::rentableUnitsSql());
        return 0;
    }

    printJobSplit(db, "list rows", PropertiesRepository::listRowsSql(), {todayIso}, bench.runs());
    printJobSplit(db, "rentable units", PropertiesRepository::rentableUnitsSql(), {}, bench.runs());

    // Without the performance indexes, then with them.
    dropIndexes(raw, indexSql);
    printFigures("without performance indexes", listFigures());
    createIndexes(raw, indexSql);
    // Held back rather than printed, as the in-memory, edit and preset figures below join the same
    // table.
    std::vector<Figure> after = listFigures();

    // In memory: filter and sort the list rows.
    std::vector<PropertyListRow> rows;
    {
        // The rows are copied out and the live query ends with this block, so it does not run
        // again during the later writes. A failed load leaves the list empty.
        auto q = repo.watchListRows();
        waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
        rows = q->value().value_or(std::vector<PropertyListRow>{});
    }
    PropertiesListState byOccupancy;
    byOccupancy.status = PropertyStatusFilter::All;
    byOccupancy.sortColumn = PropertySortColumn::Occupancy;
    byOccupancy.ascending = false;
    after.push_back(measure(QStringLiteral("applyFilterSort, all by occupancy desc"),
                            [&] { return applyFilterSort(rows, byOccupancy).size(); }, {}));
    after.back().listQuery = false;
    PropertiesListState searched;
    searched.query = QStringLiteral(" p-01 ");
    after.push_back(measure(QStringLiteral("applyFilterSort, search \"p-01\" by name"),
                            [&] { return applyFilterSort(rows, searched).size(); }, {}));
    after.back().listQuery = false;

    // From a commit to the list's new rows.
    {
        // One live query serves all the layer's runs, so they time its re-run after a commit and
        // not a first load.
        auto q = repo.watchListRows();
        waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
        const Property first = q->value()->front().property;
        // Gives each run a name not yet in the list; with a repeated one, a change unrelated to
        // the edit could end the wait.
        int round = 0;
        after.push_back(measure(
            QStringLiteral("editProperty commit to new list rows"),
            [&] {
                const QString name = QStringLiteral("اسم %1").arg(++round);
                bool seen = false;
                // Connected before the edit is sent, so its change cannot be missed. Other changes
                // may arrive first, hence the search for the new name.
                auto c = QObject::connect(q.get(), &LiveQueryBase::changed, [&] {
                    for (const auto& r : *q->value())
                        if (r.property.id == first.id && r.property.name == name) seen = true;
                });
                PropertiesRepository::PropertyEdit e{.id = first.id, .name = name, .code = first.code,
                                                     .propertyTypeId = first.propertyTypeId, .ownerId = first.ownerId};
                auto f = repo.editProperty(e);
                waitUntil([&] { return seen; });
                // The slot refers to this run's own seen and name, while q lives on into the next
                // run, so the connection must end here.
                QObject::disconnect(c);
                return q->value()->size();
            },
            [&] {
                // round is only read here, so the raw name takes the number the layer's runs last
                // reached.
                raw.exec(QStringLiteral("UPDATE properties SET name = 'raw %1' WHERE id = '%2'").arg(round).arg(first.id));
                return raw.query(PropertiesRepository::listRowsSql(), {todayIso});
            },
            true));
    }

    // The largest preset the dialog allows, through the repository and raw.
    const QString owner = scalarText(db, QStringLiteral("SELECT id FROM owners WHERE is_default = 1"));
    {
        // Timed once and last: every run would add another building, and the raw one grows the
        // largest property that the figures above read.
        Figure f{QStringLiteral("createWithPreset(200, 200)")};
        f.layer = timed([&] {
            // Awaited inside the timing, since the call only returns a future.
            auto made = repo.createWithPreset(QStringLiteral("برج القياس"), QStringLiteral("pt-building"), owner, 200, 200, 300000);
            awaitFuture(made);
        });
        f.raw = timed([&] { rawPreset(raw, largest, 200, 200); });
        // 200 floors plus 200 x 200 = 40,000 units.
        f.rows = 40200;
        f.listQuery = false;
        after.push_back(f);
    }
    printFigures("with performance indexes", after);
    return 0;
}
