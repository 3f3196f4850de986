// The owners section through the run's frame: root view, router and the
// database on its temporary file, in the default Arabic. One pass over each
// flow the section offers.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "features/comms/application/message_composer.h"
#include "features/owners/presentation/owner_detail_screen.h"
#include "features/owners/presentation/owner_edit_dialog.h"
#include "features/owners/presentation/owner_statement_tab.h"
#include "features/owners/presentation/owners_screen.h"
#include "support/fixtures/accessible_names.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/recording_message_composer.h"
#include "ui/components/dv_lines_card.h"
#include "ui/components/dv_pill.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/export_snack.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_column.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Holds one app scope with its own database and one shown root window. The helpers poll the window
// until a page of the wanted type is current, because navigation and queries finish on the event
// loop.
class OwnersFlow : public ::testing::Test {
protected:
    OwnersFlow() {
        f.presentOrganization();
        // Registered before the window is built, so whatever asks for a composer gets the
        // recording one. The send step relies on this when it casts the service.
        f.scope->registry().provide<MessageComposer>([](FeatureServices&) { return std::make_unique<test::RecordingMessageComposer>(); });
        root = std::make_unique<RootView>(*f.scope);
        f.scope->snackBarHost().attach(root.get());
        root->resize(1280, 800);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell(); }, test::kAwaitLimitMs));
    }
    // The window and the attached snack bar host refer to the scope, so the window goes first.
    // Declaring root after f gives the same order; keep it if members are moved.
    ~OwnersFlow() override { root.reset(); }

    AppDatabase& db() { return f.scope->database(); }
    template <typename Page>
    Page* current() {
        auto* branch = root->routerView()->shell()->branch(int(Section::Owners));
        return branch ? dynamic_cast<Page*>(branch->currentWidget()) : nullptr;
    }
    template <typename Page>
    Page* waitFor() {
        // The lambda assigns as it tests, so after a time-out the result is null and the caller
        // must assert on it before use.
        Page* page = nullptr;
        (void)QTest::qWaitFor([&] { return (page = current<Page>()) != nullptr; }, test::kAwaitLimitMs);
        return page;
    }
    OwnerDetailScreen* openOwner(const QString& id) {
        f.scope->router().go(QStringLiteral("/owners/") + id);
        OwnerDetailScreen* page = nullptr;
        (void)QTest::qWaitFor([&] {
            // When one owner's page follows another's, the old page may still be current and
            // already has an owner. Comparing the title with the name stored for this id keeps the
            // wait going until the requested owner is shown.
            page = current<OwnerDetailScreen>();
            return page && page->hasOwner() && page->titleLabel()->text() == name(id);
        }, test::kAwaitLimitMs);
        return page;
    }
    QString name(const QString& id) {
        return test::awaitResult(db().run<QString>([id](DbSession& s) -> Result<QString> {
                   return std::get<QString>(s.select(QStringLiteral("SELECT name FROM owners WHERE id = ?1"), {id}).at(0, 0));
               })).value();
    }
    QString snackText() {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    test::AppFixture f{{}, false, true};  // a database of its own per test
    std::unique_ptr<RootView> root;
};

// One chain of steps in which each relies on the state left by the last: the new owner takes over
// the default, which frees the former default to be deleted at the end. Moving a step changes
// which refusals apply.
TEST_F(OwnersFlow, CreateMakeDefaultRefuseAndDeleteOwners) {
    using namespace dv::test;
    const QString office = defaultOwnerId(db());
    const QString withHouse = seedOwner(db(), {.name = QStringLiteral("صاحب عقار")});
    // This one building is what makes the later attempt to delete its owner fail.
    seedBuilding(db(), {.ownerId = withHouse, .units = 1});

    // A new owner from the list.
    f.scope->router().go(QStringLiteral("/owners"));
    OwnersScreen* list = waitFor<OwnersScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    list->newButton()->click();
    auto* create = list->findChild<OwnerEditDialog*>();
    ASSERT_NE(create, nullptr);
    // Becomes null when the dialog is destroyed, so the wait below ends on the dialog being gone
    // and never touches a dangling pointer.
    QPointer<OwnerEditDialog> open = create;
    create->nameField()->setText(QStringLiteral("مالك جديد للتجربة"));
    create->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    // Three rows: the default owner, the owner with a building and the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->table()->view()->model()->rowCount() == 3; }, test::kAwaitLimitMs));
    EXPECT_EQ(list->table()->view()->model()->index(0, 0).data(RowIdRole).toString(), office);

    // Open it from its row.
    QTableView* view = list->table()->view();
    // The row is found by its shown name, so the test does not depend on where the new owner
    // sorts. If no row matches, -1 stays and the assertion stops the test before the index is
    // used.
    int row = -1;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString() == QStringLiteral("مالك جديد للتجربة")) row = r;
    ASSERT_GE(row, 0);
    const QString fresh = view->model()->index(row, 0).data(RowIdRole).toString();
    // Return goes to the focused widget and acts on its current row, so both are set before the
    // key is sent.
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
    OwnerDetailScreen* page = waitFor<OwnerDetailScreen>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasOwner(); }, test::kAwaitLimitMs));
    EXPECT_FALSE(page->defaultPill()->isVisibleTo(page));
    ASSERT_TRUE(page->makeDefaultButton()->isVisibleTo(page));

    // Make it the default: its page shows the pill, and it heads the list.
    page->makeDefaultButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->defaultPill()->isVisibleTo(page); }, test::kAwaitLimitMs));
    EXPECT_FALSE(page->makeDefaultButton()->isVisibleTo(page));
    f.scope->router().go(QStringLiteral("/owners"));
    list = waitFor<OwnersScreen>();
    ASSERT_NE(list, nullptr);
    // Id and tag are read in the same poll: the new owner must both head the list and carry the
    // default tag. The list may still show its old order when it first comes back, hence the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return list->table()->view()->model()->index(0, 0).data(RowIdRole).toString() == fresh &&
               list->table()->view()->model()->index(0, 0).data(TagRole).toString() == QStringLiteral("افتراضي");
    }, test::kAwaitLimitMs));

    // The refusals come before any question: the default owner, an owner with a property.
    page = openOwner(fresh);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(test::unnamedIconButtons(page), QStringList());
    page->deleteButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("لا يمكن حذف المالك الافتراضي"); }, test::kAwaitLimitMs));
    // Checked after the refusal has appeared, so a confirmation opened before it would be found
    // here.
    EXPECT_TRUE(page->findChildren<QMessageBox*>().isEmpty());

    page = openOwner(withHouse);
    ASSERT_NE(page, nullptr);
    page->deleteButton()->click();
    // This wording differs from the first refusal's, so a notice left over from the previous step
    // cannot end the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("لا يمكن حذف مالك لديه عقارات — انقل عقاراته أولًا"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(page->findChildren<QMessageBox*>().isEmpty());

    // The former default offers "Make default" again.
    page = openOwner(office);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->makeDefaultButton()->isVisibleTo(page); }, test::kAwaitLimitMs));
    EXPECT_FALSE(page->defaultPill()->isVisibleTo(page));

    // The send action on the statement hands the written file over.
    page->selectTab(OwnerDetailScreen::Statement);
    ASSERT_NE(page->statementTab(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->statementTab()->isLoading(); }, test::kAwaitLimitMs));
    // The run's brand may still be on its way: the file is written when the options come.
    page->statementTab()->pdfButton()->click();
    // Read afresh at each poll, since an earlier refusal may still be the current notice when the
    // export starts. The three actions tell the export notice apart.
    DvSnackBar* bar = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        bar = f.scope->snackBarHost().current();
        return bar && bar->actionButtons().size() == 3;  // open, show in folder, send
    }, test::kAwaitLimitMs));
    // Copied before the send button is clicked, so the later comparison does not need the bar to
    // outlive the click.
    const QString shown = bar->textLabel()->text();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("تم التصدير إلى: ")));
    ASSERT_EQ(bar->actionButtons()[2]->text(), QStringLiteral("إرسال عبر واتساب"));
    bar->actionButtons()[2]->click();
    // The cast holds because the fixture's constructor registered this type for the service.
    auto& composer = static_cast<test::RecordingMessageComposer&>(f.scope->get<MessageComposer>());
    ASSERT_EQ(composer.requests.size(), 1u);
    ASSERT_TRUE(composer.requests[0].attachmentPath.has_value());
    // The notice shows the file name and its folder each on a line of their own.
    EXPECT_EQ(shown, exportedText(*composer.requests[0].attachmentPath));
    EXPECT_TRUE(QFileInfo::exists(*composer.requests[0].attachmentPath));
    EXPECT_EQ(composer.requests[0].initialTemplateKey, QStringLiteral("own.statement_ready"));

    // The office, no longer the default and owning nothing, is deleted after the question.
    page->deleteButton()->click();
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (box = page->findChild<QMessageBox*>()) != nullptr; }, test::kAwaitLimitMs));
    // The button is picked by its text because the order of a message box's buttons depends on the
    // platform.
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("حذف")) b->click();
    list = waitFor<OwnersScreen>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(f.scope->router().location(), QStringLiteral("/owners"));
    // Deletion keeps the row and fills deleted_at. A count of 1 proves both: a removed row and an
    // untouched one would each give 0.
    EXPECT_EQ(test::awaitResult(db().run<std::int64_t>([office](DbSession& s) -> Result<std::int64_t> {
                  return std::get<std::int64_t>(s.select(QStringLiteral("SELECT count(*) FROM owners WHERE id = ?1 AND deleted_at IS NOT NULL"),
                                                         {office}).at(0, 0));
              })).value(),
              1);
}

}  // namespace
