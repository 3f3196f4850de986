// The expenses section on the feature seam: the ledger page, its figures and
// panel, the new-expense dialog and the delete confirmation.
#include "core/db/app_database.h"
#include "core/domain/failure_text.h"
#include "features/expenses/application/expenses_list_controller.h"
#include "features/expenses/expenses_feature.h"
#include "features/properties/properties_feature.h"
#include "features/expenses/presentation/expense_breakdown_panel.h"
#include "features/expenses/presentation/expense_summary_cards.h"
#include "features/expenses/presentation/expenses_screen.h"
#include "features/expenses/presentation/new_expense_dialog.h"
#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/elided_label.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/form/amount_field.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model_base.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/table_column.h"
#include "support/test_env.h"

#include <QComboBox>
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

#include <optional>

using namespace dv;
using namespace dv::test;

namespace {

// Builds a feature host with the properties and expenses features and drives the real expenses
// page through it. Rows written with addExpenseRow before page() are what the page loads. The
// interface language is shared static state, so it is set for each test here and put back
// afterwards.
class ExpensesScreensTest : public ::testing::Test {
protected:
    ExpensesScreensTest() {
        // Expected texts below are English, so this must run before a test opens its page.
        CurrentLanguage::set(QStringLiteral("en"));
        f.add(registerPropertiesFeature);
        f.add(registerExpensesFeature);
    }
    // Leaves the shared language at Arabic for tests that run later in the same process, even when
    // a test here stopped at a failed ASSERT.
    ~ExpensesScreensTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    AppDatabase& db() { return f.database(); }
    // Reads one number straight from the database, past the page, so a check on stored rows
    // doesn't depend on what the page has refreshed so far.
    std::int64_t scalar(const QString& sql) { return f.data.owned()->scalar(sql, {}); }

    // Opens the location, shows it and returns once the page has left its Loading state. That says
    // nothing yet about the ledger's own rows: a test that reads cells still has to wait for the
    // table to report Rows. The checks are EXPECT because ASSERT can't be used in a function that
    // returns a value.
    ExpensesScreen* page(const QString& location = QStringLiteral("/expenses")) {
        auto* screen = dynamic_cast<ExpensesScreen*>(f.show(f.open(location)));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->showing() != ExpensesScreen::Loading; }, test::kAwaitLimitMs));
        return screen;
    }
    QString cell(ExpensesScreen* s, int row, int column) { return s->table()->view()->model()->index(row, column).data().toString(); }
    // Gives an empty string while no snack bar is up, so it can be polled from a wait without a
    // separate null check.
    QString snackText() { return f.snackBarHost().current() ? f.snackBarHost().current()->textLabel()->text() : QString(); }

    FeatureFixture f;
};

TEST_F(ExpensesScreensTest, WithoutExpensesOnlyTheEmptyStateShows) {
    ExpensesScreen* s = page();
    EXPECT_EQ(s->showing(), ExpensesScreen::NoExpenses);
    // isVisibleTo(s) asks whether the widget would show if the page did, so the answer doesn't
    // hang on the state of the window around it.
    EXPECT_FALSE(s->cards()->isVisibleTo(s));
    EXPECT_FALSE(s->panel()->isVisibleTo(s));
    EXPECT_FALSE(s->searchField()->isVisibleTo(s));
}

TEST_F(ExpensesScreensTest, AFilterMatchingNoneKeepsCardsToolbarAndPanel) {
    // Amounts of 1000, 2000 and 3000 minor units under three different payees, which gives the
    // payee card three labels to keep.
    for (int i = 0; i < 3; ++i)
        addExpenseRow(db(), {.id = QStringLiteral("e%1").arg(i), .expenseDate = QStringLiteral("2026-03-01"), .amountMinor = 1000 * (i + 1),
                             .payee = QStringLiteral("Payee %1").arg(i)});
    ExpensesScreen* s = page();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    EXPECT_EQ(s->countLine()->text(), QStringLiteral("3 expenses"));
    // The ledger is worked out a window at a time by the database: each change waits for its rows.
    QTest::keyClicks(s->searchField(), QStringLiteral("nothing like it"));
    // The table's state and the count line are waited for separately, so the test presumes no
    // order between them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::NoMatches; }, test::kAwaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->countLine()->text() == QStringLiteral("0 of 3"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(s->cards()->isVisibleTo(s));
    EXPECT_TRUE(s->panel()->isVisibleTo(s));
    EXPECT_TRUE(s->clearButton()->isVisibleTo(s));
    // All three payees stay listed while the search matches none of the rows: the query narrows
    // the ledger, not the figures around it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->panel()->payeeCard()->labels().size() == 3; }, test::kAwaitLimitMs));
    s->clearButton()->click();
    // The field is empty as soon as the click returns, whereas the count and the rows come back
    // later and need the waits below.
    EXPECT_EQ(s->searchField()->text(), QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->countLine()->text() == QStringLiteral("3 expenses"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
}

TEST_F(ExpensesScreensTest, TheFifteenPercentButtonWritesTheVatWithoutCommas) {
    ExpensesScreen* s = page();
    NewExpenseDialog* d = s->openNewExpense();
    // The VAT is 15% rounded to two decimals: 123.45 gives 18.5175, so 18.52; 0.10 gives 0.015,
    // whose half goes up to 0.02; 0.03 gives 0.0045, so 0.00. The 10000 case shows that no
    // thousands comma is written, and it must stay last because the check after the loop expects
    // its 1500.00 to be left in the field.
    const std::pair<const char*, const char*> cases[] = {
        {"123.45", "18.52"}, {"100", "15.00"}, {"0.10", "0.02"}, {"0.03", "0.00"}, {"10000", "1500.00"}};
    for (const auto& [amount, vat] : cases) {
        d->amountField()->setText(QString::fromLatin1(amount));
        d->vatButton()->click();
        EXPECT_EQ(d->vatField()->text(), QString::fromLatin1(vat)) << amount;
    }
    d->amountField()->setText(QStringLiteral("abc"));
    d->vatButton()->click();
    EXPECT_EQ(d->vatField()->text(), QStringLiteral("1500.00")) << "an unreadable amount changes nothing";
    d->reject();
}

TEST_F(ExpensesScreensTest, AZeroAmountShowsTheCodeAndKeepsTheDialog) {
    ExpensesScreen* s = page();
    NewExpenseDialog* d = s->openNewExpense();
    // A QPointer turns null when the dialog is destroyed, which is how the test later tells an
    // open dialog from a closed one.
    QPointer<NewExpenseDialog> open = d;
    // Confirming the untouched form marks both required fields at once, so these two checks need
    // no wait.
    d->confirmButton()->click();
    EXPECT_EQ(d->fieldError(QStringLiteral("description"))->text(), QStringLiteral("This field is required"));
    EXPECT_EQ(d->fieldError(QStringLiteral("amount"))->text(), QStringLiteral("This field is required"));
    d->descriptionField()->setText(QStringLiteral("Paint"));
    // A zero is a filled-in amount, so it gets past the required check and is refused further on.
    // That answer arrives later, in the form's own error line rather than under a field, hence the
    // wait.
    d->amountField()->setText(QStringLiteral("0"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->formError()->isVisibleTo(d); }, test::kAwaitLimitMs));
    EXPECT_EQ(d->formError()->text(), failureText(AppFailure(ValidationFailure{})));
    EXPECT_FALSE(open.isNull());
    // The button has to be usable again after the refusal, or the amount could be corrected but
    // not sent.
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM expenses")), 0);
    d->reject();
}

TEST_F(ExpensesScreensTest, ScopeUnitStoresTheUnitAndItsPropertyAndTheRowNamesBoth) {
    // The suffix "a" ends up in the ids, which is why the query below looks for exp-unit-a and
    // exp-prop-a.
    const ExpenseSite site = writeExpenseSite(db(), QStringLiteral("a"), QStringLiteral("Nada Tower"), QStringLiteral("Flat 1"));
    ExpensesScreen* s = page();
    NewExpenseDialog* d = s->openNewExpense();
    QPointer<NewExpenseDialog> open = d;
    ASSERT_TRUE(NewExpenseDialog::choose(d->scopeField(), QStringLiteral("node")));
    // The choice is retried until it succeeds, because the unit may not be among the field's
    // options yet when the scope changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return NewExpenseDialog::choose(d->unitField(), site.unitId); }, test::kAwaitLimitMs));
    EXPECT_EQ(d->unitField()->currentText(), QStringLiteral("Nada Tower — Flat 1"));
    // Another scope forgets the unit; the property is then required.
    ASSERT_TRUE(NewExpenseDialog::choose(d->scopeField(), QStringLiteral("property")));
    d->descriptionField()->setText(QStringLiteral("Plumbing"));
    d->amountField()->setText(QStringLiteral("250"));
    d->confirmButton()->click();
    EXPECT_EQ(d->fieldError(QStringLiteral("property"))->text(), QStringLiteral("This field is required"));
    ASSERT_TRUE(NewExpenseDialog::choose(d->scopeField(), QStringLiteral("node")));
    // Going back to the unit scope starts with nothing selected, so a unit picked earlier can't be
    // saved unseen.
    EXPECT_EQ(d->unitField()->currentIndex(), -1);
    ASSERT_TRUE(NewExpenseDialog::choose(d->unitField(), site.unitId));
    d->confirmButton()->click();
    // The dialog is destroyed after a successful save, so a null pointer here means the row can be
    // looked up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    // Only the unit was picked, yet its property is stored with it. The VAT and payee left blank
    // are stored as NULL, not as zero or empty text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM expenses WHERE scope = 'node' AND node_id = 'exp-unit-a' "
                                    "AND property_id = 'exp-prop-a' AND vat_amount_minor IS NULL AND payee IS NULL")),
              1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    // The unit under its building, on a line of its own kept whole.
    EXPECT_EQ(cell(s, 0, 3), QStringLiteral("Nada Tower"));
    // The building is the cell's main text and the unit comes under a role of its own, so each
    // must be read separately.
    EXPECT_EQ(s->table()->view()->model()->index(0, 3).data(SubTextRole).toString(), QStringLiteral("Flat 1"));
    EXPECT_EQ(cell(s, 0, 5), QStringLiteral("250.00"));
}

TEST_F(ExpensesScreensTest, HighlightJumpsToTheTwentiethRowAndMarksIt) {
    // 40 expenses on 40 days; the newest first, so index 19 is day 20.
    for (int i = 0; i < 40; ++i)
        addExpenseRow(db(), {.id = QStringLiteral("e%1").arg(i, 2, 10, QLatin1Char('0')),
                             .expenseDate = QDate(2025, 12, 1).addDays(i).toString(Qt::ISODate), .amountMinor = 100});
    // A deleted expense dated among the live ones and newer than e20. If it were counted, e20
    // would move from index 19 to index 20.
    addExpenseRow(db(), {.id = QStringLiteral("gone"), .expenseDate = QStringLiteral("2026-01-01"), .amountMinor = 1, .deletedAt = 5});
    ExpensesScreen* s = page(QStringLiteral("/expenses?highlight=e20"));
    QScrollBar* bar = s->table()->view()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->model()->highlightedId() == QStringLiteral("e20"); }, test::kAwaitLimitMs));
    // Ids are padded to two digits, e00 to e39, with e39 the newest at index 0, so e20 stands at
    // 39 - 20 = 19.
    EXPECT_EQ(s->table()->model()->rowOfId(QStringLiteral("e20")), 19);
    // With only 40 rows, a value of 697 is an offset in pixels, not a row number. It depends on
    // the row height and on the height of the view, so a change to either moves it.
    EXPECT_EQ(bar->value(), 697);

    ExpensesScreen* hidden = page(QStringLiteral("/expenses?highlight=gone"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hidden->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    // Nothing signals that a highlight will not happen, so the test gives a late one 50 ms to show
    // up before checking that there is none.
    QTest::qWait(50);
    EXPECT_EQ(hidden->table()->model()->highlightedId(), QString());
    EXPECT_EQ(hidden->table()->view()->verticalScrollBar()->value(), 0);
}

TEST_F(ExpensesScreensTest, CardsShowTheMonthTheChangeAndTheTopCategoryAndPayee) {
    // The fixture's today is 1 March 2026: February spent as much as March.
    addExpenseRow(db(), {.id = QStringLiteral("feb"), .expenseDate = QStringLiteral("2026-02-10"), .amountMinor = 10000,
                         .categoryId = QStringLiteral("ec-utilities")});
    addExpenseRow(db(), {.id = QStringLiteral("mar"), .expenseDate = QStringLiteral("2026-03-01"), .amountMinor = 8000, .vatAmountMinor = 2000,
                         .categoryId = QStringLiteral("ec-cleaning"), .payee = QStringLiteral("Clean Co")});
    ExpensesScreen* s = page();
    ExpenseSummaryCards* cards = s->cards();
    // The figures arrive after the page does, so the test waits until the last card has a name
    // before reading the others.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards->card(0)->isVisibleTo(s) && !cards->card(3)->name()->text().isEmpty(); }, test::kAwaitLimitMs));
    EXPECT_EQ(cards->card(0)->detail()->text(), QStringLiteral("+0% vs February"));
    // No change at all counts as upwards and takes the success tone, so zero falls on the same
    // side as a rise.
    EXPECT_EQ(cards->card(0)->detail()->trend(), Trend::Up);
    EXPECT_EQ(cards->card(0)->detail()->property("dvTone").toString(), QStringLiteral("success"));
    EXPECT_EQ(cards->card(2)->name()->text(), QStringLiteral("Cleaning"));
    EXPECT_EQ(cards->card(3)->name()->text(), QStringLiteral("Clean Co"));
    // Utilities was spent on in February and is missing here, so the category card covers the
    // current month alone.
    EXPECT_EQ(s->panel()->categoryCard()->labels(), QStringList{QStringLiteral("Cleaning")});

    // The language is switched with the page still open, because the caption and the catalogue are
    // read in whatever language is current at the call.
    CurrentLanguage::set(QStringLiteral("ar"));
    const TrendCaption down = monthChangeCaption(-12, QStringLiteral("2026-02"));
    // The text opens with a right-to-left mark, so that a caption starting with a sign and digits
    // is still laid out as Arabic.
    EXPECT_EQ(down.text, QStringLiteral("\u200F-12% عن فبراير"));
    EXPECT_EQ(down.trend, Trend::Down);
    EXPECT_EQ(CurrentLanguage::catalogue().expenseOpsCount(3), QStringLiteral("3 عمليات"));
    CurrentLanguage::set(QStringLiteral("en"));
    // Zero has wording of its own instead of a number followed by a noun.
    EXPECT_EQ(CurrentLanguage::catalogue().expenseOpsCount(0), QStringLiteral("No transactions"));
}

TEST_F(ExpensesScreensTest, DeletingAsksFirstAndSaysSo) {
    // The ticket id is what gives the description cell its tooltip about a linked maintenance
    // ticket.
    addExpenseRow(db(), {.id = QStringLiteral("e1"), .expenseDate = QStringLiteral("2026-03-01"), .amountMinor = 500,
                         .description = QStringLiteral("Keys"), .maintenanceTicketId = QStringLiteral("t1")});
    ExpensesScreen* s = page();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    EXPECT_EQ(s->table()->view()->model()->index(0, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("Linked to a maintenance ticket"));
    // The call returns while the question is still open, so the test can answer it. The QPointer
    // guards against a box that has gone by the time it is read.
    QPointer<QMessageBox> box = s->confirmDelete(QStringLiteral("e1"));
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(spokenText(box->text()), QStringLiteral("\"Keys\" will be removed from the records. To correct: delete, then re-enter it properly."));
    // Turning the question down must leave the row alone. The short wait gives an unwanted delete
    // time to reach the database before the count.
    box->reject();
    QTest::qWait(20);
    // Deleting sets deleted_at and keeps the row, so the live rows are the ones where it is NULL.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM expenses WHERE deleted_at IS NULL")), 1);
    box = s->confirmDelete(QStringLiteral("e1"));
    // The button is found by its English label, which works because the fixture set the language.
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("Delete")) b->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("Expense deleted"); }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM expenses WHERE deleted_at IS NULL")), 0);
    // Removing the last expense takes the page back to its empty state without reopening it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->showing() == ExpensesScreen::NoExpenses; }, test::kAwaitLimitMs));
}

// At the normal text size the breakdown beside the ledger gives way before a
// seven-figure amount or a row's delete button would leave the ledger's view,
// its down scroll bar counted; with room to spare, or where giving way would not
// keep them in view, it keeps its width.
TEST_F(ExpensesScreensTest, TheBreakdownGivesWayBeforeTheLedgersFiguresLeaveItsView) {
    // An amount of 1,250,000.00 with 15% VAT and long texts, so that the columns need about as
    // much width as the ledger can get.
    addExpenseRow(db(), {.id = QStringLiteral("big"), .expenseDate = QStringLiteral("2026-03-01"), .amountMinor = 125000000, .vatAmountMinor = 18750000,
                         .payee = QStringLiteral("Modern Construction and General Contracting Company"),
                         .description = QStringLiteral("Glass facade restoration of the commercial building")});
    for (int i = 0; i < 12; ++i)  // enough rows for the ledger to scroll down in a low window
        addExpenseRow(db(), {.id = QStringLiteral("e%1").arg(i), .expenseDate = QStringLiteral("2026-02-%1").arg(10 + i), .amountMinor = 4500});
    ExpensesScreen* s = page();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    QTableView* view = s->table()->view();
    QWidget* panel = s->panel();
    bool gaveWay = false;
    // Steps through 26 window widths, 800 to 1000 by 8, because the width at which the columns
    // stop fitting depends on the font's measures.
    for (int width = 800; width <= 1000; width += 8) {
        f.window.resize(width, 600);
        QTest::qWait(10);
        // The pixels by which the columns run past the visible area; zero or less means that they
        // fit. The viewport already excludes the down scroll bar.
        const int past = view->horizontalHeader()->length() - view->viewport()->width();
        const bool fits = past <= 0;
        // Only where the breakdown at its least would not have kept the ledger whole may it scroll.
        EXPECT_TRUE(fits || past > panel->width() - 232) << width << ": the ledger scrolls sideways beside a breakdown of " << panel->width();
        EXPECT_GE(panel->width(), 232) << width;
        EXPECT_LE(panel->width(), 280) << width;
        // Records one width where the panel shrank and the ledger fitted. Without it the loop
        // would also pass with a panel that never moved.
        gaveWay = gaveWay || (fits && panel->width() < 280);
    }
    EXPECT_TRUE(gaveWay) << "somewhere the breakdown gave way and the ledger fits";
    EXPECT_TRUE(view->verticalScrollBar()->isVisible()) << "the ledger scrolls down: its bar takes width too";
    // Growing the window again shows that the narrowing isn't permanent.
    f.window.resize(1280, 800);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->width() == 280; }, test::kAwaitLimitMs)) << "room to spare: the breakdown's own width";
}

// A ledger wider than its view shows its sideways scroll bar, and its delete
// button, drawn blank while the view's edge cuts it, opens no question until
// it is scrolled whole into view.
TEST_F(ExpensesScreensTest, AWideLedgerScrollsAndABlankDeleteButtonTakesNoClick) {
    addExpenseRow(db(), {.id = QStringLiteral("e1"), .expenseDate = QStringLiteral("2026-03-01"), .amountMinor = 125000000, .vatAmountMinor = 18750000,
                         .payee = QStringLiteral("Modern Construction and General Contracting Company"),
                         .description = QStringLiteral("Glass facade restoration of the commercial building")});
    ExpensesScreen* s = page();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    // Capping the table itself makes the columns overflow whatever the window's size.
    s->table()->setMaximumWidth(320);  // narrower than its figures, dates and button
    QTableView* view = s->table()->view();
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);  // the edge may cut the button's cell at any place
    QScrollBar* bar = view->horizontalScrollBar();
    // The cap takes effect with a later layout pass, so wait until the columns overflow and the
    // bar has a range to scroll through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->horizontalHeader()->length() > view->viewport()->width() && bar->maximum() > 0; }, test::kAwaitLimitMs))
        << "the ledger is wider than its view";
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, test::kAwaitLimitMs)) << "its sideways scroll bar shows";
    // The delete button sits in the last column, the one furthest past the edge.
    const int column = view->model()->columnCount() - 1;
    const QModelIndex cell = view->model()->index(0, column);
    const auto actions = cell.data(ActionsRole).value<QList<CellAction>>();
    ASSERT_FALSE(actions.isEmpty());
    // Counts the message boxes on screen, leaving out any that are closed but not yet destroyed.
    auto questions = [&] {
        int shown = 0;
        for (QMessageBox* box : f.window.findChildren<QMessageBox*>()) shown += box->isVisible() ? 1 : 0;
        return shown;
    };
    // Scrolled so that the view's edge cuts the button's cell but not its place: drawn blank, it takes no click.
    auto buttonAt = [&](bool cut) -> std::optional<QPoint> {
        for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
            bar->setValue(value);
            const QRect rect = view->visualRect(cell);
            const QPoint center = TableCellDelegate::actionRects(rect, actions, view->layoutDirection()).at(0).center();
            if (view->viewport()->rect().contains(center) && TableCellDelegate::cutAtViewEdge(*view, rect, cell) == cut) return center;
        }
        return std::nullopt;
    };
    const std::optional<QPoint> blank = buttonAt(true);
    ASSERT_TRUE(blank.has_value()) << "a place where the edge cuts the button's cell";
    // The blank click has to come before the whole one: a question left open by the latter would
    // be counted here.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *blank);
    QTest::qWait(20);
    EXPECT_EQ(questions(), 0) << "a blank button opens nothing";
    // The search starts again from the left end, so it doesn't depend on where the first one
    // stopped.
    const std::optional<QPoint> whole = buttonAt(false);
    ASSERT_TRUE(whole.has_value()) << "scrolled whole into view";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *whole);
    EXPECT_TRUE(QTest::qWaitFor([&] { return questions() == 1; }, test::kAwaitLimitMs)) << "scrolled into view, it asks";
}

}  // namespace
