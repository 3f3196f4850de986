// The properties section through the run's frame: root view, router and the
// database on its temporary file, in the default Arabic. One pass over the
// flows of the list and a property's page.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "features/properties/application/properties_list_controller.h"
#include "features/properties/presentation/add_child_dialog.h"
#include "features/properties/presentation/edit_property_dialog.h"
#include "features/properties/presentation/new_property_dialog.h"
#include "features/properties/presentation/properties_screen.h"
#include "features/properties/presentation/property_detail_screen.h"
#include "features/properties/presentation/structure_card.h"
#include "support/fixtures/app_db_fixture.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/dv_tabs.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_column.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Each test starts with a live window whose shell is already up. The helpers find pages through
// that window and read results from the snack bar or straight from the database.
class PropertiesFlow : public ::testing::Test {
protected:
    // The checks here are EXPECT because gtest's fatal ASSERT macros cannot be used in a
    // constructor, so a failed wait is recorded and the test body still runs.
    PropertiesFlow() {
        f.presentOrganization();
        root = std::make_unique<RootView>(*f.scope);
        f.scope->snackBarHost().attach(root.get());
        root->resize(1280, 800);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        // current() dereferences the router view and its shell unchecked, so both must exist
        // before a test body calls it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell(); }, test::kAwaitLimitMs));
    }

    // Gives null both when the branch is absent and when it shows a page of another type, so it
    // can be polled during navigation.
    template <typename Page>
    Page* current() {
        auto* branch = root->routerView()->shell()->branch(int(Section::Properties));
        return branch ? dynamic_cast<Page*>(branch->currentWidget()) : nullptr;
    }
    // Each poll assigns page afresh, so after a timeout it holds null. The wait's own result can
    // be dropped, as callers test the pointer.
    template <typename Page>
    Page* waitFor() {
        Page* page = nullptr;
        (void)QTest::qWaitFor([&] { return (page = current<Page>()) != nullptr; }, test::kAwaitLimitMs);
        return page;
    }
    // With no bar showing the text is empty, which lets a wait start before the message appears.
    QString snackText() {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    // Takes only queries whose first cell is an integer, such as count(*), which gives a row even
    // when nothing matches. The lambda keeps its own copy of the SQL.
    std::int64_t scalar(const QString& sql) {
        return test::awaitResult(f.scope->database().run<std::int64_t>([sql](DbSession& s) -> Result<std::int64_t> {
                   return std::get<std::int64_t>(s.select(sql).at(0, 0));
               })).value();
    }
    // Buttons are matched by their exact Arabic label. If none matches, nothing is clicked and the
    // failure shows up in the caller's next wait.
    static void click(QMessageBox* box, const QString& text) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == text) b->click();
    }

    test::AppFixture f{{}, false, true};  // a database of its own per test
    // Declared after f so that it is destroyed first, since the view is built on a reference to
    // f's scope.
    std::unique_ptr<RootView> root;
};

TEST_F(PropertiesFlow, CreateABuildingEditItAddAUnitDeactivateAndDelete) {
    f.scope->router().go(QStringLiteral("/properties"));
    PropertiesScreen* list = waitFor<PropertiesScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->body() == PropertiesScreen::Body::NoProperties; }, test::kAwaitLimitMs));

    // New building of 4 floors of 3: its page, none of 12 let.
    list->newButton()->click();
    auto* create = list->findChild<NewPropertyDialog*>();
    ASSERT_NE(create, nullptr);
    // The QPointer turns null once the dialog is destroyed, which is how the test sees it close.
    // The raw pointer must not be used after that.
    QPointer<NewPropertyDialog> open = create;
    create->nameField()->setText(QStringLiteral("برج الريان"));
    create->buildingCard()->click();
    // click() does nothing on a disabled button, so the confirm button must be enabled first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !create->typeField()->text().isEmpty() && create->confirmButton()->isEnabled(); }, test::kAwaitLimitMs));
    EXPECT_EQ(create->typeField()->text(), QStringLiteral("عمارة سكنية"));
    create->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    PropertyDetailScreen* page = waitFor<PropertyDetailScreen>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasProperty() && page->occupancyPill()->isVisibleTo(page); }, test::kAwaitLimitMs));
    // The test sets neither floors nor units, so 12 comes from the dialog's starting values: 4
    // floors x 3 units, with 0 let.
    EXPECT_EQ(page->occupancyPill()->label(), QStringLiteral("0 من 12 مؤجَّر"));

    // Edit the name.
    QPointer<EditPropertyDialog> edit = page->openEdit();
    // A filled type field is the sign that the dialog is ready, and the new name is typed only
    // after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    edit->nameField()->setText(QStringLiteral("برج الياسمين"));
    edit->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.isNull(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->titleLabel()->text() == QStringLiteral("برج الياسمين"); }, test::kAwaitLimitMs));

    // Add a top-level unit from the header.
    page->addChildButton()->click();
    auto* child = page->findChild<AddChildDialog*>();
    ASSERT_NE(child, nullptr);
    QPointer<AddChildDialog> childOpen = child;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child->typeField()->text().isEmpty(); }, test::kAwaitLimitMs));
    child->nameField()->setText(QStringLiteral("السطح"));
    child->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return childOpen.isNull(); }, test::kAwaitLimitMs));
    // Neither parent nor rentability was set in the dialog, so this also pins its defaults: a
    // top-level node that is not rentable.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM property_nodes WHERE name = 'السطح' AND parent_id IS NULL AND is_rentable = 0")), 1);
    page->selectTab(PropertyDetailScreen::Units);
    EXPECT_EQ(page->tabs()->selected(), PropertyDetailScreen::Units);

    // Deactivate: back to the list, where it shows under All only.
    click(page->confirmArchive(), QStringLiteral("إلغاء تنشيط العقار"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText().startsWith(QStringLiteral("تم إلغاء التنشيط")); }, test::kAwaitLimitMs));
    list = waitFor<PropertiesScreen>();
    ASSERT_NE(list, nullptr);
    // NoMatches differs from the NoProperties body at the start: the property still exists, but
    // the current filter hides it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->table()->showing() == DvLiveTable::Showing::NoMatches; }, test::kAwaitLimitMs));
    list->statusButton(int(PropertyStatusFilter::All))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    EXPECT_EQ(list->countLine()->text(), QStringLiteral("1 من 1"));

    // Open it from its line, reactivate and delete.
    QTableView* view = list->table()->view();
    // Emits the view's signal directly instead of simulating a mouse press. Index (0, 0) is valid
    // because the wait above saw rows.
    emit view->clicked(view->model()->index(0, 0));
    page = waitFor<PropertyDetailScreen>();
    // The page is checked inside the predicate, so a null page ends in a failed assertion, not a
    // crash.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page && page->hasProperty() && page->inactiveBanner()->isVisibleTo(page); }, test::kAwaitLimitMs));
    page->restore();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->inactiveBanner()->isVisibleTo(page); }, test::kAwaitLimitMs));
    click(page->confirmDelete(), QStringLiteral("حذف"));
    // Compares the whole text, so a bar left from the deactivation cannot satisfy this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("تم حذف العقار"); }, test::kAwaitLimitMs));
    // Counts rows without a deletion mark. The only property was just deleted, so 0 must remain.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM properties WHERE deleted_at IS NULL")), 0);
    EXPECT_NE(waitFor<PropertiesScreen>(), nullptr);
}

}  // namespace
