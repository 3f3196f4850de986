/*
 * Runs the whole location flow against a database: a property is stored, the dialog opens over the
 * test window, a point is confirmed, cleared or cancelled, and the stored columns are read back.
 * Saving goes on after the button is clicked, so tests wait for the flow's callback before they
 * look at the row; the cancel test waits a fixed time instead, to see that no callback comes. A
 * failed save calls back too, and the snack text tells it from a success.
 */
#include "features/properties/presentation/location_picker/pick_and_save_location.h"

#include "core/domain/failure_text.h"
#include "features/properties/presentation/location_picker/location_picker_dialog.h"
#include "property_map_fixture.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/map/dv_map.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QPushButton>

using namespace dv;
using namespace dv::test;

namespace {

struct PickAndSaveTest : PropertyMapFixture {
    // A saved property in Riyadh's Al Woroud, located or not.
    Property saved(bool located) {
        // The stored city is in Arabic, so an English name in that column later proves that the
        // flow wrote it.
        const PropertyFixtureIds ids = addPropertyWithUnits(f.database(), {.city = QStringLiteral("الرياض")});
        const VoidResult placed = awaitResult(f.database().run<Unit>([id = ids.propertyId, located](DbSession& s) -> VoidResult {
            s.execute(located ? QStringLiteral("UPDATE properties SET district = 'الورود', gps_lat = 24.7, gps_lng = 46.6 WHERE id = ?1")
                             : QStringLiteral("UPDATE properties SET district = 'الورود' WHERE id = ?1"),
                     {id});
            return Unit{};
        }));
        EXPECT_TRUE(placed.isOk());
        // Read back through the repository's live query, so the flow gets a Property as loaded,
        // with the district set by the SQL above. The first value arrives later, hence the wait.
        auto live = repo().watchOne(ids.propertyId);
        EXPECT_TRUE(QTest::qWaitFor([&] { return live->value().has_value(); }, test::kAwaitLimitMs));
        return live->value()->value().first;
    }

    QString column(const QString& id, const char* name) {
        // The cast gives numbers as text, so a latitude of 24.7 is compared as a string. A column
        // name can't be bound as a parameter, so it is joined into the statement; the tests pass
        // fixed names.
        return f.data.owned()->text(QStringLiteral("SELECT CAST(") + QLatin1String(name) + QStringLiteral(" AS TEXT) FROM properties WHERE id = ?1"), {id});
    }

    // Opens the flow and sets a pin by typed coordinates; a confirm waits for its nearest places.
    LocationPickerDialog* pickAt(const Property& p, const QString& text, bool* saved) {
        // The call returns while the dialog is still open. The flag is captured as a pointer, so
        // the caller's bool must live until the flow ends. It is set after a failed save too.
        LocationPickerDialog* d = pickAndSaveLocation(&f.window, f, p, [saved] { *saved = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->map() != nullptr; }, test::kAwaitLimitMs));
        d->coordinateField()->setText(text);
        QTest::keyClick(d->coordinateField(), Qt::Key_Return);
        return d;
    }
};

}  // namespace

TEST_F(PickAndSaveTest, ClearLocationKeepsCityAndDistrict) {
    f.show(new QWidget);
    const Property p = saved(true);
    bool done = false;
    LocationPickerDialog* d = pickAndSaveLocation(&f.window, f, p, [&] { done = true; });
    // Waits for both parts, since the button pointer is null until the dialog has built it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->clearButton() != nullptr && d->map() != nullptr; }, test::kAwaitLimitMs));
    QTest::mouseClick(d->clearButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, test::kAwaitLimitMs));
    // Both coordinates become NULL together, so no half location is left behind.
    EXPECT_EQ(column(p.id, "gps_lat"), QStringLiteral("<null>"));
    EXPECT_EQ(column(p.id, "gps_lng"), QStringLiteral("<null>"));
    EXPECT_EQ(column(p.id, "city"), QStringLiteral("الرياض"));
    EXPECT_EQ(column(p.id, "district"), QStringLiteral("الورود"));
    EXPECT_EQ(snackText(), QString());  // success stays silent
}

TEST_F(PickAndSaveTest, ConfirmedPointSavesTheNearestPlacesInTheInterfaceLanguage) {
    f.show(new QWidget);
    const Property p = saved(false);
    bool done = false;
    LocationPickerDialog* d = pickAt(p, QStringLiteral("24.7136, 46.6753"), &done);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, test::kAwaitLimitMs));
    EXPECT_EQ(column(p.id, "gps_lat"), QStringLiteral("24.7136"));
    // The Arabic city has given way to the English name found for the pin, while the name and code
    // below stay as they were loaded.
    EXPECT_EQ(column(p.id, "city"), QStringLiteral("Riyadh"));
    EXPECT_EQ(column(p.id, "district"), QStringLiteral("Al Woroud"));
    EXPECT_EQ(column(p.id, "name"), p.name);
    EXPECT_EQ(column(p.id, "code"), p.code);
}

TEST_F(PickAndSaveTest, ResultWithoutCityKeepsTheStoredOne) {
    // Empty reference lists: the pin has no nearest city or district.
    assets = std::make_shared<MemoryAssetLoader>(QHash<QString, QByteArray>{
        {GeoRepository::kCitiesAsset, "[]"}, {GeoRepository::kDistrictsAsset, "[]"}});
    f.show(new QWidget);
    const Property p = saved(false);
    bool done = false;
    LocationPickerDialog* d = pickAt(p, QStringLiteral("21.4858, 39.1925"), &done);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, test::kAwaitLimitMs));
    EXPECT_EQ(column(p.id, "gps_lat"), QStringLiteral("21.4858"));
    // A result without a city leaves the column alone rather than clearing it, so the new point is
    // stored beside the old names.
    EXPECT_EQ(column(p.id, "city"), QStringLiteral("الرياض"));
    EXPECT_EQ(column(p.id, "district"), QStringLiteral("الورود"));
}

TEST_F(PickAndSaveTest, RemovedPropertyShowsTheFailureCode) {
    f.show(new QWidget);
    Property p = saved(false);
    // Deletes the row after p was loaded, so the flow works from a copy whose id no longer exists.
    // The nodes refer to the property and are removed first.
    ASSERT_TRUE(awaitResult(f.database().run<Unit>([id = p.id](DbSession& s) -> VoidResult {
                    s.execute(QStringLiteral("DELETE FROM property_nodes WHERE property_id = ?1"), {id});
                    s.execute(QStringLiteral("DELETE FROM properties WHERE id = ?1"), {id});
                    return Unit{};
                })).isOk());
    bool done = false;
    LocationPickerDialog* d = pickAt(p, QStringLiteral("24.7136, 46.6753"), &done);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, test::kAwaitLimitMs));
    // The callback alone doesn't prove a save; a success would have left the snack text empty, as
    // in the clear test.
    EXPECT_EQ(snackText(), failureText(AppFailure(NotFoundFailure{})));
}

TEST_F(PickAndSaveTest, CancelChangesNothing) {
    f.show(new QWidget);
    const Property p = saved(true);
    bool done = false;
    LocationPickerDialog* d = pickAt(p, QStringLiteral("21.4858, 39.1925"), &done);
    QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
    // Something that must not happen can't be waited for, so the event loop runs for a fixed time.
    QTest::qWait(100);
    EXPECT_FALSE(done);
    // The pin had already moved to 21.4858 in the dialog; the row still holds the latitude it was
    // stored with.
    EXPECT_EQ(column(p.id, "gps_lat"), QStringLiteral("24.7"));
}
