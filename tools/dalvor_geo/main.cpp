// dalvor-geo: seeds a scratch database from the application's city and district
// lists, then prints the row counts, the seeding time, the best 8 cities for a
// query and the nearest city and district of a point.
//
//   dalvor-geo [query] [lat,lng]        defaults: "رياض" and 24.7136,46.6753

#include "core/assets/asset_loader.h"
#include "core/db/database_provider.h"
#include "core/geo/lat_lng_text.h"
#include "core/time/clock.h"
#include "features/properties/data/geo/geo_repository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>


using namespace dv;

namespace {

// Exercises GeoRepository from start to end on an empty database and prints what it returns. main
// checks the arguments first, opens the database, seeds it under a timer, and then runs the
// counts, the search and the two nearest lookups against the seeded rows. The order matters, since
// the later queries read what the seeding wrote. Each asynchronous call goes through await before
// the next one starts, and cityLine gives search hits and the nearest city the same layout.
QString cityLine(const GeoCityRef& c) {
    // Each arg() call fills the lowest-numbered markers still left, so the calls must stay in the
    // order of the text. A city without an English name shows "-".
    return QStringLiteral("%1 %2 / %3 (region %4) %5")
        .arg(c.id)
        .arg(c.nameAr, c.nameEn.value_or(QStringLiteral("-")))
        .arg(c.regionId)
        .arg(c.point.coordinateText());
}

template <typename T>
T await(QFuture<T> future) {
    while (!future.isFinished()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Reached only once the future is finished; until then the loop above keeps this thread's
    // events running.
    return future.result();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    // Drops the program name, so index 0 is the query and index 1 the point. A point can therefore
    // be given only after a query.
    const QStringList args = app.arguments().mid(1);
    const QString query = args.value(0, QStringLiteral("رياض"));
    const auto point = parseLatLng(args.value(1, QStringLiteral("24.7136,46.6753")));
    // Checked before any database work. Exit code 2 marks a bad argument, while 1 is used for
    // failures at run time.
    if (!point) {
        QTextStream(stderr) << "dalvor-geo: the point must be \"lat,lng\"\n";
        return 2;
    }

    // Outlives the database declared after it, because locals are destroyed in reverse order.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        QTextStream(stderr) << "dalvor-geo: no temporary folder\n";
        return 1;
    }
    AppDatabase db(appDatabaseConfig(scratch.filePath(QStringLiteral("geo.db")),
                                     QStringLiteral("dalvor-geo-scratch-key-not-a-secret"),
                                     std::make_shared<SystemClock>()));
    GeoRepository geo(db, std::make_shared<ResourceAssetLoader>());

    // Opening and creating the schema first, so the seeding time is the seeding alone.
    const auto opened = await(db.run<Unit>([](DbSession&) -> VoidResult { return okVoid(); }));
    if (opened.isErr()) {
        QTextStream(stderr) << "dalvor-geo: the scratch database did not open\n";
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const VoidResult seeded = await(geo.ensureSeeded());
    // Read straight after the wait, so neither the error check nor any printing counts towards the
    // time.
    const qint64 seedMs = timer.elapsed();
    if (seeded.isErr()) {
        QTextStream(stderr) << "dalvor-geo: seeding failed: " << seeded.failure().code() << "\n";
        return 1;
    }

    // A table name cannot be bound as a parameter, so it is joined into the SQL; the callers pass
    // only literals. A failed query yields -1, which cannot be mistaken for the 0 of an empty
    // table.
    auto count = [&db](const char* table) {
        const QString sql = QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table);
        const auto r = await(db.run<std::int64_t>([sql](DbSession& s) -> Result<std::int64_t> {
            return std::get<std::int64_t>(s.select(sql).at(0, 0));
        }));
        return r.isOk() ? r.value() : -1;
    };
    out << "cities: " << count("geo_cities") << "\n";
    out << "districts: " << count("geo_districts") << "\n";
    out << "seeding: " << seedMs << " ms (decode, insert, lists)\n";

    out << "top 8 for \"" << query << "\":\n";
    // No limit is passed here: the loop prints every city the repository returns, in the order it
    // returns them.
    const auto found = await(geo.searchCities(query));
    if (found.isOk()) {
        for (const GeoCityRef& c : found.value()) out << "  " << cityLine(c) << "\n";
    }

    out << "point " << point->coordinateText() << "\n";
    const auto city = await(geo.nearestCity(point->lat, point->lng));
    // The result is tested before its value, and the value may itself be empty. Either case prints
    // "none".
    out << "  nearest city: " << (city.isOk() && city.value() ? cityLine(*city.value()) : QStringLiteral("none")) << "\n";
    const auto district = await(geo.nearestDistrict(point->lat, point->lng));
    if (district.isOk() && district.value()) {
        const GeoDistrictRef& d = *district.value();
        out << "  nearest district: " << d.nameAr << " / " << d.nameEn.value_or(QStringLiteral("-")) << " (city "
            << d.cityId << ") " << d.point.coordinateText() << "\n";
    } else {
        out << "  nearest district: none within 15 km\n";
    }
    return 0;
}
