// The properties section on the feature seam: the list, the new-property,
// edit and add-child dialogs, and the property page.
#include "core/assets/asset_loader.h"
#include "core/domain/failure_text.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "features/attachments/application/attachment_services.h"
#include "features/attachments/data/attachment_store.h"
#include "features/attachments/presentation/attachment_gallery.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/custom_fields/custom_fields_feature.h"
#include "features/properties/application/properties_list_controller.h"
#include "features/properties/data/geo/geo_repository.h"
#include "features/properties/domain/property_contracts_view.h"
#include "features/properties/presentation/add_child_dialog.h"
#include "features/properties/presentation/coordinate_text.h"
#include "features/properties/presentation/edit_property_dialog.h"
#include "features/properties/presentation/new_property_dialog.h"
#include "features/properties/presentation/properties_screen.h"
#include "features/properties/presentation/property_detail_screen.h"
#include "features/properties/presentation/property_overview_card.h"
#include "features/properties/presentation/structure_card.h"
#include "features/properties/properties_feature.h"
#include "l10n/bi_text.h"
#include "property_map_fixture.h"
#include "support/fixtures/attachment_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "features/tenants/presentation/tenant_tab_bodies.h"
#include "support/fixtures/property_fixtures.h"
#include "ui/components/dv_tab_button.h"
#include "ui/components/autocomplete_list.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/dv_tabs.h"
#include "ui/map/dv_map.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "ui/theme/code_font.h"
#include "ui/theme/dv_theme.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QUrlQuery>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Each test builds its own instance, and the helpers share one pattern: open a location through f,
// show the widget, wait until its first load is over and hand back the typed screen. Test bodies
// can therefore act at once, and wait again only for what they trigger themselves.
class PropertiesScreensTest : public PropertyMapFixture {
protected:
    // Registration sits in the constructor, so the features are in place before a test body opens
    // a location.
    PropertiesScreensTest() {
        f.add(registerCustomFieldsFeature);
        f.add(registerPropertiesFeature);
        // picker and attachments are declared further down but may be handed over here, since
        // members are constructed before the constructor body runs.
        provideTestAttachments(f, picker, attachments);
    }

    AppDatabase& db() { return f.database(); }
    // Asks the database directly, so a test can compare what was stored with what the screens
    // claim. It yields one number, which is why most queries are a count.
    std::int64_t scalar(const QString& sql, std::vector<SqlValue> binds = {}) { return f.data.owned()->scalar(sql, std::move(binds)); }
    // Makes later inserts into one table fail, to reach the error path of a save. The table name
    // is joined into the SQL as plain text, so pass a literal identifier. Rows that the test
    // itself needs must be added before this call. It returns void because ASSERT_TRUE cannot be
    // used in a function that returns a value.
    void failInserts(const QString& table) {
        ASSERT_TRUE(awaitResult(db().run<Unit>([table](DbSession& s) -> VoidResult {
                        // A temporary trigger belongs to the connection that creates it and leaves
                        // the schema on disk alone. RAISE(ABORT) undoes the statement and reports
                        // an error, so the caller sees a failed insert and not a silently skipped
                        // one.
                        s.executeOnce(QStringLiteral("CREATE TEMP TRIGGER no_insert BEFORE INSERT ON ") + table +
                                      QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'closed'); END"));
                        return Unit{};
                    })).isOk());
    }

    // Returns once the body has left Loading, whichever state follows. That alone is not taken as
    // proof that the rows are in the table, so tests that read cells also wait for the row count.
    PropertiesScreen* list(const QString& location = QStringLiteral("/properties")) {
        auto* screen = dynamic_cast<PropertiesScreen*>(f.show(f.open(location)));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->body() != PropertiesScreen::Body::Loading; }, test::kAwaitLimitMs));
        return screen;
    }
    // The query is appended as it stands, so it has to bring its own question mark, as in
    // "?tab=units". The wait needs a property that exists: with an unknown id it would run into
    // the time limit and fail.
    PropertyDetailScreen* page(const QString& id, const QString& query = {}) {
        auto* screen = dynamic_cast<PropertyDetailScreen*>(f.show(f.open(QStringLiteral("/properties/") + id + query)));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->hasProperty(); }, test::kAwaitLimitMs));
        return screen;
    }
    // A role without data gives an empty string here, so a cell that must have no pill can be
    // compared with an empty QString.
    QString cell(PropertiesScreen* s, int row, int column, int role = Qt::DisplayRole) {
        return s->table()->view()->model()->index(row, column).data(role).toString();
    }
    // The result of the wait is dropped on purpose. After a timeout the text actually showing is
    // returned, so the caller's EXPECT_EQ prints it in place of a bare "false". This is why
    // callers name the expected text twice.
    QString snack(const QString& expected) {
        (void)QTest::qWaitFor([&] { return snackText() == expected; }, test::kAwaitLimitMs);
        return snackText();
    }
    // Finds the button by its visible text, so the text must match the interface language. If no
    // button bears it, nothing is clicked and the checks that follow have to notice.
    static void click(QMessageBox* box, const QString& text) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == text) b->click();
    }
    static QLabel* fieldError(DvFormDialog* d, const QString& key) { return d->fieldError(key); }
    // isVisibleTo(window) asks whether the label would show if its window did, so this also works
    // for a dialog that was never shown. The text is compared too, because a visible label could
    // carry another message.
    static bool shows(QLabel* error, const QString& text) { return error->isVisibleTo(error->window()) && error->text() == text; }

    FakeFilePicker picker;
    std::unique_ptr<AttachmentServices> attachments;
};

// The dialogs use this message for a blank field and also for floors or coordinates that cannot be
// read.
const QString kRequired = QStringLiteral("This field is required");

// ---- list

TEST_F(PropertiesScreensTest, ANewDatabaseShowsNoPropertiesYetWithoutAToolbar) {
    PropertiesScreen* s = list();
    EXPECT_EQ(s->body(), PropertiesScreen::Body::NoProperties);
    // With nothing to search or filter the toolbar is hidden, but the button for a new property
    // must stay within reach.
    EXPECT_FALSE(s->toolbar()->isVisibleTo(s));
    EXPECT_TRUE(s->newButton()->isVisibleTo(s));
}

TEST_F(PropertiesScreensTest, CountLineCountsInArabicAndStatusAllCountsAsFiltered) {
    // Two properties make the telling case in Arabic: the dual is a single word without a digit,
    // so a count line that merely put a number before a noun would fail.
    CurrentLanguage::set(QStringLiteral("ar"));
    addPropertyWithUnits(db(), {.name = QStringLiteral("أ")});
    addPropertyWithUnits(db(), {.name = QStringLiteral("ب")});
    PropertiesScreen* s = list();
    ASSERT_EQ(s->body(), PropertiesScreen::Body::List);
    EXPECT_EQ(s->countLine()->text(), QStringLiteral("عقاران"));
    // All hides no row here, yet choosing it departs from the default filter. The line therefore
    // changes to the "2 of 2" form and the clear button appears.
    s->statusButton(int(PropertyStatusFilter::All))->click();
    EXPECT_EQ(s->countLine()->text(), QStringLiteral("2 من 2"));
    EXPECT_TRUE(s->clearButton()->isVisibleTo(s));
    // Clearing returns to the default status filter, and the plain count comes back with it.
    s->clearButton()->click();
    EXPECT_EQ(s->countLine()->text(), QStringLiteral("عقاران"));
}

TEST_F(PropertiesScreensTest, OccupancyCellsShowTheShareAndItsTone) {
    struct Case {
        QString name;
        int units;
        int let;
        QString text;
        QString pill;
        DvPillTone tone;
    };
    // The share is rounded to the nearest percent: 1 of 3 is 33.3 and shows 33%, 2 of 3 is 66.7
    // and shows 67%, where cutting off would give 66%. A property without units has no share to
    // work out, so it shows a dash and no pill.
    const std::vector<Case> cases = {{QStringLiteral("a1"), 3, 1, QStringLiteral("1/3"), QStringLiteral("33%"), DvPillTone::bad},
                                     {QStringLiteral("a2"), 3, 2, QStringLiteral("2/3"), QStringLiteral("67%"), DvPillTone::warn},
                                     {QStringLiteral("a3"), 3, 3, QStringLiteral("3/3"), QStringLiteral("100%"), DvPillTone::ok},
                                     {QStringLiteral("a4"), 0, 0, QStringLiteral("—"), QString(), DvPillTone::muted}};
    for (const Case& c : cases) {
        const PropertyFixtureIds p = addPropertyWithUnits(db(), {.name = c.name, .units = c.units});
        // Lets the first c.let units by giving each a contract of its own; the remaining units
        // stay vacant.
        for (int i = 0; i < c.let; ++i) addContract(db(), {.unitIds = {p.unitIds[i]}});
    }
    PropertiesScreen* s = list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->view()->model()->rowCount() == 4; }, test::kAwaitLimitMs));
    for (int row = 0; row < 4; ++row) {
        // The names a1 to a4 are already in the order of the vector, so the row number serves as
        // the index of the case.
        const Case& c = cases[std::size_t(row)];  // sorted by name
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(cell(s, row, 0), c.name);
        EXPECT_EQ(cell(s, row, 4), QString::number(c.units));
        EXPECT_EQ(cell(s, row, 5), c.text);
        EXPECT_EQ(cell(s, row, 5, PillTextRole), c.pill);
        // Without a pill the model must give no tone at all, not the muted one. The tone in the a4
        // case is therefore never compared.
        if (!c.pill.isEmpty()) EXPECT_EQ(s->table()->view()->model()->index(row, 5).data(PillToneRole).toInt(), int(c.tone));
        else EXPECT_FALSE(s->table()->view()->model()->index(row, 5).data(PillToneRole).isValid());
    }
}

TEST_F(PropertiesScreensTest, AnInactivePropertysNameIsDimmedAndEveryCodeIsInTheCodeFace) {
    addPropertyWithUnits(db(), {.name = QStringLiteral("a")});
    addPropertyWithUnits(db(), {.name = QStringLiteral("b"), .status = QStringLiteral("archived")});
    PropertiesScreen* s = list();
    // The default is narrower than All, as choosing All counts as filtering, so the filter is
    // widened here to list the archived property beside the active one.
    s->controller()->setStatus(PropertyStatusFilter::All);
    QAbstractItemModel* model = s->table()->view()->model();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 2; }, test::kAwaitLimitMs));
    // No foreground value means that the cell keeps the usual text colour. Dimming must be the
    // exception set for the archived row.
    EXPECT_FALSE(model->index(0, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(model->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), DvTheme::tokens().textSubtle);
    for (int row = 0; row < 2; ++row) {
        const QModelIndex name = model->index(row, 0);
        EXPECT_TRUE(name.data(SubTextRole).toString().startsWith(QStringLiteral("P-")));
        // Only the font family is compared, so the second line may change its size without
        // breaking this test.
        EXPECT_EQ(cellSecondLineFont(name).family(), dvCodeFont(11).family());
    }
}

TEST_F(PropertiesScreensTest, HeadersSortAndALineOpensItsPage) {
    // b is stored before a, so seeing a first proves a sort by name and not the order of
    // insertion.
    const QString b = addPropertyWithUnits(db(), {.name = QStringLiteral("b")}).propertyId;
    addPropertyWithUnits(db(), {.name = QStringLiteral("a")});
    PropertiesScreen* s = list();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->view()->model()->rowCount() == 2; }, test::kAwaitLimitMs));
    EXPECT_EQ(cell(s, 0, 0), QStringLiteral("a"));
    // The header's signal is emitted directly, with no mouse position involved. Column 0 already
    // carries the sort, so the click turns its direction round instead of choosing a new column.
    emit s->table()->view()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(cell(s, 0, 0), QStringLiteral("b"));
    EXPECT_FALSE(s->controller()->state().ascending);
    // Column 3 stands for any cell away from the name, as the whole line is meant to open the
    // page. After the turn, row 0 holds b.
    emit s->table()->view()->clicked(s->table()->view()->model()->index(0, 3));
    // value(0) gives an empty string if no navigation was recorded, so that case fails as a
    // comparison and does not read past the end of the list.
    EXPECT_EQ(f.navigatorCalls().calls.value(0), QStringLiteral("push /properties/") + b);
}

// The columns share the table 3-2-2-2-1-2-1 at any window, not only the default
// one (the status column used to take every spare pixel).
TEST_F(PropertiesScreensTest, TheColumnsKeepTheirSharesAtEveryWidth) {
    addPropertyWithUnits(db(), {.name = QStringLiteral("برج النخيل التجاري")});
    addPropertyWithUnits(db(), {.name = QStringLiteral("b"), .status = QStringLiteral("archived")});
    PropertiesScreen* s = list();
    s->controller()->setStatus(PropertyStatusFilter::All);
    QTableView* view = s->table()->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount() == 2; }, test::kAwaitLimitMs));
    // The weights add up to 13, the divisor used below. In a viewport of 1300 pixels the name
    // column would get 3/13, or 300, and a column of weight 1 would get 100.
    const int weights[] = {3, 2, 2, 2, 1, 2, 1};
    for (const int width : {1300, 1600}) {  // above the least: the "Inactive" pill's need is its 1/13
        s->window()->resize(width, 800);
        const QHeaderView* header = view->horizontalHeader();
        // Two things have to settle after the resize. The first condition rules out the size left
        // from the previous round: 1600 asks for more than 1400, which the 1300 window cannot
        // give. The second says that the columns have been laid out again and fill the viewport
        // exactly.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->viewport()->width() > width - 200 && header->length() == view->viewport()->width(); },
                                    test::kAwaitLimitMs))
            << width;
        // Section sizes are whole pixels while the ideal shares are fractions, hence the tolerance
        // of 1.5 pixels.
        for (int c = 0; c < 7; ++c)
            EXPECT_NEAR(header->sectionSize(c), view->viewport()->width() * weights[c] / 13.0, 1.5) << "column " << c << " at " << width;
    }
}

TEST_F(PropertiesScreensTest, ViewMapInTheRouteOpensTheMap) {
    addPropertyWithUnits(db());
    PropertiesScreen* s = list(QStringLiteral("/properties?view=map"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->showsMap(); }, test::kAwaitLimitMs));
    // Opening the map is waited for, but going back to the table must take effect within the
    // click.
    s->viewButton(int(PropertiesView::Table))->click();
    EXPECT_FALSE(s->showsMap());
}

// ---- new property

TEST_F(PropertiesScreensTest, TheDialogOpensOnSingleUnitWithTheBuildingTypeInEitherLanguage) {
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar")}) {
        CurrentLanguage::set(lang);
        // A new dialog for each language, so that its texts and the proposed type are made after
        // the language was set.
        NewPropertyDialog d(f);
        EXPECT_TRUE(d.singleCard()->isChecked());
        EXPECT_FALSE(d.isBuilding());
        // The proposed type is filled in after the constructor has returned, so an empty field at
        // first is normal and has to be waited out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d.typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
        EXPECT_EQ(d.typeField()->text(), lang == QStringLiteral("en") ? QStringLiteral("Building") : QStringLiteral("عمارة سكنية"));
        EXPECT_FALSE(d.ownerField()->isVisibleTo(&d));  // one owner: no choice
    }
}

TEST_F(PropertiesScreensTest, BuildingModeReadsFloorsAndUnitsAndRefusesWhatIsNotAWholeNumber) {
    NewPropertyDialog d(f);
    d.show();
    d.buildingCard()->click();
    EXPECT_TRUE(d.floorsField()->isVisible());
    // These are the values the dialog starts with, 4 floors and 3 units on each, and the line
    // multiplies them: 4 × 3 = 12.
    EXPECT_EQ(d.structureLine()->text(), QStringLiteral("Creates 4 floors × 3 units = 12 rentable units"));
    EXPECT_TRUE(d.structureLine()->isVisible());
    // An Arabic-Indic four has to be read as 4 and must keep the summary line in place.
    d.floorsField()->setText(QStringLiteral("٤"));
    EXPECT_EQ(d.floors(), 4);
    EXPECT_TRUE(d.structureLine()->isVisible());
    d.nameField()->setText(QStringLiteral("برج"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.confirmButton()->isEnabled(); }, test::kAwaitLimitMs));  // the owners have loaded
    // Zero, a negative number, a word and a blank are all refused alike: none gives a number of
    // floors that could be built.
    for (const QString& bad : {QStringLiteral("0"), QStringLiteral("-2"), QStringLiteral("abc"), QString()}) {
        SCOPED_TRACE(bad.toStdString());
        d.floorsField()->setText(bad);
        // Without a readable number there is no product to show, so the line goes away already
        // while typing, before Create is clicked.
        EXPECT_FALSE(d.structureLine()->isVisible());
        d.confirmButton()->click();
        EXPECT_TRUE(shows(fieldError(&d, QStringLiteral("floors")), kRequired));
        EXPECT_TRUE(d.isVisible());
    }
    // Counted once after the loop, so a row saved by any of the four refused clicks would show up
    // here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties")), 0);
}

// The smallest window at Larger text: the dialog opens inside the window (and the
// screen), and "Multi-unit building" grows it by two fields and a line without
// pushing Create and Cancel out of either, in both languages. The name is as
// wide as the form's fields, more than three fifths of the dialog, and the
// type's hint stays whole.
TEST_F(PropertiesScreensTest, TheDialogGrownByABuildingKeepsItsButtonsInsideItsWindow) {
    // Language and theme are shared by the whole process, so both are put back at the end;
    // otherwise later tests would run in Arabic or at the larger scale.
    const QString language = CurrentLanguage::localeName();
    for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ar")})
        for (const double scale : {1.0, 1.3}) {
            SCOPED_TRACE(lang.toStdString() + (scale > 1 ? " larger" : " normal"));
            CurrentLanguage::set(lang);
            DvTheme::instance().apply(Brightness::Light, scale);
            QWidget window;
            window.setGeometry(0, 0, 1100, 700);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // The dialog deletes itself when closed, and the QPointer then turns null instead of
            // dangling. The window is its parent and lives just for this round.
            QPointer<NewPropertyDialog> d = new NewPropertyDialog(f, &window);
            d->setAttribute(Qt::WA_DeleteOnClose);
            // Layout requests are posted events, and handling one may make a parent post another.
            // Four passes let a change in an inner field travel outwards without waiting for real
            // time to pass.
            const auto settle = [] {
                for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            };
            // The overlap of the window's frame with the usable part of the screen. Lying inside
            // this one rectangle means lying inside both.
            const QRect place = window.frameGeometry() & window.screen()->availableGeometry();
            // A child's geometry is relative to its parent, while place is in screen coordinates,
            // so the child's corner has to be mapped before the two are compared.
            const auto inside = [&](const QWidget* w) { return place.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())); };
            d->show();
            settle();
            EXPECT_TRUE(place.contains(d->frameGeometry())) << "opens inside";
            // Kept from before the switch, so the growth is measured against the same dialog in
            // the same language and scale.
            const int single = d->height();
            d->buildingCard()->click();
            settle();
            EXPECT_GT(d->height(), single) << "the building's fields take room of their own";
            EXPECT_TRUE(place.contains(d->frameGeometry()));
            EXPECT_TRUE(inside(d->confirmButton()));
            EXPECT_TRUE(inside(d->cancelButton()));
            // Three fifths in whole numbers: width × 5 ≥ dialog × 3. In a dialog 500 wide the
            // field needs at least 300.
            EXPECT_GE(d->nameField()->width() * 5, d->width() * 3) << d->nameField()->width() << " of " << d->width();
            EXPECT_GE(d->typeField()->width(), d->typeField()->minimumSizeHint().width()) << "the type's hint whole";
            d->close();
        }
    CurrentLanguage::set(language);
    DvTheme::instance().apply(Brightness::Light, 1.0);
}

TEST_F(PropertiesScreensTest, RentIsOptionalButMustReadAsAnAmount) {
    NewPropertyDialog d(f);
    d.nameField()->setText(QStringLiteral("فيلا"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    // The field may stay blank, but text that is there must be an amount. The message names the
    // expected form, unlike the general one for a required field.
    d.rentField()->setText(QStringLiteral("abc"));
    d.confirmButton()->click();
    EXPECT_EQ(fieldError(&d, QStringLiteral("rent"))->text(), QStringLiteral("Enter the amount with . as the decimal mark, e.g. 2000.50"));
    // A comma that groups thousands is accepted in an amount. 1,250.50 is stored in minor units,
    // 1250.50 × 100 = 125050.
    d.rentField()->setText(QStringLiteral("1,250.50"));
    d.confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.navigatorCalls().calls.isEmpty(); }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT default_rent_minor FROM property_nodes")), 125050);
    // In single-unit mode the property gets one node with this name. A count of exactly 1 also
    // shows that the click with the unreadable rent stored nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM property_nodes WHERE name = 'Main unit'")), 1);
}

TEST_F(PropertiesScreensTest, TwoHundredAndOneFloorsAreRefusedAndTheDialogStays) {
    QPointer<NewPropertyDialog> d = new NewPropertyDialog(f);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    d->nameField()->setText(QStringLiteral("برج"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->typeField()->text().isEmpty() && d->confirmButton()->isEnabled(); }, test::kAwaitLimitMs));
    d->buildingCard()->click();
    // Waits once more, because the switch to building mode comes after the first wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->confirmButton()->isEnabled(); }, test::kAwaitLimitMs));
    // 201 is a proper whole number, so the check that catches blanks and words does not apply. The
    // refusal comes back from saving as a ValidationFailure and is shown in the snack bar.
    d->floorsField()->setText(QStringLiteral("201"));
    d->confirmButton()->click();
    EXPECT_EQ(snack(failureText(AppFailure(ValidationFailure{}))), failureText(AppFailure(ValidationFailure{})));
    // A dialog that had closed would have deleted itself and left the pointer null. After a
    // refusal it must remain with the entered number and an enabled button, so the user can
    // correct and try again.
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(d->floorsField()->text(), QStringLiteral("201"));
    // The snack bar already tells the reason, so the form's own error line must stay hidden.
    EXPECT_FALSE(d->formError()->isVisible());
    d->close();
}

TEST_F(PropertiesScreensTest, AFourByThreeBuildingOpensItsPageWithNoneOfTwelveRented) {
    QPointer<NewPropertyDialog> d = new NewPropertyDialog(f);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->show();
    d->nameField()->setText(QStringLiteral("برج الريان"));
    d->buildingCard()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->typeField()->text().isEmpty() && d->confirmButton()->isEnabled(); }, test::kAwaitLimitMs));
    d->confirmButton()->click();
    // The dialog deletes itself on closing, so a null pointer is the sign that saving succeeded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    ASSERT_EQ(f.navigatorCalls().calls.size(), 1);
    // Drops the five characters of "push " and keeps the location. The navigator here records
    // calls without following them, so the test opens that location itself.
    const QString location = f.navigatorCalls().calls[0].mid(5);
    EXPECT_TRUE(location.startsWith(QStringLiteral("/properties/")));
    // The dialog was not told an owner, so the property must have gone to the default one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties WHERE owner_id = (SELECT id FROM owners WHERE is_default = 1)")), 1);
    auto* p = dynamic_cast<PropertyDetailScreen*>(f.show(f.open(location)));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->occupancyPill()->isVisibleTo(p); }, test::kAwaitLimitMs));
    EXPECT_EQ(p->occupancyPill()->label(), QStringLiteral("0 of 12 rented"));
    // With nothing let the page's pill is in the warn tone, which differs from the list, where one
    // of three let is already bad.
    EXPECT_EQ(p->occupancyPill()->tone(), DvPillTone::warn);
    EXPECT_EQ(p->tabs()->button(PropertyDetailScreen::Units)->text(), QStringLiteral("Units"));
}

TEST_F(PropertiesScreensTest, ATypedTypeNameCreatesThatType) {
    NewPropertyDialog d(f);
    // The proposed type has to be there first, so that the typed name is set over it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    d.nameField()->setText(QStringLiteral("مستودع 1"));
    d.typeField()->setText(QStringLiteral("مستودع"));
    d.confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.navigatorCalls().calls.isEmpty(); }, test::kAwaitLimitMs));
    // The join counts the property only if a type of that name exists and the property points to
    // it, so both halves of the save are checked in one query.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties p JOIN property_types t ON t.id = p.property_type_id "
                                    "WHERE t.name_ar = 'مستودع'")),
              1);
}

// ---- property page

TEST_F(PropertiesScreensTest, TheTabParameterChoosesTheFirstTab) {
    const QString id = addPropertyWithUnits(db()).propertyId;
    // The last two cases are the fallback: a tab name that is not known and a missing parameter
    // both lead to Overview and not to an error.
    const std::vector<std::pair<QString, int>> cases = {{QStringLiteral("?tab=documents"), PropertyDetailScreen::Documents},
                                                        {QStringLiteral("?tab=units"), PropertyDetailScreen::Units},
                                                        {QStringLiteral("?tab=contracts"), PropertyDetailScreen::Contracts},
                                                        {QStringLiteral("?tab=history"), PropertyDetailScreen::Overview},
                                                        {QString(), PropertyDetailScreen::Overview}};
    for (const auto& [query, tab] : cases) {
        SCOPED_TRACE(query.toStdString());
        PropertyDetailScreen* p = page(id, query);
        EXPECT_EQ(p->currentTab(), tab);
        // The page's own state and the tab bar are checked separately, since either could be right
        // while the other lags behind.
        EXPECT_EQ(p->tabs()->selected(), tab);
        EXPECT_EQ(p->tabBody()->objectName(), QStringLiteral("propertyTab%1").arg(tab));
    }
    // The object name alone would not tell what is in the body, so this looks for the gallery
    // itself.
    EXPECT_NE(page(id, QStringLiteral("?tab=documents"))->findChild<AttachmentGallery*>(), nullptr);
}

TEST_F(PropertiesScreensTest, DeactivatingUnderAnActiveContractAndDeletingWithHistoryAreRefused) {
    const PropertyFixtureIds p = addPropertyWithUnits(db());
    addContract(db(), {.unitIds = {p.unitIds[0]}, .contractNo = QStringLiteral("C-2025-0001")});
    PropertyDetailScreen* s = page(p.propertyId);
    // The refusal has to name the contract that stands in the way, so the user knows which one to
    // end first.
    click(s->confirmArchive(), QStringLiteral("Deactivate property"));
    EXPECT_EQ(snack(QStringLiteral("Unit already under active contract: C-2025-0001")),
              QStringLiteral("Unit already under active contract: C-2025-0001"));
    click(s->confirmDelete(), QStringLiteral("Delete"));
    const QString refusal = QStringLiteral("A property with contract history cannot be deleted — deactivate it instead.");
    EXPECT_EQ(snack(refusal), refusal);
    // Neither refusal may leave a trace: the property is still active and not marked as deleted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties WHERE status = 'active' AND deleted_at IS NULL")), 1);
    // Success would lead back to the list, so an empty record means that the user was left on the
    // page.
    EXPECT_TRUE(f.navigatorCalls().calls.isEmpty());
}

TEST_F(PropertiesScreensTest, CancellingAConfirmationWritesNothingAndReactivatingRemovesTheBanner) {
    const QString id = addPropertyWithUnits(db(), {.status = QStringLiteral("archived")}).propertyId;
    PropertyDetailScreen* s = page(id);
    EXPECT_TRUE(s->inactiveBanner()->isVisibleTo(s));
    EXPECT_TRUE(s->inactivePill()->isVisibleTo(s));
    QMessageBox* box = s->confirmDelete();
    click(box, QStringLiteral("Cancel"));
    // That nothing happens cannot be waited for, so a short fixed pause gives an unwanted delete
    // the time to reach the database before the count.
    QTest::qWait(50);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties WHERE deleted_at IS NULL")), 1);
    // Reactivating is called directly and asks for no confirmation. The banner and the pill must
    // both go, and without opening the page again.
    s->restore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s->inactiveBanner()->isVisibleTo(s); }, test::kAwaitLimitMs));
    EXPECT_FALSE(s->inactivePill()->isVisibleTo(s));
}

TEST_F(PropertiesScreensTest, DeactivatingGoesBackToTheList) {
    const QString id = addPropertyWithUnits(db()).propertyId;
    PropertyDetailScreen* s = page(id);
    click(s->confirmArchive(), QStringLiteral("Deactivate property"));
    EXPECT_EQ(snack(QStringLiteral("Deactivated — find it under \"Inactive\"")), QStringLiteral("Deactivated — find it under \"Inactive\""));
    // The recorded verb is "go", where opening a property from the list is recorded as "push".
    EXPECT_EQ(f.navigatorCalls().calls.value(0), QStringLiteral("go /properties"));
}

TEST_F(PropertiesScreensTest, TheOverviewShowsTheLocationAndOpensItInTheMapsService) {
    const QString id = addPropertyWithUnits(db()).propertyId;
    (void)awaitResult(db().run<Unit>([id](DbSession& s) -> VoidResult {
        // Written straight into the table before the page opens, so its first load already finds
        // the coordinates.
        s.executeOnce(QStringLiteral("UPDATE properties SET gps_lat = 24.7, gps_lng = 46.68 WHERE id = '") + id + QStringLiteral("'"));
        return Unit{};
    }));
    PropertyDetailScreen* s = page(id);
    auto* card = s->findChild<PropertyOverviewCard*>();
    ASSERT_NE(card, nullptr);
    // The card pads to five decimals for reading, while the link checked below carries the plain
    // 24.7,46.68.
    EXPECT_EQ(card->value(5)->text(), QStringLiteral("24.70000, 46.68000"));
    ASSERT_NE(card->preview(), nullptr);
    // The small map is a picture of the place and must not react to dragging or zooming.
    EXPECT_FALSE(card->preview()->inputs().interactive);
    card->openInMapsButton()->click();
    ASSERT_EQ(f.openerCalls().calls.size(), 1u);
    // The opener is a recorder, so no browser starts. The address is taken apart before it is
    // compared, so other parameters in it would not matter.
    const QUrl url(f.openerCalls().calls[0].target);
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.host(), QStringLiteral("maps.google.com"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("q")), QStringLiteral("24.7,46.68"));
}

TEST_F(PropertiesScreensTest, APropertyWithoutALocationOffersToSetOne) {
    PropertyDetailScreen* s = page(addPropertyWithUnits(db()).propertyId);
    auto* card = s->findChild<PropertyOverviewCard*>();
    ASSERT_NE(card, nullptr);
    // The counterpart of the test above: without coordinates there is a button to set them and no
    // map preview at all.
    EXPECT_NE(card->setLocationButton(), nullptr);
    EXPECT_EQ(card->preview(), nullptr);
}

TEST_F(PropertiesScreensTest, AnUnknownIdShowsAnEmptyPage) {
    // Opened by hand, because page() waits for a property to arrive and would fail here.
    auto* s = dynamic_cast<PropertyDetailScreen*>(f.show(f.open(QStringLiteral("/properties/nope"))));
    ASSERT_NE(s, nullptr);
    // No signal marks that a property was not found, so the test gives the lookup a fixed time and
    // then checks that the page is still empty.
    QTest::qWait(200);
    EXPECT_FALSE(s->hasProperty());
    EXPECT_FALSE(s->titleLabel()->isVisibleTo(s));
}

TEST_F(PropertiesScreensTest, TabCountsLeaveOutClosedRequestsAndEmptyLists) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 3});
    // One request in each status. Done and cancelled are closed, which leaves open and
    // in_progress: the tab shows 2, not 4.
    for (const char* status : {"open", "in_progress", "done", "cancelled"})
        addTicket(db(), {.propertyId = p.propertyId, .status = QString::fromLatin1(status)});
    addExpense(db(), {.propertyId = p.propertyId});
    PropertyDetailScreen* s = page(p.propertyId);
    // The count is optional text. A tab with nothing to count has no value at all, not a "0", as
    // the check on Contracts requires.
    auto count = [s](int tab) { return s->tabs()->button(tab)->tab().count; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(PropertyDetailScreen::Maintenance).has_value(); }, test::kAwaitLimitMs));
    EXPECT_EQ(count(PropertyDetailScreen::Maintenance), QStringLiteral("2"));
    EXPECT_EQ(count(PropertyDetailScreen::Expenses), QStringLiteral("1"));
    EXPECT_EQ(count(PropertyDetailScreen::Contracts), std::nullopt);
    EXPECT_EQ(count(PropertyDetailScreen::Units), QStringLiteral("3"));
    s->selectTab(PropertyDetailScreen::Contracts);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->tabBody()->findChild<QFrame*>(QStringLiteral("emptySection"))->isVisibleTo(s); }, test::kAwaitLimitMs));
}

TEST_F(PropertiesScreensTest, TheContractsTabFiltersByStatusAndSearchesWithoutFoldingDigits) {
    const PropertyFixtureIds p = addPropertyWithUnits(db(), {.units = 5});
    const char* statuses[] = {"active", "draft", "expired", "terminated", "renewed"};
    // One contract for each unit and status. The active one becomes C-2026-0001 and the others
    // C-2025-0002 to C-2025-0005, so the year in the number singles out one line for the search
    // below.
    for (int i = 0; i < 5; ++i)
        addContract(db(), {.unitIds = {p.unitIds[i]}, .contractNo = QStringLiteral("C-202%1-000%2").arg(i == 0 ? 6 : 5).arg(i + 1),
                           .status = QString::fromLatin1(statuses[i])});
    PropertyDetailScreen* s = page(p.propertyId, QStringLiteral("?tab=contracts"));
    QWidget* tab = s->tabBody();
    // Looks the card up anew at each call, so it keeps no pointer to a card that a filter may have
    // replaced. -1 means that there is no card yet, which differs from a card with 0 lines.
    auto titles = [tab] {
        auto* card = tab->findChild<LinesCard*>();
        return card ? card->titles().size() : -1;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles() == 5; }, test::kAwaitLimitMs));
    // Inactive means everything but active: draft, expired, terminated and renewed give 4.
    tab->findChild<QPushButton*>(QStringLiteral("contractFilter%1").arg(int(ContractFilter::Inactive)))->click();
    EXPECT_EQ(titles(), 4);
    // Back to All first, or the filter would hide the active contract that the search is to find.
    tab->findChild<QPushButton*>(QStringLiteral("contractFilter%1").arg(int(ContractFilter::All)))->click();
    auto* search = tab->findChild<QLineEdit*>(QStringLiteral("contractSearch"));
    // Lower case finds the upper-case number, so letter case is ignored. The same year in
    // Arabic-Indic digits finds nothing: here, unlike in number fields, digits are compared as
    // typed.
    search->setText(QStringLiteral("c-2026"));
    EXPECT_EQ(titles(), 1);
    search->setText(QStringLiteral("c-٢٠٢٦"));
    EXPECT_EQ(titles(), 0);
    EXPECT_EQ(tab->findChild<LinesCard*>()->findChildren<QLabel*>().value(0)->text(), QStringLiteral("No matching results"));
}

TEST_F(PropertiesScreensTest, ContractLinesSortByEndDateOrRent) {
    // Chosen so that the three sorts give three different orders and none is the input order abc.
    // A sort that did nothing, or used the wrong field, would be caught.
    const std::vector<PropertyContractRow> rows = {{.id = QStringLiteral("a"), .endDate = QStringLiteral("2026-01-31"), .rentAmountMinor = 3},
                                                   {.id = QStringLiteral("b"), .endDate = QStringLiteral("2027-01-31"), .rentAmountMinor = 1},
                                                   {.id = QStringLiteral("c"), .endDate = QStringLiteral("2025-06-30"), .rentAmountMinor = 2}};
    auto ids = [&](ContractSort sort) {
        QString out;
        for (const PropertyContractRow& r : visibleContracts(rows, ContractFilter::All, sort, QString())) out += r.id;
        return out;
    };
    // ISO dates sort as text in calendar order: 2027 (b), 2026 (a), 2025 (c). Rent runs from high
    // to low, 3, 2, 1, which gives acb.
    EXPECT_EQ(ids(ContractSort::Newest), QStringLiteral("bac"));
    EXPECT_EQ(ids(ContractSort::Oldest), QStringLiteral("cab"));
    EXPECT_EQ(ids(ContractSort::Rent), QStringLiteral("acb"));
}

// ---- add child

TEST_F(PropertiesScreensTest, AddChildProposesFloorAtTopAndApartmentUnderAUnit) {
    const PropertyFixtureIds p = addPropertyWithUnits(db());
    PropertyDetailScreen* s = page(p.propertyId);
    // Without a parent the new node goes to the top of the property, where a floor is proposed,
    // and a floor is not rentable in itself.
    AddChildDialog* top = s->addNode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !top->typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    EXPECT_FALSE(top->rentableBox()->isChecked());
    const QString floorName = top->typeField()->text();
    top->close();
    AddChildDialog* under = s->addNode(p.unitIds[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !under->typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(under->rentableBox()->isChecked());
    // Compared with the name proposed at the top and not with a literal, so the test holds in
    // either language.
    EXPECT_NE(under->typeField()->text(), floorName);
    QPointer<AddChildDialog> open = under;
    // The dialog must survive this click: the missing name is reported under its field, and the
    // same dialog is then filled in and saved.
    under->confirmButton()->click();  // no name
    EXPECT_EQ(under->fieldError(QStringLiteral("name"))->text(), kRequired);
    under->nameField()->setText(QStringLiteral("ملحق"));
    under->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    // The parent is part of the query, so a node that was saved at the top by mistake would not be
    // counted.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM property_nodes WHERE name = 'ملحق' AND parent_id = ?1"), {p.unitIds[0]}), 1);
}

TEST_F(PropertiesScreensTest, AddChildProposesRentableByTheTypePickedUntilTheBoxIsClicked) {
    const PropertyFixtureIds p = addPropertyWithUnits(db());
    PropertyDetailScreen* s = page(p.propertyId);
    QPointer<AddChildDialog> d = s->addNode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    ASSERT_FALSE(d->rentableBox()->isChecked()) << "a floor at the top";
    struct Case {
        QString type;
        bool rentable;
    };
    // Seeded names (Arabic interface); a name that is no type yet leaves the box as it is.
    for (const Case& c : {Case{QStringLiteral("محل"), true}, Case{QStringLiteral("جناح"), false}, Case{QStringLiteral("مكتب"), true},
                          Case{QStringLiteral("كشك جديد"), true}, Case{QStringLiteral("دور"), false}}) {
        // The order of the cases matters. The unknown name follows one that ticked the box, so the
        // tick must stay, and the floor after it must clear the box again.
        d->typeField()->setText(c.type);
        EXPECT_EQ(d->rentableBox()->isChecked(), c.rentable) << c.type.toStdString();
    }
    // The last type left the box clear, so this click ticks it. From here on a floor, which would
    // clear it, may no longer change it.
    d->rentableBox()->click();  // the user's own choice stays
    d->typeField()->setText(QStringLiteral("دور"));
    EXPECT_TRUE(d->rentableBox()->isChecked());

    d->typeField()->setText(QStringLiteral("محل"));
    d->nameField()->setText(QStringLiteral("محل 1"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_rentable FROM property_nodes WHERE name = 'محل 1'")), 1);
}

TEST_F(PropertiesScreensTest, AFailedInsertKeepsTheAddChildDialogOpenWithTheCode) {
    PropertyDetailScreen* s = page(addPropertyWithUnits(db()).propertyId);
    // The property is added first, because its own nodes go into the same table and would be
    // refused as well.
    failInserts(QStringLiteral("property_nodes"));
    QPointer<AddChildDialog> d = s->addNode();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    d->nameField()->setText(QStringLiteral("دور 9"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->fieldError(QStringLiteral("name"))->text().isEmpty(); }, test::kAwaitLimitMs));
    // Only the prefix is checked, so the test does not depend on which code this failure gets.
    EXPECT_TRUE(d->fieldError(QStringLiteral("name"))->text().contains(QStringLiteral("DVR-")));
    EXPECT_FALSE(d.isNull());
    // A failed save must leave the button usable, or the user could not try again without typing
    // everything anew.
    EXPECT_TRUE(d->confirmButton()->isEnabled());
}

// ---- edit dialog

TEST_F(PropertiesScreensTest, ACodeAnotherPropertyHoldsIsRefusedUnderTheCodeField) {
    const PropertyFixtureIds a = addPropertyWithUnits(db(), {.code = QStringLiteral("P-1")});
    addPropertyWithUnits(db(), {.code = QStringLiteral("P-2")});
    PropertyDetailScreen* s = page(a.propertyId);
    QPointer<EditPropertyDialog> d = s->openEdit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    d->codeField()->setText(QStringLiteral("P-2"));
    d->confirmButton()->click();
    // The duplicate is found while saving, so the message arrives some time after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->fieldError(QStringLiteral("code"))->isVisibleTo(d); }, test::kAwaitLimitMs));
    EXPECT_EQ(d->fieldError(QStringLiteral("code"))->text(), QStringLiteral("This code is already used by another property"));
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    // The same dialog is used again with a free code, which shows that the earlier refusal does
    // not block a later save.
    d->codeField()->setText(QStringLiteral("P-9"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties WHERE code = 'P-9'")), 1);
}

TEST_F(PropertiesScreensTest, AnInvalidCoordinatePairMarksBothFieldsAndSavesNothing) {
    const QString id = addPropertyWithUnits(db()).propertyId;
    PropertyDetailScreen* s = page(id);
    // One example for each way to fail: a latitude beyond 90, "nan" and "inf" in place of numbers,
    // half a pair, and the Arabic decimal separator, which is not read as a point.
    const std::vector<std::pair<QString, QString>> pairs = {{QStringLiteral("95"), QStringLiteral("46")},
                                                            {QStringLiteral("nan"), QStringLiteral("46")},
                                                            {QStringLiteral("24.7"), QStringLiteral("inf")},
                                                            {QStringLiteral("24.7"), QString()},
                                                            {QStringLiteral("24٫7"), QStringLiteral("46.6")}};
    QPointer<EditPropertyDialog> d = s->openEdit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d->typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    for (const auto& [lat, lng] : pairs) {
        SCOPED_TRACE((lat + QLatin1Char('|') + lng).toStdString());
        d->latField()->setText(lat);
        d->lngField()->setText(lng);
        d->confirmButton()->click();
        // Both fields are marked even if just one is wrong, as a location is valid or not as a
        // pair.
        EXPECT_TRUE(shows(d->fieldError(QStringLiteral("gpsLat")), kRequired));
        EXPECT_TRUE(shows(d->fieldError(QStringLiteral("gpsLng")), kRequired));
    }
    // Gives a save that should not have started time to land before the count.
    QTest::qWait(50);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties WHERE gps_lat IS NOT NULL")), 0);
    // Arabic-Indic digits with an ordinary point are accepted, and the pair is stored as 24.7 and
    // 46.68.
    d->latField()->setText(QStringLiteral("٢٤.٧"));
    d->lngField()->setText(QStringLiteral("٤٦.٦٨"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties WHERE gps_lat = 24.7 AND gps_lng = 46.68")), 1);
}

TEST_F(PropertiesScreensTest, CoordinateTextRules) {
    // Surrounding white space is cut off and the digits are folded before the text is read.
    EXPECT_EQ(parseCoord(QStringLiteral(" ٢٤.٧١٣٦ ")), 24.7136);
    EXPECT_EQ(parseCoord(QStringLiteral("-46")), -46.0);
    // Text that common number parsers would take, such as "nan", "inf" or "1e3", is refused along
    // with plain words and a blank.
    for (const QString& bad : {QStringLiteral("٢٤٫٧"), QStringLiteral("nan"), QStringLiteral("inf"), QStringLiteral("1e3"),
                               QStringLiteral("abc"), QStringLiteral("")})
        EXPECT_FALSE(parseCoord(bad).has_value()) << bad.toStdString();
    // Two blanks are valid and mean no location, and a field with just a space counts as blank.
    EXPECT_TRUE(gpsValid(QString(), QStringLiteral(" ")));
    // The limits themselves belong to the range: 90 for latitude and 180 for longitude, with
    // either sign. The next two lines step just past them.
    EXPECT_TRUE(gpsValid(QStringLiteral("-90"), QStringLiteral("180")));
    EXPECT_FALSE(gpsValid(QStringLiteral("90.0001"), QStringLiteral("0")));
    EXPECT_FALSE(gpsValid(QStringLiteral("0"), QStringLiteral("-180.5")));
}

TEST_F(PropertiesScreensTest, ChoosingACityFromTheListEmptiesTheDistrictButTypingDoesNot) {
    PropertyDetailScreen* s = page(addPropertyWithUnits(db()).propertyId);
    QPointer<EditPropertyDialog> d = s->openEdit();
    // Shown because the test works with real focus and key presses, which the suggestion list
    // needs.
    d->show();
    d->districtField()->setText(QStringLiteral("العليا"));
    QLineEdit* city = d->cityField()->lineEdit();
    city->setFocus();
    QTest::keyClicks(city, QStringLiteral("Riyadh"));
    // Even the full name of a city, when typed, leaves the district alone; otherwise correcting a
    // spelling would lose it.
    EXPECT_EQ(d->districtField()->text(), QStringLiteral("العليا"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->cityField()->suggestionList() != nullptr; }, test::kAwaitLimitMs));
    // Down moves to a suggestion and Return takes it. The text stays the same, so it is the act of
    // choosing that empties the district.
    QTest::keyClick(city, Qt::Key_Down);
    QTest::keyClick(city, Qt::Key_Return);
    EXPECT_EQ(d->cityField()->text(), QStringLiteral("Riyadh"));
    EXPECT_EQ(d->districtField()->text(), QString());
    d->close();
}

}  // namespace

// A structure card's title reads on the fill it is drawn on, chosen or not, in
// both themes: the chosen card's title on its tint at 4.5:1.
TEST(StructureCardTest, TheTitleReadsOnItsFillChosenOrNotInBothThemes) {
    for (Brightness b : {Brightness::Light, Brightness::Dark})
        for (bool chosen : {false, true}) {
            SCOPED_TRACE(std::string(b == Brightness::Dark ? "dark" : "light") + (chosen ? ", chosen" : ""));
            // Applied before the card is built, at the larger text scale, so colours and font
            // metrics below belong to the same theme.
            DvTheme::instance().apply(b, 1.3);
            const AppColorTokens& t = DvTheme::tokens();
            StructureCard card(DvIcon::Apartment, QStringLiteral("Multi-unit building"),
                               QStringLiteral("Floors and units generated automatically, editable later"));
            // Keeps a focus frame out of the picture, as its colour could be mistaken for the fill
            // or the ink.
            card.setFocusPolicy(Qt::NoFocus);
            card.setChecked(chosen);
            card.resize(300, card.heightForWidth(300));
            // grab() renders the card without putting it on the screen.
            const QImage shot = card.grab().toImage();
            const QColor fill = chosen ? t.primarySoft : t.surface;
            // A point in the middle, 6 pixels from the top, lies above the icon and the text. If
            // it does not have the expected fill, the contrast below would be measured against the
            // wrong colour, so the test stops here.
            ASSERT_EQ(shot.pixelColor(card.width() / 2, 6), fill);
            // The title's line: under the icon (12 + 22 + 8), one line of the label style.
            const QRect title(12, 42, card.width() - 24, QFontMetrics(DvTheme::font(DvTextStyle::LabelLarge)).height());
            // Starts at the fill, whose contrast with itself is 1, and keeps the pixel that stands
            // out most. Smoothed letter edges are blends of ink and fill with less contrast, so
            // the maximum comes closest to the real text colour. If no title was drawn, the value
            // stays at 1 and the check fails.
            QColor ink = fill;
            for (int y = title.top(); y <= title.bottom(); ++y)
                for (int x = title.left(); x <= title.right(); ++x)
                    if (contrastRatio(shot.pixelColor(x, y), fill) > contrastRatio(ink, fill)) ink = shot.pixelColor(x, y);
            EXPECT_GE(contrastRatio(ink, fill), 4.5) << ink.name().toStdString() << " on " << fill.name().toStdString();
        }
    // The theme is shared by the whole process, so the usual one is restored for the tests that
    // follow.
    DvTheme::instance().apply(Brightness::Light, 1.0);
}
