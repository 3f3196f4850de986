// The expenses section through the run's frame, in the default Arabic: record
// an expense, find it again from a "highlight" link, delete it.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "features/expenses/presentation/expenses_screen.h"
#include "features/expenses/presentation/new_expense_dialog.h"
#include "support/fixtures/app_db_fixture.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/form/amount_field.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model_base.h"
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

class ExpensesFlow : public ::testing::Test {
protected:
    ExpensesFlow() {
        f.presentOrganization();
        root = std::make_unique<RootView>(*f.scope);
        f.scope->snackBarHost().attach(root.get());
        root->resize(1280, 800);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell(); }, test::kAwaitLimitMs));
    }

    ExpensesScreen* waitForPage() {
        ExpensesScreen* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(Section::Expenses));
            page = branch ? dynamic_cast<ExpensesScreen*>(branch->currentWidget()) : nullptr;
            return page && page->showing() != ExpensesScreen::Loading;
        }, test::kAwaitLimitMs));
        return page;
    }
    QString snackText() {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    QString idOfOnlyExpense() {
        return test::awaitResult(f.scope->database().run<QString>([](DbSession& s) -> Result<QString> {
                   return std::get<QString>(s.select(QStringLiteral("SELECT id FROM expenses")).at(0, 0));
               })).value();
    }

    test::AppFixture f;
    std::unique_ptr<RootView> root;
};

TEST_F(ExpensesFlow, RecordFindByLinkAndDelete) {
    f.scope->router().go(QStringLiteral("/expenses"));
    ExpensesScreen* list = waitForPage();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->showing(), ExpensesScreen::NoExpenses);

    list->newButton()->click();
    auto* dialog = list->findChild<NewExpenseDialog*>();
    ASSERT_NE(dialog, nullptr);
    QPointer<NewExpenseDialog> open = dialog;
    dialog->descriptionField()->setText(QStringLiteral("فاتورة الكهرباء"));
    dialog->amountField()->setText(QStringLiteral("100"));
    dialog->vatButton()->click();
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    EXPECT_EQ(list->countLine()->text(), QStringLiteral("مصروف واحد"));
    EXPECT_EQ(list->table()->view()->model()->index(0, 5).data().toString(), QStringLiteral("115.00"));

    // A link with the expense's id builds a new page that marks its row.
    const QString id = idOfOnlyExpense();
    f.scope->router().go(QStringLiteral("/expenses?highlight=") + id);
    ExpensesScreen* linked = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        linked = waitForPage();
        return linked && linked != list && linked->table()->model()->highlightedId() == id;
    }, test::kAwaitLimitMs));

    QPointer<QMessageBox> box = linked->confirmDelete(id);
    ASSERT_FALSE(box.isNull());
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("حذف")) b->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("تم حذف المصروف"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return linked->showing() == ExpensesScreen::NoExpenses; }, test::kAwaitLimitMs));
}

}  // namespace
