/*
 * Drives the location dialog as a user would, by typed or pasted coordinates, map taps and a city
 * search, and reads back its pin, camera, status line and outcome. A typed point or a tap becomes
 * the pin at once, while the nearest place is looked up after a pause, so tests read the pin
 * directly but wait for the status line. The camera tells how the dialog was opened: zoom 15 for a
 * point, 11 for a known city, 5 when neither is usable. Map events are raised by calling the
 * callbacks in the map's inputs.
 */
#include "features/properties/presentation/location_picker/location_picker_dialog.h"

#include "property_map_fixture.h"
#include "features/properties/presentation/map/map_notice.h"
#include "support/fixtures/loopback_server.h"
#include "ui/components/autocomplete_list.h"
#include "ui/components/dv_autocomplete_field.h"
#include "ui/map/dv_map.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace dv;
using namespace dv::test;

namespace {

// Dialogs get their data through the fixture's access(), so a test that swaps the assets does so
// before it calls open().
struct PickerTest : PropertyMapFixture {
    std::unique_ptr<LocationPickerDialog> open(std::optional<GeoPoint> start = std::nullopt,
                                               std::optional<QString> city = std::nullopt) {
        auto dialog = std::make_unique<LocationPickerDialog>(access(), start, city);
        dialog->show();
        // The map appears some time after the window is shown, so open() returns once map() is
        // set. The checks are EXPECT because ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->map() != nullptr; }, test::kAwaitLimitMs));
        return dialog;
    }

    static void type(LocationPickerDialog& d, const QString& text) {
        // Sends one key event per character, which the dialog treats unlike an insert(): a link
        // typed this way waits for Enter.
        d.coordinateField()->setFocus();
        QTest::keyClicks(d.coordinateField(), text);
    }
    static bool waitStatus(LocationPickerDialog& d, const QString& text) {
        return QTest::qWaitFor([&] { return d.statusText() == text; }, test::kAwaitLimitMs);
    }
};

}  // namespace

TEST_F(PickerTest, TypedCoordinatesAndEnterSetThePin) {
    auto d = open();
    EXPECT_EQ(d->statusText(), QStringLiteral("Click the map to set the property location"));
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    type(*d, QStringLiteral("24.7136, 46.6753"));
    QTest::keyClick(d->coordinateField(), Qt::Key_Return);
    // The pin is set within the key event, so no wait is needed here; the look-up behind the
    // status line comes later.
    ASSERT_TRUE(d->pin().has_value());
    EXPECT_EQ(*d->pin(), (GeoPoint{24.7136, 46.6753}));
    // The field is rewritten with six decimals: 24.7136 becomes 24.713600.
    EXPECT_EQ(d->coordinateField()->text(), QStringLiteral("24.713600, 46.675300"));
    EXPECT_DOUBLE_EQ(d->map()->camera().zoom, 15.0);
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_TRUE(d->isVisible());  // Enter is the field's, not a default button's
    EXPECT_TRUE(waitStatus(*d, QStringLiteral("Nearest: Al Woroud, Riyadh")));
}

TEST_F(PickerTest, NearestLineInBothLanguages) {
    struct Case {
        const char* locale;
        QString expected;
    };
    for (const Case& c : {Case{"en", QStringLiteral("Nearest: Al Woroud, Riyadh")},
                          Case{"ar", QStringLiteral("الأقرب: الورود، الرياض")}}) {
        // The language is switched before the dialog is built. The expected line differs in the
        // place names and also in the comma between them.
        CurrentLanguage::set(QString::fromLatin1(c.locale));
        auto d = open(GeoPoint{24.7136, 46.6753});
        EXPECT_EQ(d->coordinateField()->text(), QStringLiteral("24.713600, 46.675300"));
        EXPECT_DOUBLE_EQ(d->map()->camera().zoom, 15.0);
        // A dialog opened with a point offers a clear button; one opened without a point has none,
        // as the city test below shows.
        ASSERT_NE(d->clearButton(), nullptr);
        EXPECT_TRUE(waitStatus(*d, c.expected)) << d->statusText().toStdString();
    }
}

TEST_F(PickerTest, ClicksInQuickSuccessionMakeOneLookUp) {
    auto d = open();
    // A copy of the callback, so the three calls stay valid even if a new pin makes the map take
    // new inputs.
    const auto tap = d->map()->inputs().onTap;
    tap(GeoPoint{24.0, 46.0});
    tap(GeoPoint{24.5, 46.5});
    tap(GeoPoint{24.7136, 46.6753});
    // The taps run with no event loop between them, so the pause can't end before the last one.
    // The wait accepts one look-up or more, and the exact count is checked a full pause later,
    // when a second would have shown up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->nearestLookups() >= 1; }, test::kAwaitLimitMs));
    QTest::qWait(LocationPickerDialog::kNearestDelayMs);  // and no second one after it
    EXPECT_EQ(d->nearestLookups(), 1);
    EXPECT_EQ(*d->pin(), (GeoPoint{24.7136, 46.6753}));
    EXPECT_EQ(d->map()->inputs().pin, (std::optional<GeoPoint>{GeoPoint{24.7136, 46.6753}}));
    EXPECT_EQ(d->coordinateField()->text(), QStringLiteral("24.713600, 46.675300"));
}

TEST_F(PickerTest, AConfirmBeforeTheNearestPlacesArriveWaitsForThemAndNeverTakesTheLastPins) {
    auto d = open(GeoPoint{24.7136, 46.6753});
    // Riyadh's answer must be in first, otherwise there would be no old place for the confirm to
    // pick up by mistake.
    ASSERT_TRUE(waitStatus(*d, QStringLiteral("Nearest: Al Woroud, Riyadh")));
    QSignalSpy finished(d.get(), &QDialog::finished);
    d->coordinateField()->setText(QStringLiteral("21.4858, 39.1925"));
    QTest::keyClick(d->coordinateField(), Qt::Key_Return);
    ASSERT_EQ(*d->pin(), (GeoPoint{21.4858, 39.1925}));
    EXPECT_EQ(d->statusText(), QString()) << "Riyadh's places are not the new pin's";
    d->confirmButton()->click();  // inside the look-up's pause
    // Nothing has run the event loop since Enter, so the click came before the look-up. The dialog
    // has to hold its result back until the new pin's city is known.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, test::kAwaitLimitMs));
    // get_if gives null when the outcome holds another alternative, so the next check also proves
    // the kind of result.
    const auto* picked = std::get_if<GeoPickResult>(&d->outcome());
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->point, (GeoPoint{21.4858, 39.1925}));
    ASSERT_TRUE(picked->city.has_value());
    EXPECT_EQ(picked->city->nameEn, QStringLiteral("Jeddah"));
}

TEST_F(PickerTest, UnreadableTextShowsAnErrorUntilTheNextChange) {
    auto d = open();
    type(*d, QStringLiteral("abc"));
    QTest::keyClick(d->coordinateField(), Qt::Key_Return);
    EXPECT_EQ(d->errorText(), QStringLiteral("Invalid coordinates — e.g. 24.7136, 46.6753"));
    EXPECT_FALSE(d->pin().has_value());
    // The text becomes abcd, still unreadable: the error goes because the text changed, not
    // because it turned valid.
    QTest::keyClicks(d->coordinateField(), QStringLiteral("d"));
    EXPECT_TRUE(d->errorText().isEmpty());
}

TEST_F(PickerTest, PastedLinksSetThePin) {
    auto d = open();
    // A full link: read at once, no request, no Enter.
    d->coordinateField()->insert(QStringLiteral("https://www.google.com/maps/place/X/@24.7,46.6,17z/data=!3d24.714!4d46.676"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->pin().has_value(); }, test::kAwaitLimitMs));
    // The link holds two points. The one in !3d and !4d (24.714, 46.676) wins over the one after @
    // (24.7, 46.6).
    EXPECT_EQ(*d->pin(), (GeoPoint{24.714, 46.676}));

    // A short link served over loopback TLS.
    LoopbackServer server(mapsTlsIdentity().serverConfiguration());
    // The redirect's target carries the point itself after @ and has no !3d part, so the @ pair is
    // the one taken.
    LoopbackServer::Response moved = LoopbackServer::Response::withStatus(302);
    moved.headers = {{"Location", "https://www.google.com/maps/@21.4858,39.1925,15z"}};
    server.serve(QStringLiteral("/s"), moved);
    const QString shortLink = server.url(QStringLiteral("/s")).toString();
    // insert() adds at the cursor, so the coordinates written for the previous link have to go
    // first.
    d->coordinateField()->clear();
    d->coordinateField()->insert(shortLink);
    // Compares the value, because the pin from the full link is still set and has_value() would
    // pass at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->pin() == GeoPoint{21.4858, 39.1925}; }, test::kAwaitLimitMs));
    EXPECT_FALSE(d->isResolving());
    EXPECT_EQ(d->coordinateField()->text(), QStringLiteral("21.485800, 39.192500"));

    // Typed one character at a time it waits for Enter; with no server it fails.
    const QString deadLink = QStringLiteral("https://127.0.0.1:1/s");
    d->coordinateField()->clear();
    d->coordinateField()->setFocus();
    QTest::keyClicks(d->coordinateField(), deadLink);
    // The address is complete by now, yet no request has begun; inserted in one go, a link starts
    // one.
    EXPECT_FALSE(d->isResolving());
    QTest::keyClick(d->coordinateField(), Qt::Key_Return);
    EXPECT_TRUE(d->isResolving());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->isResolving(); }, test::kAwaitLimitMs));
    EXPECT_EQ(d->errorText(), QStringLiteral("Couldn't read the maps link — check the link or your internet connection."));
    EXPECT_EQ(*d->pin(), (GeoPoint{21.4858, 39.1925}));  // unchanged
}

TEST_F(PickerTest, LinkAnsweredAfterTheDialogClosedIsDropped) {
    LoopbackServer server(mapsTlsIdentity().serverConfiguration());
    server.serve(QStringLiteral("/s"), LoopbackServer::Response::silence());
    auto d = open();
    d->coordinateField()->insert(server.url(QStringLiteral("/s")).toString());
    // The request must be under way before the dialog goes, otherwise the test would show nothing.
    ASSERT_TRUE(d->isResolving());
    d->reject();
    d.reset();  // the answer, when it comes, finds nothing to draw on
    // Runs the event loop so that a late callback would hit the deleted dialog; getting past this
    // point is the whole check.
    QTest::qWait(50);
    SUCCEED();
}

TEST_F(PickerTest, CityNameWithoutPointOpensOnTheCity) {
    auto d = open(std::nullopt, QStringLiteral("riyadh"));
    // Lower-case riyadh still finds the city, so the match doesn't depend on case.
    EXPECT_NEAR(d->map()->camera().center.lat, 24.69999996, 1e-9);
    EXPECT_DOUBLE_EQ(d->map()->camera().zoom, 11.0);
    // A city moves the camera but is not a location, so there is nothing to confirm or to clear.
    EXPECT_FALSE(d->pin().has_value());
    EXPECT_FALSE(d->map()->inputs().pin.has_value());
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    EXPECT_EQ(d->clearButton(), nullptr);

    auto unknown = open(std::nullopt, QStringLiteral("Atlantis"));
    EXPECT_EQ(unknown->map()->camera().center, LocationPickerDialog::kDefaultCentre);
    EXPECT_DOUBLE_EQ(unknown->map()->camera().zoom, 5.0);
}

TEST_F(PickerTest, FailedReferenceListsStillLeaveTheMapUsable) {
    assets = std::make_shared<FailingAssets>();
    auto d = open(std::nullopt, QStringLiteral("riyadh"));
    EXPECT_EQ(d->map()->camera().center, LocationPickerDialog::kDefaultCentre);
    EXPECT_DOUBLE_EQ(d->map()->camera().zoom, 5.0);
    type(*d, QStringLiteral("24.7136, 46.6753"));
    QTest::keyClick(d->coordinateField(), Qt::Key_Return);
    ASSERT_TRUE(d->pin().has_value());
    // The look-up still runs and is counted without the lists. It ends in an empty status line,
    // and the confirm button stays usable.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->nearestLookups() == 1; }, test::kAwaitLimitMs));
    QTest::qWait(50);
    EXPECT_EQ(d->statusText(), QString());
    EXPECT_TRUE(d->confirmButton()->isEnabled());
}

TEST_F(PickerTest, TilesFailedBannerCanBeClosed) {
    auto d = open();
    d->map()->inputs().onTilesUnavailable();
    ASSERT_NE(d->notice(), nullptr);
    EXPECT_EQ(d->notice()->message(),
              QStringLiteral("Couldn't load the map — check your internet connection. You can still place the pin on the map or enter "
                             "coordinates manually."));
    QTest::mouseClick(d->notice()->closeButton(), Qt::LeftButton);
    QTest::qWait(0);
    // Once events have run the notice may be deleted or just hidden; both count as closed.
    EXPECT_TRUE(!d->notice() || !d->notice()->isVisible());
}

TEST_F(PickerTest, ChoosingACityMovesTheMapAndKeepsThePin) {
    auto d = open(GeoPoint{21.4858, 39.1925});
    d->cityField()->setFocus();
    QTest::keyClicks(d->cityField(), QStringLiteral("riyadh"));
    DvAutocompleteFieldBase* field = nullptr;
    // cityField() is the inner line edit, while the suggestion list belongs to an ancestor, so the
    // loop climbs the parents until the cast succeeds.
    for (QWidget* w = d->cityField(); w && !field; w = w->parentWidget()) field = qobject_cast<DvAutocompleteFieldBase*>(w);
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->suggestionList() && field->suggestionList()->isVisible(); }, test::kAwaitLimitMs));
    // Down is pressed when no row is highlighted yet; with one highlighted it could move off the
    // wanted city.
    if (field->suggestionList()->highlighted() < 0) QTest::keyClick(d->cityField(), Qt::Key_Down);
    QTest::keyClick(d->cityField(), Qt::Key_Return);
    // The given point opened the map at zoom 15, so reaching 11 shows that the city moved it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->map()->camera().zoom == 11.0; }, test::kAwaitLimitMs));
    EXPECT_NEAR(d->map()->camera().center.lat, 24.69999996, 1e-9);
    EXPECT_EQ(*d->pin(), (GeoPoint{21.4858, 39.1925}));
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    // Enter was used up by the suggestion and did not close the dialog.
    EXPECT_TRUE(d->isVisible());
}
