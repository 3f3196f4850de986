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

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace dv;

namespace {

constexpr int kCacheKiB = 32 * 1024;  // the engine's page cache
constexpr double kTargetMs = 100.0;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timed(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// Runs the UI thread's events until `done` holds.
void waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

template <typename T>
void awaitFuture(const QFuture<T>& f) {
    waitUntil([&] { return f.isFinished(); });
}

// A live query from its creation to its first data on this thread, freed here too.
template <typename T>
void firstData(const std::function<PropertiesLive<T>()>& make) {
    PropertiesLive<T> q = make();
    waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
    if (q->state() != LiveQueryBase::State::Data) std::fprintf(stderr, "a live query failed\n");
}

// The same statements straight through the C API: step every row and read every column.
class Raw {
public:
    Raw(const QString& path, const QByteArray& key) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_key_v2(db_, "main", key.constData(), static_cast<int>(key.size()));
        exec(QStringLiteral("PRAGMA cache_size = -%1").arg(kCacheKiB));
        exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    ~Raw() { sqlite3_close_v2(db_); }

    void exec(const QString& sql) { sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr); }

    // The engine's plan of a statement, one step a line.
    void plan(const QString& sql, const std::vector<QString>& binds = {}) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
        sqlite3_prepare_v2(db_, text.constData(), -1, &st, nullptr);
        std::vector<QByteArray> held;
        for (std::size_t i = 0; i < binds.size(); ++i) {
            held.push_back(binds[i].toUtf8());
            sqlite3_bind_text(st, static_cast<int>(i + 1), held.back().constData(), -1, SQLITE_STATIC);
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            std::printf("  %d %d %s\n", sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                        reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
    }

    // Gives the number of rows.
    std::size_t query(const QString& sql, const std::vector<QString>& binds = {}) {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "raw prepare failed: %s\n", sqlite3_errmsg(db_));
            return 0;
        }
        std::vector<QByteArray> held;
        for (std::size_t i = 0; i < binds.size(); ++i) {
            held.push_back(binds[i].toUtf8());
            sqlite3_bind_text(st, static_cast<int>(i + 1), held.back().constData(), -1, SQLITE_STATIC);
        }
        std::size_t rows = 0, bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (rows == 0 && sqlite3_column_count(st) > 0)
                firstCell_ = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            ++rows;
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: bytes += static_cast<std::size_t>(sqlite3_column_int64(st, c) & 1); break;
                case SQLITE_FLOAT: bytes += sqlite3_column_double(st, c) > 0 ? 1 : 0; break;
                case SQLITE_TEXT: bytes += std::strlen(reinterpret_cast<const char*>(sqlite3_column_text(st, c))); break;
                default: break;
                }
            }
        }
        sqlite3_finalize(st);
        sink_ += bytes;
        return rows;
    }

    // A preset building of floors x units in one transaction, one prepared insert.
    void preset(const QString& propertyId, int floors, int units) {
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO property_nodes (id, created_at, updated_at, property_id, parent_id, node_type_id, "
                           "name, code, is_rentable, default_rent_minor, sort_order) VALUES (?1, 1, 1, ?2, ?3, ?4, ?5, ?6, ?7, NULL, ?8)",
                           -1, &st, nullptr);
        const QByteArray property = propertyId.toUtf8();
        int n = 1;
        for (int i = 1; i <= floors; ++i) {
            const QByteArray floor = QStringLiteral("raw-floor-%1-%2").arg(propertyId).arg(i).toUtf8();
            auto insert = [&](const QByteArray& id, const QByteArray* parent, const char* type, const QByteArray& name,
                              const QByteArray* code, int rentable, int sort) {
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
            insert(floor, nullptr, "nt-floor", QStringLiteral("دور %1").arg(i).toUtf8(), nullptr, 0, i);
            for (int j = 1; j <= units; ++j, ++n) {
                const QByteArray code = QStringLiteral("F%1-A%2").arg(i).arg(j).toUtf8();
                insert(QStringLiteral("raw-unit-%1-%2").arg(propertyId).arg(n).toUtf8(), &floor, "nt-apartment",
                       QStringLiteral("شقة %1").arg(n).toUtf8(), &code, 1, j);
            }
        }
        sqlite3_finalize(st);
        exec(QStringLiteral("COMMIT"));
    }

    const QString& firstCell() const { return firstCell_; }

private:
    sqlite3* db_ = nullptr;
    std::size_t sink_ = 0;
    QString firstCell_;
};

struct Figure {
    QString name;
    double layer = 0, raw = -1;
    std::size_t rows = 0;
    bool listQuery = true;  // held to the 100 ms target
};

void print(const char* heading, const std::vector<Figure>& figures) {
    std::printf("\n%s\n%-44s %8s %10s %10s %7s  %s\n", heading, "measure", "rows", "layer ms", "raw ms", "ratio", "");
    for (const Figure& f : figures) {
        const bool list = f.raw >= 0;
        std::printf("%-44s %8zu %10.2f ", qPrintable(f.name), f.rows, f.layer);
        if (list) std::printf("%10.2f %7.2f", f.raw, f.raw > 0 ? f.layer / f.raw : 0.0);
        else std::printf("%10s %7s", "-", "-");
        std::printf("  %s\n", !f.listQuery ? "" : (f.layer < kTargetMs ? "under 100 ms" : "OVER 100 ms"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("db"), QStringLiteral("The office database (dalvor-gen-office --out)."), QStringLiteral("path")});
    parser.addOption({QStringLiteral("key"), QStringLiteral("Its key text (default: read from <db>.key)."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("today"), QStringLiteral("The generator's --today."), QStringLiteral("date"), QStringLiteral("2026-03-01")});
    parser.addOption({QStringLiteral("plan"), QStringLiteral("Print the plans of the list statements and stop.")});
    parser.addOption({QStringLiteral("sql"), QStringLiteral("Time one statement raw (today bound as ?1), print its plan and stop."),
                      QStringLiteral("text")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs per figure; the median is shown."), QStringLiteral("n"), QStringLiteral("7")});
    parser.process(app);

    const QString source = parser.value(QStringLiteral("db"));
    QByteArray key = parser.value(QStringLiteral("key")).toLatin1();
    if (key.isEmpty()) {
        QFile keyFile(source + QStringLiteral(".key"));
        if (keyFile.open(QIODevice::ReadOnly)) key = keyFile.readAll().trimmed();
    }
    const QDate today = QDate::fromString(parser.value(QStringLiteral("today")), Qt::ISODate);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    if (source.isEmpty() || key.isEmpty() || !today.isValid()) {
        std::fprintf(stderr, "properties_bench: --db (with its key) and a valid --today are needed\n");
        return 2;
    }
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("office.db"));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "properties_bench: cannot copy %s\n", qPrintable(source));
        return 2;
    }

    auto clock = std::make_shared<FixedClock>(QDateTime(today, QTime(9, 0)));
    AppDatabase db(appDatabaseConfig(path, QString::fromLatin1(key), clock));
    PropertiesRepository repo(db, *clock);
    auto scalarText = [&](const QString& sql) {
        auto f = db.run<QString>([sql](DbSession& s) -> Result<QString> {
            const SqlRows rows = s.select(sql);
            return rows.empty() ? QString() : std::get<QString>(rows.at(0, 0));
        });
        awaitFuture(f);
        return f.result().isOk() ? f.result().value() : QString();
    };
    // The largest property and the performance indexes (made by the opening above).
    const QString largest = scalarText(QStringLiteral(
        "SELECT property_id FROM property_nodes WHERE deleted_at IS NULL GROUP BY property_id ORDER BY COUNT(*) DESC LIMIT 1"));
    const QStringList indexSql = scalarText(QStringLiteral(
        "SELECT group_concat(sql, ';') FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_perf_%'")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    Raw raw(path, key);
    const QString todayIso = today.toString(Qt::ISODate);
    const QString nodesSql = QStringLiteral(
        "SELECT * FROM property_nodes WHERE property_id = ?1 AND deleted_at IS NULL ORDER BY sort_order, created_at");
    const QString occupiedSql = QStringLiteral(
        "SELECT DISTINCT cu.node_id FROM contract_units cu JOIN contracts c ON c.id = cu.contract_id "
        "JOIN property_nodes n ON n.id = cu.node_id WHERE n.property_id = ?1 AND cu.deleted_at IS NULL "
        "AND c.deleted_at IS NULL AND c.status = 'active' AND c.start_date <= ?2 AND c.end_date >= ?2");

    auto measure = [&](const QString& name, const std::function<std::size_t()>& layer,
                       const std::function<std::size_t()>& rawRun, bool writes = false) {
        Figure f{name};
        // Reads take turns, so that both sides see the same machine. Writes run all
        // layer runs first: a write through the other connection would empty this
        // connection's page cache, which never happens in the application.
        std::vector<double> l, r;
        for (int i = 0; i < runs; ++i) {
            l.push_back(timed([&] { f.rows = layer(); }));
            if (rawRun && !writes) r.push_back(timed([&] { rawRun(); }));
        }
        for (int i = 0; rawRun && writes && i < runs; ++i) r.push_back(timed([&] { rawRun(); }));
        f.layer = median(l);
        if (rawRun) f.raw = median(r);
        return f;
    };

    auto listFigures = [&] {
        std::vector<Figure> out;
        out.push_back(measure(QStringLiteral("list rows (watchListRows)"),
                              [&] {
                                  std::size_t n = 0;
                                  PropertiesLive<std::vector<PropertyListRow>> q = repo.watchListRows();
                                  waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
                                  n = q->value() ? q->value()->size() : 0;
                                  return n;
                              },
                              [&] { return raw.query(PropertiesRepository::listRowsSql(), {todayIso}); }));
        out.push_back(measure(QStringLiteral("rentable units (watchRentableUnits...)"),
                              [&] {
                                  auto q = repo.watchRentableUnitsWithProperty();
                                  waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
                                  return q->value() ? q->value()->size() : 0;
                              },
                              [&] { return raw.query(PropertiesRepository::rentableUnitsSql()); }));
        out.push_back(measure(QStringLiteral("largest property's nodes (watchNodes)"),
                              [&] {
                                  auto q = repo.watchNodes(largest);
                                  waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
                                  return q->value() ? q->value()->size() : 0;
                              },
                              [&] { return raw.query(nodesSql, {largest}); }));
        out.push_back(measure(QStringLiteral("largest property's occupancy (both inputs)"),
                              [&] {
                                  PropertyOccupancy o(std::shared_ptr<LiveQuery<std::vector<PropertyNode>>>(repo.watchNodes(largest)),
                                                      std::shared_ptr<LiveQuery<QSet<QString>>>(repo.watchOccupiedNodeIds(largest)));
                                  waitUntil([&] { return o.state() != PropertyOccupancy::State::Loading; });
                                  return o.value() ? static_cast<std::size_t>(o.value()->total) : 0;
                              },
                              [&] { return raw.query(nodesSql, {largest}) + raw.query(occupiedSql, {largest, todayIso}); }));
        return out;
    };

    if (parser.isSet(QStringLiteral("sql"))) {
        // "setup;; statement": the setup runs once first (an index to try, say).
        QString sql = parser.value(QStringLiteral("sql"));
        if (sql.contains(QStringLiteral(";;"))) {
            raw.exec(sql.section(QStringLiteral(";;"), 0, 0));
            sql = sql.section(QStringLiteral(";;"), 1);
        }
        const std::vector<QString> binds = sql.contains(QStringLiteral("?1")) ? std::vector<QString>{todayIso} : std::vector<QString>{};
        raw.plan(sql, binds);
        std::vector<double> t;
        std::size_t n = 0;
        for (int i = 0; i < runs; ++i) t.push_back(timed([&] { n = raw.query(sql, binds); }));
        std::printf("%zu rows, %.2f ms; first value %s\n", n, median(t), qPrintable(raw.firstCell()));
        return 0;
    }
    if (parser.isSet(QStringLiteral("plan"))) {
        std::printf("list rows:\n");
        raw.plan(PropertiesRepository::listRowsSql(), {todayIso});
        std::printf("rentable units:\n");
        raw.plan(PropertiesRepository::rentableUnitsSql());
        return 0;
    }

    // Where the time goes: the statement read into rows inside one job, timed
    // there, and the same job seen from this thread.
    for (const auto& [name, sql] : {std::pair{"list rows", PropertiesRepository::listRowsSql()},
                                    std::pair{"rentable units", PropertiesRepository::rentableUnitsSql()}}) {
        std::vector<double> inJob, wholeJob;
        for (int i = 0; i < runs; ++i) {
            double inner = 0;
            wholeJob.push_back(timed([&] {
                auto f = db.run<double>([today = todayIso, sql = sql](DbSession& s) -> Result<double> {
                    return timed([&] { s.select(sql, sql.contains(QStringLiteral("?1")) ? std::vector<SqlValue>{today} : std::vector<SqlValue>{}); });
                });
                awaitFuture(f);
                inner = f.result().value();
            }));
            inJob.push_back(inner);
        }
        std::printf("%s: statement read into rows inside a job %.2f ms; the job seen from this thread %.2f ms\n", name,
                    median(inJob), median(wholeJob));
    }

    // Without the performance indexes, then with them.
    for (const QString& sql : indexSql)
        raw.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(sql.section(QLatin1Char(' '), 2, 2)));
    print("without performance indexes", listFigures());
    for (const QString& sql : indexSql) raw.exec(sql);
    std::vector<Figure> after = listFigures();

    // In memory: filter and sort the list rows.
    std::vector<PropertyListRow> rows;
    {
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
        auto q = repo.watchListRows();
        waitUntil([&] { return q->state() != LiveQueryBase::State::Loading; });
        const Property first = q->value()->front().property;
        int round = 0;
        after.push_back(measure(
            QStringLiteral("editProperty commit to new list rows"),
            [&] {
                const QString name = QStringLiteral("اسم %1").arg(++round);
                bool seen = false;
                auto c = QObject::connect(q.get(), &LiveQueryBase::changed, [&] {
                    for (const auto& r : *q->value())
                        if (r.property.id == first.id && r.property.name == name) seen = true;
                });
                PropertiesRepository::PropertyEdit e{.id = first.id, .name = name, .code = first.code,
                                                     .propertyTypeId = first.propertyTypeId, .ownerId = first.ownerId};
                auto f = repo.editProperty(e);
                waitUntil([&] { return seen; });
                QObject::disconnect(c);
                return q->value()->size();
            },
            [&] {
                raw.exec(QStringLiteral("UPDATE properties SET name = 'raw %1' WHERE id = '%2'").arg(round).arg(first.id));
                return raw.query(PropertiesRepository::listRowsSql(), {todayIso});
            },
            true));
    }

    // The largest preset the dialog allows, through the repository and raw.
    const QString owner = scalarText(QStringLiteral("SELECT id FROM owners WHERE is_default = 1"));
    {
        Figure f{QStringLiteral("createWithPreset(200, 200)")};
        f.layer = timed([&] {
            auto made = repo.createWithPreset(QStringLiteral("برج القياس"), QStringLiteral("pt-building"), owner, 200, 200, 300000);
            awaitFuture(made);
        });
        f.raw = timed([&] { raw.preset(largest, 200, 200); });
        f.rows = 40200;
        f.listQuery = false;
        after.push_back(f);
    }
    print("with performance indexes", after);
    return 0;
}
