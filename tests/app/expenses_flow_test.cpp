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
#include "features/settings_branding/application/app_prefs.h"
#include "support/drawn_text.h"
#include "support/rows_in_view.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/payment_fixtures.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/elided_label.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/form/amount_field.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model_base.h"
#include "support/test_env.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Opens the run's window over a ledger with no expenses; each test then records or seeds its own
// and reaches the page through the router.
class ExpensesFlow : public ::testing::Test {
protected:
    ExpensesFlow() {
        f.presentOrganization();
        root = std::make_unique<RootView>(*f.scope);
        f.scope->snackBarHost().attach(root.get());
        root->resize(1280, 800);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        // waitForPage() goes through routerView() and shell() without checking them, so the shell
        // has to stand before a test starts. The checks here are EXPECT because GoogleTest's
        // ASSERT macros return, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell(); }, test::kAwaitLimitMs));
    }

    // Waits until the section shows an expenses page that has finished loading. A timeout is
    // recorded as a failure but does not stop the test, and the page returned may then be null or
    // still loading. Right after a route change it can also return the page that was there before.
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
    // Takes the first row with no order given, so it names the right expense only while the ledger
    // holds exactly one.
    QString idOfOnlyExpense() {
        return test::awaitResult(f.scope->database().run<QString>([](DbSession& s) -> Result<QString> {
                   return std::get<QString>(s.select(QStringLiteral("SELECT id FROM expenses")).at(0, 0));
               })).value();
    }

    test::AppFixture f;
    // Declared after f, so the window is destroyed before the scope it uses.
    std::unique_ptr<RootView> root;
};

TEST_F(ExpensesFlow, RecordFindByLinkAndDelete) {
    f.scope->router().go(QStringLiteral("/expenses"));
    ExpensesScreen* list = waitForPage();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->showing(), ExpensesScreen::NoExpenses);

    list->newButton()->click();
    // The dialog is looked up straight after the click, with no wait: it has to open as a child of
    // the page and without blocking.
    auto* dialog = list->findChild<NewExpenseDialog*>();
    ASSERT_NE(dialog, nullptr);
    // Turns null once the dialog is destroyed, which is how the test sees that the expense was
    // accepted and the form closed.
    QPointer<NewExpenseDialog> open = dialog;
    dialog->descriptionField()->setText(QStringLiteral("فاتورة الكهرباء"));
    dialog->amountField()->setText(QStringLiteral("100"));
    dialog->vatButton()->click();
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    EXPECT_EQ(list->countLine()->text(), QStringLiteral("مصروف واحد"));
    // The amount typed was 100 and the VAT button was pressed, so the row shows the total with 15
    // %: 100.00 + 15.00 = 115.00.
    EXPECT_EQ(list->table()->view()->model()->index(0, 5).data().toString(), QStringLiteral("115.00"));

    // A link with the expense's id builds a new page that marks its row.
    const QString id = idOfOnlyExpense();
    f.scope->router().go(QStringLiteral("/expenses?highlight=") + id);
    ExpensesScreen* linked = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        linked = waitForPage();
        // The earlier page can still be the current one just after the link is followed, so a
        // different page is required as well as the mark on the expense's row.
        return linked && linked != list && linked->table()->model()->highlightedId() == id;
    }, test::kAwaitLimitMs));

    // The question is returned while still open, so the test can find its delete button by label
    // and press it as a user would.
    QPointer<QMessageBox> box = linked->confirmDelete(id);
    ASSERT_FALSE(box.isNull());
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("حذف")) b->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("تم حذف المصروف"); }, test::kAwaitLimitMs));
    // Deleting the only expense must bring the page back to its empty state, not leave a table
    // with no rows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return linked->showing() == ExpensesScreen::NoExpenses; }, test::kAwaitLimitMs));
}

// At the larger text in the smallest window the four figure cards stand in
// one row, compact, their long captions and details on two lines, each figure
// whole, in both languages; under them the ledger shows its least rows where
// its toolbar stands on one row (the English one takes two at this size, and
// the page scrolls to them). Its titles, cut to their room, end in a whole
// "…" inside the room they are clipped to.
TEST_F(ExpensesFlow, TheCardsStandInOneRowAndTheLedgerKeepsItsLeastRowsAtTheLargerTextInTheSmallestWindow) {
    AppDatabase& db = f.scope->database();
    // A long category name in both languages, so that the cards and the table have to cope with
    // wide text whichever language is shown.
    test::runSql(db, {QStringLiteral("UPDATE expense_categories SET name_ar = 'خدمات الكهرباء والمياه والصرف الصحي للمباني', "
                                     "name_en = 'Electricity, water and sewerage for the buildings' WHERE id = 'ec-utilities'")});
    // The dates run from 1 to 13 December and start again, so all 30 rows fall in one month.
    // Amounts start at 3,685.00, whose 15 % VAT is 552.75, and climb by 10.00 a row while the VAT
    // stays the same.
    for (int i = 0; i < 30; ++i)
        test::addExpenseRow(db, {.id = QStringLiteral("x%1").arg(i), .expenseDate = QDate(2026, 12, 1 + i % 13).toString(Qt::ISODate),
                                 .amountMinor = 368500 + i * 1000, .vatAmountMinor = 55275, .categoryId = QStringLiteral("ec-utilities"),
                                 .payee = QStringLiteral("الشركة السعودية للكهرباء — فرع المنطقة الوسطى"),
                                 .description = QStringLiteral("فاتورة الكهرباء والمياه للمبنى")});
    // One larger expense of 90,000.00 in November, outside the month of the others. It brings the
    // ledger to the 31 rows awaited below.
    test::addExpenseRow(db, {.id = QStringLiteral("last-month"), .expenseDate = QStringLiteral("2026-11-20"), .amountMinor = 9000000,
                             .categoryId = QStringLiteral("ec-cleaning")});
    root->resize(1100, 700);
    f.scope->prefs().setTextScale(1.3);
    f.scope->router().go(QStringLiteral("/expenses"));
    struct Case {
        const char* language;
        bool leastRows;
    };
    for (const auto [language, leastRows] : {Case{"ar", true}, Case{"en", false}}) {
        SCOPED_TRACE(language);
        f.scope->prefs().setLocale(QString::fromLatin1(language));
        const Qt::LayoutDirection direction = QString::fromLatin1(language) == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        ExpensesScreen* page = nullptr;
        // The page is fetched again on each poll, since a change of language may replace it. Its
        // direction shows that the language has taken effect; the 31 rows and the last card's
        // visible, filled name show that there is real content to measure.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                page = waitForPage();
                return page && page->isVisible() && page->layoutDirection() == direction && page->table()->view()->model()->rowCount() == 31 &&
                       page->findChildren<FigureCard*>().size() == 4 && page->findChildren<FigureCard*>().constLast()->isVisible() &&
                       !page->findChildren<FigureCard*>().constLast()->name()->text().isEmpty();
            },
            test::kAwaitLimitMs));
        // Wrapped labels can change height once their width is known, which asks the layouts
        // around them to run again. Several rounds of layout requests let the sizes settle before
        // they are measured.
        for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<FigureCard*> cards = page->findChildren<FigureCard*>();
        // Positions are mapped to the page, because a card's own y is relative to its parent and
        // would not show that two cards share a row.
        for (const FigureCard* card : cards) {
            const std::string caption = card->caption()->text().toStdString();
            EXPECT_EQ(card->mapTo(page, QPoint(0, 0)).y(), cards.first()->mapTo(page, QPoint(0, 0)).y()) << caption << ": not in the first row";
            // Its caption and detail on all their lines, its figure whole on one.
            for (const QLabel* lines : {static_cast<const QLabel*>(card->caption()), static_cast<const QLabel*>(card->detail())})
                if (lines->isVisible()) EXPECT_GE(lines->height(), lines->heightForWidth(lines->width())) << lines->text().toStdString() << ": cut";
            if (card->figure()->isVisible())
                EXPECT_GE(card->figure()->width(), card->figure()->sizeHint().width()) << card->figure()->text().toStdString();
        }
        QTableView* view = page->table()->view();
        // Rows are counted against the widget that holds the column, not the column itself, which
        // can be taller than the part in view.
        const QWidget* pageView = page->findChild<QWidget*>(QStringLiteral("list-column"))->parentWidget();
        if (leastRows) EXPECT_GE(test::rowsWholeInView(*view, *pageView), DvLiveTable::kLeastRows) << "rows whole in view";
        // Every title whole, or cut with its "…" whole inside the room it is clipped to, at either end of a sideways scroll.
        QScrollBar* bar = view->horizontalScrollBar();
        // Columns out of view at one end of the scroll are drawn at the other, so the titles are
        // checked at both.
        for (const int at : {bar->minimum(), bar->maximum()}) {
            bar->setValue(at);
            QCoreApplication::processEvents();
            int cut = 0;
            for (const test::DrawnText& title : test::drawnTexts(*view->horizontalHeader()->viewport())) {
                const std::string text = title.text.toStdString();
                cut += title.text.contains(QChar(0x2026));
                // The mark of a cut title is the single character U+2026; a title ending in two
                // full stops would have been cut in some other way.
                EXPECT_FALSE(title.text.endsWith(QStringLiteral(".."))) << text;
                // A title drawn without a clip has no room to compare with and is passed over; the
                // others may miss their edges by one pixel.
                if (!title.clip.isNull())
                    EXPECT_TRUE(title.rect.left() >= title.clip.left() - 1 && title.rect.right() <= title.clip.right() + 1)
                        << text << " drawn at " << title.rect.left() << ".." << title.rect.right() << ", clipped to " << title.clip.left()
                        << ".." << title.clip.right();
            }
            // Without a cut title the checks on the mark would pass while proving nothing, so at
            // least one is required at the start of the scroll. The far end may have none.
            if (at == bar->minimum()) EXPECT_GT(cut, 0) << "no title was cut";
        }
        bar->setValue(0);
    }
    f.scope->prefs().setTextScale(1.0);
}

}  // namespace
