// The maintenance section through the run's frame, in the default Arabic: open
// a request, move it on the board, open its page, start work and notify the
// contractor, then go back to the list.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "features/comms/application/message_composer.h"
#include "features/maintenance/domain/maintenance_list_state.h"
#include "features/settings_branding/application/app_prefs.h"
#include "features/maintenance/presentation/maintenance_screen.h"
#include "features/maintenance/presentation/new_ticket_dialog.h"
#include "features/maintenance/presentation/ticket_detail_screen.h"
#include "ui/components/elided_label.h"
#include "features/maintenance/presentation/tickets_board.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/recording_message_composer.h"
#include "ui/components/dv_snack_bar.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Each test gets its own scope and a shown window with the shell ready. The constructor uses
// EXPECT because the ASSERT macros return from the function, which a constructor does not allow.
class MaintenanceFlow : public ::testing::Test {
protected:
    MaintenanceFlow() {
        f.presentOrganization();
        // Registered before the window exists, so pages built later get the recording composer and
        // the test can count requests.
        f.scope->registry().provide<MessageComposer>([](FeatureServices&) { return std::make_unique<test::RecordingMessageComposer>(); });
        root = std::make_unique<RootView>(*f.scope);
        f.scope->snackBarHost().attach(root.get());
        root->resize(1280, 800);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell(); }, test::kAwaitLimitMs));
    }

    // Waits until the section's current widget is of the type asked for. The list and the ticket
    // page share one branch, so the cast keeps the page being left from passing as the one
    // awaited. Gives null after the time limit, which callers must check.
    template <typename Page>
    Page* waitFor() {
        Page* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(Section::Maintenance));
            return (page = branch ? dynamic_cast<Page*>(branch->currentWidget()) : nullptr) != nullptr;
        }, test::kAwaitLimitMs));
        return page;
    }

    test::AppFixture f{{}, false, true};  // a database of its own per test
    // Declared after the fixture and so destroyed before it, as the window works on the fixture's
    // scope.
    std::unique_ptr<RootView> root;
};

TEST_F(MaintenanceFlow, OpenMoveStartNotifyAndReturn) {
    // Written before the section opens; the dialog's property field is expected to offer exactly
    // one entry from it.
    const test::ExpenseSite site = test::writeExpenseSite(f.scope->database());
    f.scope->router().go(QStringLiteral("/maintenance"));
    auto* list = waitFor<MaintenanceScreen>();
    ASSERT_NE(list, nullptr);
    // Starting from no tickets makes the later counts of one prove that this test's own ticket
    // arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->showing() == MaintenanceScreen::NoTickets; }, test::kAwaitLimitMs));

    list->newButton()->click();
    auto* dialog = list->findChild<NewTicketDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Turns null when the dialog is deleted, which is how its closing is seen; the plain pointer
    // must not be used after that.
    QPointer<NewTicketDialog> open = dialog;
    dialog->titleField()->setText(QStringLiteral("تسريب مياه"));
    // The properties load after the dialog opens, and an index set on an empty combo box would
    // select nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->propertyField()->count() == 1; }, test::kAwaitLimitMs));
    dialog->propertyField()->setCurrentIndex(0);
    dialog->contractorPhoneField()->setText(QStringLiteral("0551234567"));
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->board()->lane(0)->cardCount() == 1; }, test::kAwaitLimitMs));
    EXPECT_EQ(list->footer()->text(), QStringLiteral("طلب واحد"));

    // The card opens the ticket's page.
    TicketCard* card = list->board()->lane(0)->card(0);
    // Centred across the card and six pixels above its bottom edge: a card 100 high is clicked at
    // y = 94.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() - 6));
    auto* page = waitFor<TicketDetailScreen>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasTicket(); }, test::kAwaitLimitMs));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("تسريب مياه"));
    page->startButton()->click();
    // isVisibleTo asks whether the button would show if the page did, so the result does not
    // depend on the window being on screen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->completeButton()->isVisibleTo(page); }, test::kAwaitLimitMs));
    page->notifyButton()->click();
    // The cast holds because the fixture registered this very type. The count is read with no
    // wait, so the click itself must make the request.
    EXPECT_EQ(static_cast<test::RecordingMessageComposer&>(f.scope->get<MessageComposer>()).requests.size(), 1u);

    f.scope->router().go(QStringLiteral("/maintenance"));
    // Fetched again because the earlier pointer may belong to a page that navigation has replaced.
    list = waitFor<MaintenanceScreen>();
    ASSERT_NE(list, nullptr);
    // The ticket was in lane 0 when created; starting work has moved it to lane 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->board()->lane(1)->cardCount() == 1; }, test::kAwaitLimitMs));
}

// The list view chosen stays through a change of language, which builds the
// page again, both ways; so does a filter typed into it.
TEST_F(MaintenanceFlow, TheChosenViewAndSearchStayThroughALanguageChange) {
    f.scope->router().go(QStringLiteral("/maintenance"));
    // A QPointer, so that the deletion of the page shows as null and proves the rebuild.
    QPointer<MaintenanceScreen> list = waitFor<MaintenanceScreen>();
    ASSERT_NE(list, nullptr);
    list->viewButton(int(MaintenanceView::list))->click();
    list->searchField()->setText(QStringLiteral("تسريب"));
    // setText emits textChanged but not textEdited, which Qt keeps for input by the user, so the
    // signal is sent by hand.
    emit list->searchField()->textEdited(list->searchField()->text());
    // The run begins in Arabic, so English comes first and both steps are real changes.
    for (const char* language : {"en", "ar"}) {
        SCOPED_TRACE(language);
        f.scope->prefs().setLocale(QString::fromLatin1(language));
        ASSERT_TRUE(QTest::qWaitFor([&] { return list.isNull(); }, test::kAwaitLimitMs)) << "the page is built again";
        list = waitFor<MaintenanceScreen>();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->viewButton(int(MaintenanceView::list))->isChecked());
        EXPECT_FALSE(list->viewButton(int(MaintenanceView::board))->isChecked());
        // Polled because the area can settle after the page appears. There are no tickets here, so
        // the check is only that the board has not come back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->mainArea() != MaintenanceScreen::Board; }, test::kAwaitLimitMs));
        EXPECT_EQ(list->searchField()->text(), QStringLiteral("تسريب"));
    }
}

}  // namespace
