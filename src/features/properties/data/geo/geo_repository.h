#pragma once

#include "core/domain/result.h"
#include "core/geo/geo_refs.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AppDatabase;
class AssetLoader;

// The reference list of Saudi cities and districts. On first use it fills
// geo_cities and geo_districts from the application's two JSON assets (only
// while the city table is empty), then answers every question from lists kept
// in memory for the whole run. Lives on the UI thread; every operation waits
// for the one seeding task of the run and fails with its failure.
class GeoRepository final : public QObject {
public:
    static const QString kCitiesAsset;     // "assets/reference/sa_cities.json"
    static const QString kDistrictsAsset;  // "assets/reference/sa_districts.json"
    static constexpr int kMaxResults = 8;
    static constexpr double kDistrictReachKm = 15.0;

    GeoRepository(AppDatabase& db, std::shared_ptr<const AssetLoader> assets, QObject* parent = nullptr);
    ~GeoRepository() override;

    // Fills the tables if they are empty and builds the lists. The first call
    // starts the work; later calls share it, finished or not, failure included.
    QFuture<VoidResult> ensureSeeded();

    // At most 8 cities, best first: by rank, then more districts, then Arabic name.
    QFuture<Result<QList<GeoCityRef>>> searchCities(const QString& query);
    // At most 8 districts (of one city when given), best first. An empty query
    // with a city lists that city's first 8 by Arabic name.
    QFuture<Result<QList<GeoDistrictRef>>> searchDistricts(const QString& query,
                                                           std::optional<std::int64_t> cityId = std::nullopt);
    // The first city whose Arabic search key or English name (any case) equals the name.
    QFuture<Result<std::optional<GeoCityRef>>> cityByName(const QString& name);
    QFuture<Result<std::optional<GeoCityRef>>> nearestCity(double lat, double lng);
    // The nearest district strictly closer than 15 km, of the given city when one is given.
    QFuture<Result<std::optional<GeoDistrictRef>>> nearestDistrict(double lat, double lng,
                                                                   std::optional<std::int64_t> cityId = std::nullopt);

    // The in-memory lists, built once by the seeding task.
    struct Index {
        std::vector<GeoCityRef> cities;        // ascending id
        std::vector<GeoDistrictRef> districts; // ascending id
        QStringList cityKeys;                  // normalizeForSearch(nameAr), same order
        QStringList districtKeys;
        QStringList cityEnglish;               // nameEn lower-cased, "" without one
        QStringList districtEnglish;
        QHash<std::int64_t, int> districtCount;  // city id -> districts
    };

private:
    template <typename T, typename F>
    QFuture<Result<T>> whenSeeded(F answer);
    void startSeeding();
    void finishSeeding(VoidResult result);

    AppDatabase& db_;
    std::shared_ptr<const AssetLoader> assets_;
    bool started_ = false;
    std::optional<VoidResult> outcome_;
    std::vector<std::shared_ptr<QPromise<VoidResult>>> waiting_;
    std::shared_ptr<const Index> index_;
};

// How well a name matches a normalised, non-empty query: 0 equal, 1 prefix,
// 2 prefix after a leading "ال", 3 contained (the English name, lower-cased,
// may give 1 or 3), 9 no match.
int geoNameRank(const QString& key, const QString& englishLower, const QString& query);

}  // namespace dv
