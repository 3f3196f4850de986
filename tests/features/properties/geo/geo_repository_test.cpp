/*
 * Checks the place lookups of GeoRepository, first against small hand-made lists and then against
 * the lists shipped as resources. The fixture tests give the repository a test database and an
 * asset loader that counts its loads, then wait for each lookup with awaitResult. The first lookup
 * also seeds the tables from the two lists, so a test that reads them with plain SQL has to await
 * a repository call first. A failed seeding stays with its repository, which is why the bad-list
 * cases build a new database and repository each time.
 */
#include "features/properties/data/geo/geo_repository.h"

#include "core/assets/asset_loader.h"
#include "core/formatting/search_text.h"
#include "support/fixtures/app_db_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numbers>

using namespace dv;
using dv::test::AppDbFixture;
using dv::test::awaitResult;

namespace {

// The small reference lists: Riyadh with two districts, three cities that tie
// on a prefix, and a district placed for the distance checks.
const QByteArray kCities = R"([
  {"i":3,"r":1,"a":"الرياض","e":"Riyadh","la":24.7,"ln":46.73},
  {"i":20,"r":2,"a":"مدينة ت","e":null,"la":21.0,"ln":40.0},
  {"i":21,"r":2,"a":"مدينة ب","la":21.0,"ln":40.0},
  {"i":22,"r":3,"a":"مدرسة","e":"Madrasa","la":21.2,"ln":40.2},
  {"i":30,"r":6,"a":"أبها","e":"Abha","la":18.2,"ln":42.5}
])";
// "c" refers to a city's "i". Ids such as 10100003001 are above 4294967295 and so do not fit in 32
// bits, which is why the ids are compared as qint64. The third district lies at 30.0, 40.0, far
// from the other two, so a distance check near it can meet no other district.
const QByteArray kDistricts = R"([
  {"i":10100003001,"c":3,"r":1,"a":"الورود","e":"Al Wurud","la":24.72,"ln":46.68},
  {"i":10100003002,"c":3,"r":1,"a":"العليا","la":24.69,"ln":46.68},
  {"i":20000000001,"c":22,"r":3,"a":"الحي الأول","e":"First","la":30.0,"ln":40.0}
])";

// Counts the loads (they happen off the UI thread).
class CountingAssets final : public AssetLoader {
public:
    CountingAssets(QByteArray cities, QByteArray districts)
        : inner_({{GeoRepository::kCitiesAsset, std::move(cities)}, {GeoRepository::kDistrictsAsset, std::move(districts)}}) {}
    Result<QByteArray> load(const QString& path) const override {
        // Counted before the lookup, so a load that fails counts as well.
        ++loads;
        return inner_.load(path);
    }
    // Mutable because load() is const and still has to count.
    mutable std::atomic<int> loads = 0;

private:
    MemoryAssetLoader inner_;
};

// The member order matters: geo is built from the database in fx and from assets, so both come
// before it, and it is destroyed before them.
struct GeoRepositoryFixture : ::testing::Test {
    std::shared_ptr<CountingAssets> assets = std::make_shared<CountingAssets>(kCities, kDistricts);
    AppDbFixture fx;
    GeoRepository geo{*fx.db, assets};

    // Returns the ids in the order the search gave them, since the tests compare the ranking too.
    // A failed search gives an empty list, just as a search without a match does.
    QList<qint64> cityIds(const QString& query) {
        const auto r = awaitResult(geo.searchCities(query));
        QList<qint64> ids;
        if (r.isOk())
            for (const GeoCityRef& c : r.value()) ids << c.id;
        return ids;
    }
};

// The latitude that lies `km` north of `lat` on the same meridian.
double northBy(double lat, double km) { return lat + km / 6371.0 * 180.0 / std::numbers::pi; }

}  // namespace

// Lower ranks are better: 0 for the whole name, 1 for its beginning, 2 for the Arabic name without
// its leading article, 3 for a match further inside and 9 for no match. The English name is passed
// in lower case already, and "RIY" still gets 1 because the query is normalized first.
TEST(GeoNameRank, ArabicKeyFirstThenEnglish) {
    const QString key = normalizeForSearch(QStringLiteral("الرياض"));
    struct Case {
        const char* query;
        int rank;
    };
    const Case cases[] = {{"الرياض", 0}, {"الري", 1}, {"رياض", 2}, {"ياض", 3}, {"riy", 1}, {"RIY", 1}, {"yad", 3},
                          {"جدة", 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(geoNameRank(key, QStringLiteral("riyadh"), normalizeForSearch(QString::fromUtf8(c.query))), c.rank)
            << c.query;
    }
}

// The query "مد" begins three names, so all three have the same rank. City 22 has one district and
// the others have none, so it leads. Then "مدينة ب" (21) comes before "مدينة ت" (20), because
// U+0628 is less than U+062A, although 20 comes first in the list.
TEST_F(GeoRepositoryFixture, SearchesCitiesBestFirst) {
    EXPECT_EQ(cityIds(QStringLiteral(" الرياض ")), QList<qint64>{3});
    EXPECT_EQ(cityIds(QStringLiteral("RIY")), QList<qint64>{3});
    // Equal ranks: more districts first, then the Arabic name by code units.
    EXPECT_EQ(cityIds(QStringLiteral("مد")), (QList<qint64>{22, 21, 20}));
    // Hamza forms meet in the search key.
    EXPECT_EQ(cityIds(QStringLiteral("ابها")), QList<qint64>{30});
    // A blank query matches no city; it does not list them all.
    EXPECT_EQ(cityIds(QStringLiteral("   ")), QList<qint64>{});
}

TEST_F(GeoRepositoryFixture, SearchesDistrictsWithinACity) {
    // City is optional: nullopt searches the districts of all cities, an id limits the search to
    // that city.
    auto names = [this](const QString& q, std::optional<qint64> city) {
        QStringList out;
        const auto r = awaitResult(geo.searchDistricts(q, city));
        if (r.isOk())
            for (const GeoDistrictRef& d : r.value()) out << d.nameAr;
        return out;
    };
    EXPECT_EQ(names(QStringLiteral("الحي"), std::nullopt), QStringList{QStringLiteral("الحي الأول")});
    // The matching district belongs to city 22, so the limit to city 3 leaves nothing.
    EXPECT_EQ(names(QStringLiteral("الحي"), 3), QStringList{});
    EXPECT_EQ(names(QStringLiteral(" "), std::nullopt), QStringList{});
    // With a city given, a blank query lists that city's districts. They come by Arabic name, not
    // in list order, where "الورود" is first.
    EXPECT_EQ(names(QStringLiteral(" "), 3), (QStringList{QStringLiteral("العليا"), QStringLiteral("الورود")}));
    // A district without an English name is stored with none.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT name_en FROM geo_districts WHERE id = 10100003002")), QStringLiteral("<null>"));
    // City 20 has an explicit null for "e", while the district above leaves the key out. Both must
    // be stored the same way. The searches above have already seeded the tables.
    EXPECT_EQ(fx.text(QStringLiteral("SELECT name_en FROM geo_cities WHERE id = 20")), QStringLiteral("<null>"));
}

TEST_F(GeoRepositoryFixture, FindsCityByNameAndNearestPlaces) {
    // Outer spaces and letter case do not matter, but the name has to be whole: "Riya" below is a
    // successful call without a city.
    const auto byEnglish = awaitResult(geo.cityByName(QStringLiteral(" riYADH ")));
    ASSERT_TRUE(byEnglish.isOk() && byEnglish.value());
    EXPECT_EQ(byEnglish.value()->id, 3);
    EXPECT_EQ(awaitResult(geo.cityByName(QStringLiteral("Riya"))).value(), std::nullopt);
    EXPECT_EQ(awaitResult(geo.cityByName(QStringLiteral(" "))).value(), std::nullopt);

    const auto city = awaitResult(geo.nearestCity(21.05, 40.05));  // 20 and 21 share a point
    ASSERT_TRUE(city.isOk() && city.value());
    EXPECT_EQ(city.value()->id, 20);  // the first of equals wins

    // The district reaches strictly less than 15 km.
    const double lat = 30.0;
    // Dividing by the earth radius of 6371 km gives the angle: 14.9 km is about 0.1340 degrees, so
    // the point is near 30.1340 and still in reach.
    const auto near = awaitResult(geo.nearestDistrict(northBy(lat, 14.9), 40.0));
    ASSERT_TRUE(near.isOk() && near.value());
    EXPECT_EQ(near.value()->nameAr, QStringLiteral("الحي الأول"));
    // 15 km is about 0.1349 degrees. The extra 1e-12 degrees is there so that rounding cannot
    // bring the distance back under the limit.
    EXPECT_EQ(awaitResult(geo.nearestDistrict(northBy(lat, 15.0) + 1e-12, 40.0)).value(), std::nullopt);
    // With a city given, nearer districts of other cities do not count.
    EXPECT_EQ(awaitResult(geo.nearestDistrict(30.0, 40.0, 3)).value(), std::nullopt);
    // "الورود" is 0.01 degrees of latitude away and "العليا" 0.02, about 1.1 km against 2.2 km, so
    // the first wins.
    const auto inCity = awaitResult(geo.nearestDistrict(24.71, 46.68, 3));
    ASSERT_TRUE(inCity.isOk() && inCity.value());
    EXPECT_EQ(inCity.value()->nameAr, QStringLiteral("الورود"));
}

// The three calls are started before any is awaited, so each may find the seeding unfinished. Two
// loads in total show that they waited for the same run.
TEST_F(GeoRepositoryFixture, EarlyCallsShareOneSeeding) {
    auto first = geo.searchCities(QStringLiteral("الرياض"));
    auto second = geo.nearestCity(24.7, 46.7);
    auto third = geo.ensureSeeded();
    EXPECT_TRUE(awaitResult(first).isOk());
    EXPECT_TRUE(awaitResult(second).isOk());
    EXPECT_TRUE(awaitResult(third).isOk());
    EXPECT_EQ(assets->loads, 2);  // each list once
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM geo_cities")), 5);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM geo_districts")), 3);

    // The next run only reads the tables back: it never loads the assets.
    auto missing = std::make_shared<CountingAssets>(QByteArray(), QByteArray());
    // A second repository on the same database, with a counter of its own, stands for the next
    // start of the program.
    GeoRepository nextRun(*fx.db, missing);
    const auto found = awaitResult(nextRun.cityByName(QStringLiteral("الرياض")));
    ASSERT_TRUE(found.isOk() && found.value());
    EXPECT_EQ(missing->loads, 0);
}

TEST(GeoRepositorySeeding, ABadEntryWritesNothingAndFailsEveryCall) {
    struct Case {
        const char* name;
        QByteArray cities;
        QByteArray districts;
    };
    // Each case has one defect and is otherwise well formed, so a failure points to that rule. In
    // the last two the city list is good, which shows that a bad district also keeps the cities
    // from being written.
    const Case cases[] = {
        {"city without la", R"([{"i":1,"r":1,"a":"x","e":"X","ln":46.0}])", "[]"},
        {"id with a fraction", R"([{"i":1.5,"r":1,"a":"x","la":24,"ln":46}])", "[]"},
        {"id as text", R"([{"i":"1","r":1,"a":"x","la":24,"ln":46}])", "[]"},
        {"name as number", R"([{"i":1,"r":1,"a":7,"la":24,"ln":46}])", "[]"},
        {"english as number", R"([{"i":1,"r":1,"a":"x","e":5,"la":24,"ln":46}])", "[]"},
        {"not an array", R"({"i":1})", "[]"},
        {"malformed JSON", "[{", "[]"},
        {"district of no city", R"([{"i":1,"r":1,"a":"x","la":24,"ln":46}])",
         R"([{"i":10100003001,"c":2,"r":1,"a":"y","la":24,"ln":46}])"},
        {"district city as text", R"([{"i":1,"r":1,"a":"x","la":24,"ln":46}])",
         R"([{"i":10100003001,"c":"1","r":1,"a":"y","la":24,"ln":46}])"},
    };
    for (const Case& c : cases) {
        AppDbFixture fx;
        auto assets = std::make_shared<CountingAssets>(c.cities, c.districts);
        GeoRepository geo(*fx.db, assets);
        // Awaited before the tables are counted, so that the zeros describe a finished seeding.
        const VoidResult seeded = awaitResult(geo.ensureSeeded());
        ASSERT_TRUE(seeded.isErr()) << c.name;
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM geo_cities")), 0) << c.name;
        EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM geo_districts")), 0) << c.name;
        // The failed task stays: later calls fail alike and nothing is retried.
        const auto later = awaitResult(geo.searchCities(QStringLiteral("x")));
        ASSERT_TRUE(later.isErr()) << c.name;
        EXPECT_EQ(later.failure(), seeded.failure()) << c.name;
        EXPECT_TRUE(awaitResult(geo.nearestCity(24, 46)).isErr()) << c.name;
        EXPECT_TRUE(awaitResult(geo.ensureSeeded()).isErr()) << c.name;
        // Both lists are loaded even when the city list is the bad one, and the four calls
        // together add no further load.
        EXPECT_EQ(assets->loads, 2) << c.name;
    }
}

TEST(GeoRepositoryRealAssets, ShippedListsSeedAndAnswer) {
    // The attribution and the licence ship with the lists.
    ResourceAssetLoader shipped;
    for (const char* file : {"SOURCES.md", "LICENSE-data-GPL-2.0.txt"}) {
        const auto text = shipped.load(QStringLiteral("assets/reference/") + QLatin1String(file));
        ASSERT_TRUE(text.isOk()) << file;
        EXPECT_FALSE(text.value().isEmpty()) << file;
    }
    EXPECT_TRUE(shipped.load(QStringLiteral("assets/reference/none.json")).isErr());

    AppDbFixture fx;
    GeoRepository geo(*fx.db, std::make_shared<ResourceAssetLoader>());
    // Seeding is awaited by itself here because the counts below read the tables directly.
    ASSERT_TRUE(awaitResult(geo.ensureSeeded()).isOk());
    // The row counts are those of the shipped lists, so replacing a list means changing them here
    // too.
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM geo_cities")), 4581);
    EXPECT_EQ(fx.scalar(QStringLiteral("SELECT count(*) FROM geo_districts")), 3732);

    const auto riyadh = awaitResult(geo.cityByName(QStringLiteral(" riyadh ")));
    ASSERT_TRUE(riyadh.isOk() && riyadh.value());
    EXPECT_EQ(riyadh.value()->id, 3);

    const auto city = awaitResult(geo.nearestCity(24.7136, 46.6753));
    ASSERT_TRUE(city.isOk() && city.value());
    EXPECT_EQ(city.value()->nameAr, QStringLiteral("الرياض"));
    // No city is given, so the district is looked for across the whole list. Its cityId must agree
    // with the city found for the same point.
    const auto district = awaitResult(geo.nearestDistrict(24.7136, 46.6753));
    ASSERT_TRUE(district.isOk() && district.value());
    EXPECT_EQ(district.value()->nameAr, QStringLiteral("الورود"));
    EXPECT_EQ(district.value()->cityId, 3);

    const auto top = awaitResult(geo.searchCities(QStringLiteral("الرياض")));
    ASSERT_TRUE(top.isOk() && !top.value().isEmpty());
    EXPECT_EQ(top.value().first().id, 3);
    // A search returns at most eight cities, however many names match.
    EXPECT_LE(top.value().size(), 8);
}
