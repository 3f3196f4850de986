/*
 * Exercises the search palette and its list of recent hits. The recents tests work on a bare
 * settings file, while the palette tests open the real widget in a window, type into its field and
 * read back hits, chips, selection and labels. Typed text passes a debounce timer and then a
 * search on the test database, so results are read only after both have finished. Recents written
 * through the fixture's settings store are the ones the palette shows, which lets a test prepare
 * rows without searching.
 */
#include "features/search/application/search_recents.h"
#include "features/search/data/search_service.h"
#include "features/search/presentation/search_chip.h"
#include "features/search/presentation/search_hit_delegate.h"
#include "features/search/presentation/search_hit_model.h"
#include "features/search/presentation/search_palette.h"
#include "features/search/search_feature.h"
#include "features/settings_branding/application/app_prefs.h"
#include "ui/components/progress_ring.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/property_fixtures.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::awaitResult;

// Each call makes a directory named by a new UUID, so no test starts with recents left by another.
QString freshIni() {
    return test::tempDir(QStringLiteral("search-prefs/") + QUuid::createUuid().toString(QUuid::WithoutBraces)) +
           QStringLiteral("/prefs.ini");
}

// Pins the stored JSON text itself: keys in the order t, i, n, s, quotes escaped, Arabic letters
// left as they are. Lists already saved by users depend on this form staying readable.
TEST(SearchRecents, StoresByteExactNewestFirstAtMostEightOnePerRecord) {
    QSettings store(freshIni(), QSettings::IniFormat);
    SearchRecents recents(store);
    EXPECT_TRUE(recents.load().empty());
    recents.record({QStringLiteral("tenants"), QStringLiteral("t-1"), QStringLiteral("احمد \"علي\""), QString()});
    EXPECT_EQ(store.value(QStringLiteral("search.recents")).toString(),
              QStringLiteral(R"([{"t":"tenants","i":"t-1","n":"احمد \"علي\"","s":""}])"));
    // Eight contracts on top of t-1 make nine records, one over the limit, so t-1, the oldest,
    // drops out.
    for (int i = 2; i <= 9; ++i)
        recents.record({QStringLiteral("contracts"), QStringLiteral("c-%1").arg(i), QStringLiteral("C-%1").arg(i), QStringLiteral("x")});
    // c-5 is already in the list, so it moves to the front instead of appearing twice; the other
    // seven keep their order.
    recents.record({QStringLiteral("contracts"), QStringLiteral("c-5"), QStringLiteral("C-5"), QStringLiteral("x")});
    QStringList ids;
    for (const SearchHit& h : recents.load()) ids << h.i;
    EXPECT_EQ(ids, (QStringList{"c-5", "c-9", "c-8", "c-7", "c-6", "c-4", "c-3", "c-2"}));
}

// One bad entry discards the whole list, as the last bad value shows: its first element is well
// formed, yet nothing is loaded. Text that is not JSON, a top-level object, a missing name and a
// field of the wrong type are treated alike.
TEST(SearchRecents, AnyMalformedStoredValueGivesNone) {
    QSettings store(freshIni(), QSettings::IniFormat);
    SearchRecents recents(store);
    const char* bad[] = {"not json", R"({"t":"a","i":"b","n":"c"})", R"([1])", R"([{"t":1,"i":"b","n":"c"}])",
                         R"([{"t":"a","i":"b"}])", R"([{"t":"a","i":"b","n":"c","s":5}])",
                         R"([{"t":"a","i":"b","n":"c"},"x"])"};
    for (const char* value : bad) {
        store.setValue(QStringLiteral("search.recents"), QString::fromUtf8(value));
        EXPECT_TRUE(recents.load().empty()) << value;
    }
    // Only s may be absent or null, and either way it loads as an empty string.
    for (const char* good : {R"([{"t":"a","i":"b","n":"c"}])", R"([{"t":"a","i":"b","n":"c","s":null}])"}) {
        store.setValue(QStringLiteral("search.recents"), QString::fromUtf8(good));
        ASSERT_EQ(recents.load().size(), 1u) << good;
        EXPECT_EQ(recents.load().front(), (SearchHit{"a", "b", "c", ""}));
    }
    // Recording over an unreadable value must not fail or keep the broken text.
    store.setValue(QStringLiteral("search.recents"), QStringLiteral("[oops"));
    recents.record({QStringLiteral("tenants"), QStringLiteral("t-1"), QStringLiteral("n"), QStringLiteral("s")});
    EXPECT_EQ(recents.load().size(), 1u);  // the next hit starts a new list
}

// Holds a window with the search feature and a private settings store. Tests call open, then type,
// then look at the palette's state.
class SearchPaletteTest : public ::testing::Test {
protected:
    SearchPaletteTest() : store(freshIni(), QSettings::IniFormat) {
        // Preferences are built over the fixture's store, so a SearchRecents made over the same
        // store in a test shares its data with the palette.
        fx.registry().provide<AppPrefs>([this](FeatureServices&) { return std::make_unique<AppPrefs>(store); });
        fx.add(registerSearchFeature);
        fx.window.resize(1100, 760);
        fx.window.show();
    }
    AppDatabase& db() { return fx.database(); }
    SearchPalette* open() {
        SearchPalette* p = SearchPalette::open(&fx.window, fx);
        // The window has to be on screen before visibility and focus can be checked or keys sent.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&fx.window));
        return p;
    }
    // Types and waits for the debounced search to answer.
    void type(SearchPalette* p, const QString& text) {
        p->field()->setText(text);
        // An idle timer alone is not enough: it may have fired while the search is still running.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !p->debounce()->isActive() && !p->loading(); }, test::kAwaitLimitMs));
        // Runs the event loop a little longer so that work posted by the answer is done before the
        // test looks at the widgets.
        QTest::qWait(20);
    }
    QStringList tables(SearchPalette* p) {
        QStringList out;
        for (const SearchHit& h : p->visibleHits()) out << h.t;
        return out;
    }

    test::FeatureFixture fx;
    QSettings store;
};

// The first opening finds no recents and shows the hint; the second, after two are recorded, shows
// the list instead.
TEST_F(SearchPaletteTest, OpensOnTheShortcutsHintOrTheRecentsAndClosesOnEscape) {
    SearchPalette* p = open();
    EXPECT_EQ(p->panel()->width(), SearchPalette::kWidth);
    EXPECT_EQ(p->panel()->y(), SearchPalette::kTop);
    EXPECT_LE(p->panel()->height(), SearchPalette::kMaxHeight);
    EXPECT_TRUE(p->hintLabel()->isVisible());
    EXPECT_TRUE(p->field()->hasFocus());
    QTest::keyClick(p->field(), Qt::Key_Escape);
    // Looks for the object, not its visibility, so a palette that was merely hidden would not
    // pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fx.window.findChild<SearchPalette*>(); }, test::kAwaitLimitMs));

    SearchRecents(store).record({QStringLiteral("tenants"), QStringLiteral("t-1"), QStringLiteral("سالم"), QString()});
    SearchRecents(store).record({QStringLiteral("contracts"), QStringLiteral("c-1"), QStringLiteral("c-1"), QString()});
    p = open();
    EXPECT_TRUE(p->list()->isVisible());
    EXPECT_TRUE(p->recentsMode());
    ASSERT_EQ(p->visibleHits().size(), 2u);
    auto* model = static_cast<SearchHitModel*>(p->list()->model());
    EXPECT_EQ(model->header(0), QStringLiteral("الأخيرة"));
    // The heading belongs to the first row of a group; later rows of the group return an empty
    // string.
    EXPECT_EQ(model->header(1), QString());
    EXPECT_EQ(p->selectedIndex(), 0);
    EXPECT_FALSE(p->countLabel()->isVisible());

    QTest::mouseClick(p, Qt::LeftButton, {}, QPoint(5, p->height() - 5));  // the barrier closes it
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fx.window.findChild<SearchPalette*>(); }, test::kAwaitLimitMs));
}

// The contract number and the tenant's name both contain 2026, so the tenant's absence from the
// first result proves that the prefix filters and is not searched for as text.
TEST_F(SearchPaletteTest, APrefixPicksItsChipAndSearchesTheRest) {
    const auto building = test::addPropertyWithUnits(db(), {.units = 1});
    test::addContract(db(), {.unitIds = building.unitIds, .contractNo = QStringLiteral("C-2026-7")});
    test::seedTenant(db(), {.fullNameAr = QStringLiteral("2026 person")});
    SearchPalette* p = open();
    type(p, QStringLiteral("c: 2026"));
    EXPECT_TRUE(p->chips()[4]->isChecked());  // All, Tenants, Properties, Units, Contracts
    EXPECT_FALSE(p->chips()[0]->isChecked());
    EXPECT_EQ(p->filter(), QStringLiteral("contracts"));
    EXPECT_EQ(tables(p), QStringList{QStringLiteral("contracts")});
    EXPECT_EQ(p->countLabel()->text(), QStringLiteral("نتيجة واحدة"));

    // The filter stays when the prefix goes; "All" clears it.
    type(p, QStringLiteral("2026"));
    EXPECT_EQ(tables(p), QStringList{QStringLiteral("contracts")});
    // With the filter cleared the same text finds both records, contracts ahead of tenants.
    p->chips()[0]->click();
    (void)QTest::qWaitFor([&] { return !p->debounce()->isActive() && !p->loading(); }, test::kAwaitLimitMs);
    QTest::qWait(20);
    EXPECT_EQ(tables(p), (QStringList{QStringLiteral("contracts"), QStringLiteral("tenants")}));

    // One character again: recents mode, no spinner.
    type(p, QStringLiteral("2"));
    EXPECT_TRUE(p->recentsMode());
    EXPECT_FALSE(p->spinner()->isVisible());
    EXPECT_TRUE(p->hintLabel()->isVisible());

    // The message quotes only the searched text, without the prefix.
    type(p, QStringLiteral("x: nothing here"));
    EXPECT_EQ(p->noResultsLabel()->text(), QStringLiteral("لا نتائج لـ «nothing here»"));
}

// The t: prefix is needed to get all twenty rows, because a search over all tables returns at most
// eight from each.
TEST_F(SearchPaletteTest, ArrowsStopAtBothEndsAndTheScrollKeepsTwoRowsAbove) {
    for (int i = 0; i < 20; ++i) test::seedTenant(db(), {.fullNameAr = QStringLiteral("zeta %1").arg(i)});
    SearchPalette* p = open();
    type(p, QStringLiteral("t: zeta"));
    ASSERT_EQ(p->visibleHits().size(), 20u);
    QScrollBar* bar = p->list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QTest::keyClick(p->field(), Qt::Key_Up);
    EXPECT_EQ(p->selectedIndex(), 0);
    // Row 19 is the last, so the final three of the 22 presses check that the selection stays
    // there instead of wrapping round.
    for (int i = 1; i <= 22; ++i) {
        QTest::keyClick(p->field(), Qt::Key_Down);
        const int sel = std::min(i, 19);
        ASSERT_EQ(p->selectedIndex(), sel);
        // Rows are 52 pixels high and 104 is two of them. Row 1 gives 52 - 104 = -52, held at 0;
        // row 5 gives 260 - 104 = 156; near the end the bar's maximum is the limit. The target is
        // compared, not the bar's value, because the bar is still moving.
        EXPECT_EQ(p->scrollTarget(), std::clamp(sel * 52 - 104, 0, bar->maximum())) << sel;
    }
    EXPECT_EQ(p->scrollAnimation()->duration(), 80);
    EXPECT_EQ(p->scrollAnimation()->easingCurve().type(), QEasingCurve::OutCubic);
    // The animation has to end exactly at the last target.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() == p->scrollTarget(); }, test::kAwaitLimitMs));
    for (int i = 0; i < 25; ++i) QTest::keyClick(p->field(), Qt::Key_Up);
    EXPECT_EQ(p->selectedIndex(), 0);
    EXPECT_EQ(p->scrollTarget(), 0);
    // A held key's repeats are ignored.
    QTest::keyPress(p->field(), Qt::Key_Down);
    // The last constructor argument marks the event as an auto-repeat. The real press before it
    // moved the selection to 1, and it must still be 1 afterwards.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(p->field(), &repeat);
    EXPECT_EQ(p->selectedIndex(), 1);
}

// The index folds the hamza, so the plain spelling finds the record, but highlighting compares the
// letters as written.
TEST_F(SearchPaletteTest, TheHamzaOnlyDifferenceIsListedButNotHighlighted) {
    test::seedTenant(db(), {.fullNameAr = QStringLiteral("إبراهيم الخالدي")});
    SearchPalette* p = open();
    auto* model = static_cast<SearchHitModel*>(p->list()->model());
    type(p, QStringLiteral("ابراهيم"));
    ASSERT_EQ(p->visibleHits().size(), 1u);
    EXPECT_EQ(p->visibleHits().front().n, QStringLiteral("إبراهيم الخالدي"));  // the record's own text
    EXPECT_EQ(model->highlight(0), std::nullopt);
    type(p, QStringLiteral("t: إبراهيم"));
    // The first word has seven letters, counted from position 0, and the t: prefix plays no part
    // in the highlight.
    EXPECT_EQ(model->highlight(0), std::make_pair(0, 7));
}

TEST_F(SearchPaletteTest, EnterOpensEachKindThroughTheRouterAndRecordsIt) {
    // Only the unit needs a real record: its route carries the id of its property, which has to be
    // looked up. The other routes are made from the recent's own table and id, so invented ids do.
    const auto building = test::addPropertyWithUnits(db(), {.units = 1});
    const struct {
        QString table, id, to;
    } cases[] = {
        {"tenants", "t-1", "go /tenants/t-1"},
        {"properties", "p-1", "go /properties/p-1"},
        {"property_nodes", building.unitIds.front(), "go /properties/" + building.propertyId + "?tab=units"},
        {"contracts", "c-1", "go /contracts/c-1"},
        {"payments", "r-1", "go /payments?view=receipts&highlight=r-1"},
        {"expenses", "e-1", "go /expenses?highlight=e-1"},
        {"maintenance_tickets", "m-1", "go /maintenance/m-1"},
    };
    for (const auto& c : cases) {
        // The newest recent is the first row and is selected on opening, so Enter opens this case
        // without a search.
        SearchRecents(store).record({c.table, c.id, QStringLiteral("title"), QString()});
        SearchPalette* p = open();
        // Cleared for each case so that the first call seen below belongs to this one.
        fx.navigatorCalls().calls.clear();
        QTest::keyClick(p->field(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fx.navigatorCalls().calls.isEmpty(); }, test::kAwaitLimitMs)) << c.table.toStdString();
        EXPECT_EQ(fx.navigatorCalls().calls.value(0), c.to);
        // The old palette must be gone before the next case opens its own.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !fx.window.findChild<SearchPalette*>(); }, test::kAwaitLimitMs));
        EXPECT_EQ(SearchRecents(store).load().front().i, c.id);
    }
}

TEST_F(SearchPaletteTest, AFailedSearchClearsTheSpinnerAndLeavesThePaletteUsable) {
    test::seedTenant(db(), {.fullNameAr = QStringLiteral("zeta")});
    SearchPalette* p = open();
    type(p, QStringLiteral("zeta"));
    ASSERT_EQ(p->visibleHits().size(), 1u);
    ASSERT_TRUE(awaitResult(db().run<Unit>([](DbSession& s) -> VoidResult {
                    // With the table gone the next search returns an error, which is the failure
                    // this test needs.
                    s.executeOnce(QStringLiteral("DROP TABLE search_index"));
                    return okVoid();
                })).isOk());
    // "zet" would match the tenant if the index were there, so the empty list comes from the
    // failed search and also shows that the earlier hit was removed.
    type(p, QStringLiteral("zet"));
    EXPECT_FALSE(p->loading());
    EXPECT_FALSE(p->spinner()->isVisible());
    EXPECT_TRUE(p->visibleHits().empty());
    EXPECT_TRUE(p->isVisible());
    // Not sent through type, which would wait until loading had ended; the flag has to be set as
    // soon as the text changes.
    p->field()->setText(QStringLiteral("zeta again"));
    EXPECT_TRUE(p->loading());  // the next keystroke searches again
}

}  // namespace
}  // namespace dv
