// The maintenance section on the feature seam: the board and the table, the
// new-request dialog, and the ticket page with its actions and dialogs.
#include "core/db/app_database.h"
#include "features/comms/application/message_composer.h"
#include "features/custom_fields/custom_fields_feature.h"
#include "features/expenses/expenses_feature.h"
#include "features/maintenance/application/maintenance_list_controller.h"
#include "features/maintenance/data/maintenance_repository.h"
#include "features/maintenance/maintenance_feature.h"
#include "features/maintenance/presentation/maintenance_screen.h"
#include "features/maintenance/presentation/new_ticket_dialog.h"
#include "features/maintenance/presentation/scheduled_date_field.h"
#include "features/maintenance/presentation/ticket_detail_screen.h"
#include "features/maintenance/presentation/ticket_dialogs.h"
#include "features/maintenance/presentation/ticket_tabs.h"
#include "features/maintenance/presentation/tickets_board.h"
#include "features/properties/properties_feature.h"
#include "l10n/bi_text.h"
#include "support/fixtures/expense_fixtures.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/recording_message_composer.h"
#include "ui/components/dv_tabs.h"
#include "ui/components/elided_label.h"
#include "ui/form/amount_field.h"
#include "ui/table/dv_live_table.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/app_tokens.h"
#include "support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// Runs the real screens over a database with one site. Tests seed tickets directly, open pages by
// their route, press the widgets and then check the screen, the stored rows or both. Because pages
// follow the database through live updates, most checks after a write wait for the screen to catch
// up.
class MaintenanceScreensTest : public ::testing::Test {
protected:
    // The features are registered before the site is written, and English is set first so that
    // tests can compare fixed English texts.
    MaintenanceScreensTest() {
        CurrentLanguage::set(QStringLiteral("en"));
        f.add(registerCustomFieldsFeature);
        f.add(registerPropertiesFeature);
        f.add(registerExpensesFeature);
        f.add(registerMaintenanceFeature);
        // Supplies a composer that records each request, so a test can inspect what the contractor
        // message would have been opened with.
        f.registry().provide<MessageComposer>([](FeatureServices&) { return std::make_unique<RecordingMessageComposer>(); });
        site = writeExpenseSite(db(), QStringLiteral("a"), QStringLiteral("Nada Tower"), QStringLiteral("Flat 1"));
    }
    // The language is shared by the whole process, so it is put back to Arabic for the tests that
    // run afterwards.
    ~MaintenanceScreensTest() override { CurrentLanguage::set(QStringLiteral("ar")); }

    AppDatabase& db() { return f.database(); }
    std::int64_t scalar(const QString& sql) { return f.data.owned()->scalar(sql, {}); }
    // Inserts a ticket without going through the repository, which lets a test start from any
    // status or cost. The property is always overwritten with the fixture's own, and one created
    // event is added at the opening time. The spec is taken by value because it is altered here.
    void ticket(TicketRowSpec spec) {
        spec.propertyId = site.propertyId;
        addTicketWithEvents(db(), spec, {{.eventType = QStringLiteral("created"), .occurredAt = spec.openedAt}});
    }

    MaintenanceScreen* page() {
        auto* screen = dynamic_cast<MaintenanceScreen*>(f.show(f.open(QStringLiteral("/maintenance"))));
        EXPECT_NE(screen, nullptr);
        // Opening the route does not mean the data has arrived. Waiting until loading ends lets
        // callers rely on the screen's final state.
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->showing() != MaintenanceScreen::Loading; }, test::kAwaitLimitMs));
        return screen;
    }
    // The query text is appended to the route as it is, so it has to bring its own question mark.
    TicketDetailScreen* ticketPage(const QString& id, const QString& query = {}) {
        auto* screen = dynamic_cast<TicketDetailScreen*>(f.show(f.open(QStringLiteral("/maintenance/") + id + query)));
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->hasTicket(); }, test::kAwaitLimitMs));
        return screen;
    }
    // Reads the stored status, so a test can tell a completed write from a mere change on the
    // screen.
    QString status(const QString& id) {
        return f.data.owned()->text(QStringLiteral("SELECT status FROM maintenance_tickets WHERE id = ?1"), {id});
    }

    FeatureFixture f;
    ExpenseSite site;
};

TEST_F(MaintenanceScreensTest, TheFooterCountsTicketsAndFilteredOnesOfAll) {
    // Tickets 0 to 4 are urgent and 5 to 11 low, which gives the 5 of 12 expected below.
    for (int i = 0; i < 12; ++i)
        ticket({.id = QStringLiteral("t%1").arg(i), .priority = i < 5 ? QStringLiteral("urgent") : QStringLiteral("low"), .openedAt = 100 + i});
    MaintenanceScreen* s = page();
    s->viewButton(int(MaintenanceView::list))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->mainArea() == MaintenanceScreen::Table; }, test::kAwaitLimitMs));
    EXPECT_EQ(s->footer()->text(), QStringLiteral("12 tickets"));
    // Filtering works on rows already loaded, so the footer is right at once and no wait is
    // needed.
    s->controller()->setPriority(QStringLiteral("urgent"));
    EXPECT_EQ(s->footer()->text(), QStringLiteral("5 of 12"));
    // Asks whether the button would show if the screen did, so the answer does not depend on the
    // window itself being visible.
    EXPECT_TRUE(s->clearButton()->isVisibleTo(s));
    s->controller()->setQuery(QStringLiteral("no such words"));
    EXPECT_EQ(s->mainArea(), MaintenanceScreen::NoMatches);
    // Both the priority and the search text are active here. A return to 12, and not to 5, shows
    // that one click clears the two together.
    s->clearButton()->click();
    EXPECT_EQ(s->footer()->text(), QStringLiteral("12 tickets"));

    // The language changes before the page is opened again, so the new screen is built in Arabic.
    CurrentLanguage::set(QStringLiteral("ar"));
    MaintenanceScreen* arabic = page();
    arabic->controller()->setView(MaintenanceView::list);
    // Arabic uses a singular noun form after the numbers 11 to 99, so 12 also tests the choice of
    // plural form.
    EXPECT_EQ(arabic->footer()->text(), QStringLiteral("12 طلبًا"));
    arabic->controller()->setPriority(QStringLiteral("urgent"));
    EXPECT_EQ(arabic->footer()->text(), QStringLiteral("5 من 12"));
}

TEST_F(MaintenanceScreensTest, TheBoardMovesATicketOnUntilCompletedAndLeavesCancelledOnesOut) {
    ticket({.id = QStringLiteral("fix"), .title = QStringLiteral("Leak"), .openedAt = 200});
    ticket({.id = QStringLiteral("gone"), .title = QStringLiteral("Old"), .status = QStringLiteral("cancelled"), .openedAt = 100, .closedAt = 150});
    MaintenanceScreen* s = page();
    TicketsBoard* board = s->board();
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->lane(0)->cardCount() == 1; }, test::kAwaitLimitMs));
    // Two tickets are stored but the footer says one: on the board it counts what the lanes hold.
    EXPECT_EQ(s->footer()->text(), QStringLiteral("1 ticket")) << "the cancelled ticket is on no lane";
    EXPECT_EQ(board->lane(1)->emptyLabel()->text(), QStringLiteral("Nothing here"));
    EXPECT_EQ(board->lane(1)->countLabel()->text(), QStringLiteral("0"));

    // Lanes 0, 1 and 2 stand for open, in progress and done. The card's button moves its ticket
    // one lane on, and the card appears there after the write has come back through the live data.
    board->lane(0)->card(0)->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->lane(1)->cardCount() == 1; }, test::kAwaitLimitMs));
    EXPECT_EQ(status(QStringLiteral("fix")), QStringLiteral("in_progress"));
    board->lane(1)->card(0)->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->lane(2)->cardCount() == 1; }, test::kAwaitLimitMs));
    EXPECT_EQ(board->lane(2)->card(0)->actionButton(), nullptr) << "a completed ticket has no action";

    s->controller()->setView(MaintenanceView::list);
    EXPECT_EQ(s->table()->view()->model()->rowCount(), 2) << "the table lists the cancelled ticket";
    // Row 1 is the ticket opened at 100, below the one opened at 200; column 3 holds the status.
    EXPECT_EQ(s->table()->view()->model()->index(1, 3).data().toString(), QStringLiteral("Cancelled"));
}

TEST_F(MaintenanceScreensTest, APastScheduledDateIsInDangerOnlyWhileTheTicketIsActive) {
    // Today is 2026-03-01 in these tests, so the first ticket is one day late and the second falls
    // exactly on the limit.
    ticket({.id = QStringLiteral("late"), .scheduledOn = QStringLiteral("2026-02-28"), .openedAt = 200});
    ticket({.id = QStringLiteral("today"), .scheduledOn = QStringLiteral("2026-03-01"), .openedAt = 100});
    MaintenanceScreen* s = page();
    TicketsBoard* board = s->board();
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->lane(0)->cardCount() == 2; }, test::kAwaitLimitMs));
    EXPECT_EQ(board->lane(0)->card(0)->scheduledLabel()->property("dvTone").toString(), QStringLiteral("danger"));
    EXPECT_EQ(board->lane(0)->card(1)->scheduledLabel()->property("dvTone").toString(), QStringLiteral("subtle")) << "today is not late";
    s->controller()->setView(MaintenanceView::list);
    QAbstractItemModel* model = s->table()->view()->model();
    // Row 0 is the late ticket and column 5 its scheduled date. The table signals danger by the
    // text colour, the card by a tone property.
    EXPECT_EQ(model->index(0, 5).data(Qt::ForegroundRole).value<QColor>(), DvTheme::tokens().danger);

    TicketDetailScreen* p = ticketPage(QStringLiteral("late"));
    EXPECT_EQ(p->overview()->valueOf(QStringLiteral("Scheduled for"))->property("dvTone").toString(), QStringLiteral("danger"));
    // Takes the same late ticket through to done, so the date stays in the past and the status is
    // the sole difference.
    p->startButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->completeButton()->isVisibleTo(p); }, test::kAwaitLimitMs));
    p->completeButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->ticket()->status == QStringLiteral("done"); }, test::kAwaitLimitMs));
    // The tone is gone altogether on the page, while the table below falls back to its muted
    // colour.
    EXPECT_EQ(p->overview()->valueOf(QStringLiteral("Scheduled for"))->property("dvTone").toString(), QString());
    EXPECT_FALSE(p->startButton()->isVisibleTo(p));
    EXPECT_FALSE(p->completeButton()->isVisibleTo(p));
    EXPECT_FALSE(p->costButton()->isVisibleTo(p));
    // A finished ticket loses its editing actions too, in line with the repository, which refuses
    // a cost on a closed ticket.
    EXPECT_FALSE(p->timeline()->addNoteButton()->isVisibleTo(p));
    MaintenanceScreen* again = page();
    again->controller()->setView(MaintenanceView::list);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->mainArea() == MaintenanceScreen::Table; }, test::kAwaitLimitMs));
    EXPECT_EQ(again->table()->view()->model()->index(0, 5).data(Qt::ForegroundRole).value<QColor>(), DvTheme::tokens().textMuted);
}

TEST_F(MaintenanceScreensTest, SetCostOpensWithThePlainAmountAndRefusesUnreadableText) {
    ticket({.id = QStringLiteral("t1"), .costMinor = 150000, .openedAt = 100});
    TicketDetailScreen* p = ticketPage(QStringLiteral("t1"));
    SetCostDialog* d = p->openSetCost();
    // The pointer becomes null once the dialog is destroyed, which is how the test sees that it
    // has closed.
    QPointer<SetCostDialog> open = d;
    // 150000 minor units are shown as 1500.00, without a currency or a thousands separator.
    EXPECT_EQ(d->costField()->text(), QStringLiteral("1500.00"));
    // Three decimals cannot be expressed in minor units of a hundredth, so the text is refused
    // instead of rounded.
    d->costField()->setText(QStringLiteral("12.345"));
    d->confirmButton()->click();
    // Gives a dialog that wrongly accepted the text time to close, so the check below means
    // something.
    QTest::qWait(50);
    EXPECT_FALSE(open.isNull());
    EXPECT_TRUE(d->fieldError(QStringLiteral("cost"))->isVisibleTo(d));
    EXPECT_EQ(d->fieldError(QStringLiteral("cost"))->text(), QStringLiteral("Enter the amount with . as the decimal mark, e.g. 2000.50"));
    // The comma is read as a thousands separator: 2,000 becomes 2000.00, stored as 200000 minor
    // units.
    d->costField()->setText(QStringLiteral("2,000"));
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT cost_minor FROM maintenance_tickets")), 200000);
    // The amount must reach the linked expense as well as the ticket, since one confirmation
    // writes both.
    EXPECT_EQ(scalar(QStringLiteral("SELECT amount_minor FROM expenses WHERE maintenance_ticket_id = 't1'")), 200000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->timeline()->texts().contains(QStringLiteral("Cost updated")); }, test::kAwaitLimitMs));
}

TEST_F(MaintenanceScreensTest, TheTabParameterChoosesTheFirstTab) {
    ticket({.id = QStringLiteral("t1"), .openedAt = 100});
    // An unknown name and a missing parameter both lead to tab 0, so a mistyped link still opens
    // the page.
    const std::pair<const char*, int> cases[] = {{"?tab=timeline", 1}, {"?tab=documents", 2}, {"?tab=other", 0}, {"", 0}};
    for (const auto& [query, tab] : cases) EXPECT_EQ(ticketPage(QStringLiteral("t1"), QString::fromLatin1(query))->currentTab(), tab) << query;
    TicketDetailScreen* p = ticketPage(QStringLiteral("t1"), QStringLiteral("?tab=timeline"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->timeline()->texts() == QStringList{QStringLiteral("Request created")}; }, test::kAwaitLimitMs));
    EXPECT_TRUE(p->timeline()->isVisibleTo(p));
    EXPECT_FALSE(p->overview()->isVisibleTo(p));
}

TEST_F(MaintenanceScreensTest, TheTicketPageOffersWhatItsStatusAllows) {
    // The contractor has a name but a phone made of spaces, so the notify button must judge the
    // trimmed phone.
    ticket({.id = QStringLiteral("blank"), .contractorName = QStringLiteral("Ali"), .contractorPhone = QStringLiteral("   "), .openedAt = 100});
    ticket({.id = QStringLiteral("phone"), .status = QStringLiteral("in_progress"), .contractorPhone = QStringLiteral("0551234567"),
            .openedAt = 200});
    TicketDetailScreen* blank = ticketPage(QStringLiteral("blank"));
    EXPECT_TRUE(blank->startButton()->isVisibleTo(blank));
    EXPECT_FALSE(blank->completeButton()->isVisibleTo(blank));
    EXPECT_FALSE(blank->notifyButton()->isVisibleTo(blank)) << "a phone of spaces is no phone";

    // Cancelling the question leaves the ticket as it is; its no is not a second "Cancel" (in Arabic "إلغاء" beside "إلغاء الطلب").
    QPointer<QMessageBox> box = blank->confirmCancel();
    // Each button passes if it does not carry the reject role or if it reads "Back". This checks
    // the label without depending on the buttons' order.
    for (QAbstractButton* b : box->buttons())
        EXPECT_TRUE(box->buttonRole(b) != QMessageBox::RejectRole || b->text() == QStringLiteral("Back")) << b->text().toStdString();
    box->reject();
    // Leaves time for an unwanted write to land before the status is read.
    QTest::qWait(30);
    EXPECT_EQ(status(QStringLiteral("blank")), QStringLiteral("open"));

    TicketDetailScreen* p = ticketPage(QStringLiteral("phone"));
    EXPECT_FALSE(p->startButton()->isVisibleTo(p));
    EXPECT_TRUE(p->completeButton()->isVisibleTo(p));
    p->notifyButton()->click();
    // The cast is valid because the fixture's constructor registered the recording composer for
    // this service.
    auto& messages = static_cast<RecordingMessageComposer&>(f.get<MessageComposer>());
    ASSERT_EQ(messages.requests.size(), 1u);
    EXPECT_EQ(messages.requests[0].audience, QStringLiteral("contractor"));
    EXPECT_EQ(messages.requests[0].refs.ticketId, QStringLiteral("phone"));
    EXPECT_EQ(messages.requests[0].refs.contractorPhone, QStringLiteral("0551234567"));
    EXPECT_EQ(messages.requests[0].initialTemplateKey, QStringLiteral("mnt.contractor_scheduled"));

    box = p->confirmCancel();
    // The confirming button is found by its text, as the message box offers no named access to it.
    for (QAbstractButton* b : box->buttons())
        if (b->text() == QStringLiteral("Cancel request")) b->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(QStringLiteral("phone")) == QStringLiteral("cancelled"); }, test::kAwaitLimitMs));
    // The stored status changes first and the page learns of it later, hence a second wait for its
    // cancel button to disappear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->cancelButton()->isVisibleTo(p); }, test::kAwaitLimitMs));
}

TEST_F(MaintenanceScreensTest, NewTicketNeedsAPropertyAndCanDropItsDate) {
    // A second property lets the test switch between two and see what happens to the chosen unit.
    writeExpenseSite(db(), QStringLiteral("b"), QStringLiteral("Palm Villas"), QStringLiteral("Villa 2"));
    MaintenanceScreen* s = page();
    EXPECT_EQ(s->showing(), MaintenanceScreen::NoTickets);
    NewTicketDialog* d = s->openNewTicket();
    QPointer<NewTicketDialog> open = d;
    d->titleField()->setText(QStringLiteral("Broken door"));
    // Confirmed with a title but no property, so the property error is what holds the dialog back.
    d->confirmButton()->click();
    EXPECT_EQ(d->fieldError(QStringLiteral("property"))->text(), QStringLiteral("This field is required"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM maintenance_tickets")), 0);

    // The property list fills in after the dialog opens; choosing before both entries are there
    // would find nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->propertyField()->count() == 2; }, test::kAwaitLimitMs));
    d->propertyField()->setCurrentIndex(d->propertyField()->findData(site.propertyId));
    // The first property has one unit, so a count of one means its list has loaded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d->unitField()->count() == 1; }, test::kAwaitLimitMs));
    d->unitField()->setCurrentIndex(0);
    d->propertyField()->setCurrentIndex(d->propertyField()->findData(QStringLiteral("exp-prop-b")));
    // An index of -1 means no selection. Keeping the old unit would file the ticket under a unit
    // of a different property.
    EXPECT_EQ(d->unitField()->currentIndex(), -1) << "another property empties the unit";
    // The set button fills in today's date. It is removed again, so the saved ticket must have
    // none.
    d->scheduledField()->setButton()->click();
    EXPECT_EQ(d->scheduledField()->value(), QDate(2026, 3, 1));
    d->scheduledField()->removeButton()->click();
    d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); }, test::kAwaitLimitMs));
    // One row has to meet all the conditions at once: no date, no unit left from the first
    // property, the default priority of medium, and an untouched contractor field stored as NULL
    // and not as empty text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM maintenance_tickets WHERE scheduled_on IS NULL AND node_id IS NULL "
                                    "AND property_id = 'exp-prop-b' AND priority = 'medium' AND contractor_name IS NULL")),
              1);
}

TEST_F(MaintenanceScreensTest, EditAndNoteWriteThroughTheirDialogs) {
    ticket({.id = QStringLiteral("t1"), .title = QStringLiteral("Leak"), .scheduledOn = QStringLiteral("2026-03-05"), .openedAt = 100});
    TicketDetailScreen* p = ticketPage(QStringLiteral("t1"));
    QPointer<EditTicketDialog> edit = p->openEdit();
    EXPECT_EQ(edit->scheduledField()->value(), QDate(2026, 3, 5));
    // Spaces count as an empty title, so the dialog stays open with an error and the same dialog
    // can be corrected.
    edit->titleField()->setText(QStringLiteral("  "));
    edit->confirmButton()->click();
    EXPECT_EQ(edit->fieldError(QStringLiteral("title"))->text(), QStringLiteral("This field is required"));
    edit->titleField()->setText(QStringLiteral("Leak in kitchen"));
    edit->priorityField()->setCurrentIndex(edit->priorityField()->findData(QStringLiteral("urgent")));
    edit->scheduledField()->removeButton()->click();
    edit->confirmButton()->click();
    // Two separate waits: the dialog closes when the write succeeds, and the page behind it shows
    // the new title when the live data arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.isNull(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->titleLabel()->text() == QStringLiteral("Leak in kitchen"); }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM maintenance_tickets WHERE priority = 'urgent' AND scheduled_on IS NULL")), 1);

    QPointer<AddNoteDialog> note = p->openAddNote();
    note->noteField()->setPlainText(QStringLiteral("  Called the plumber  "));
    note->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return note.isNull(); }, test::kAwaitLimitMs));
    // The list search compares whole entries, so the note is found only if its surrounding spaces
    // were trimmed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->timeline()->texts().contains(QStringLiteral("Called the plumber")); }, test::kAwaitLimitMs));
}

// The button that moves a ticket on points at the lane it moves it to, in
// either reading direction: in Arabic the next lane stands to the left.
TEST(TicketsBoardTest, TheAdvanceButtonPointsTowardsTheNextLane) {
    // The layout direction belongs to the whole application, so the previous one is remembered and
    // restored after the loop.
    const Qt::LayoutDirection before = QApplication::layoutDirection();
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        // Set before the board is built, so the lanes and the icon both take up this direction
        // from the start.
        QApplication::setLayoutDirection(dir);
        TicketsBoard board;
        board.resize(900, 500);
        // The board is fed directly with one open ticket and today's date; no database or screen
        // is involved.
        board.setRows({{.id = QStringLiteral("t1"), .title = QStringLiteral("Leak"), .propertyName = QStringLiteral("Nada Tower"),
                        .priority = QStringLiteral("medium"), .status = QStringLiteral("open")}},
                      QStringLiteral("2026-03-01"));
        board.show();
        // The lanes' positions are compared below, so the window has to be laid out and on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
        // The play triangle's outline weighs towards its base: its tip lies on the other side.
        const QImage icon = board.lane(0)->card(0)->actionButton()->icon().pixmap(18, 18).toImage();
        // Finds the icon's horizontal centre of weight: each pixel's column is weighted by its
        // opacity and the total divided by the sum of the weights.
        double sum = 0, weight = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const double a = icon.pixelColor(x, y).alphaF();
                sum += a * x;
                weight += a;
            }
        // A fully transparent icon would otherwise lead to a division by zero.
        ASSERT_GT(weight, 0);
        // For an icon 18 pixels wide the middle is 8.5. A centre of weight at 7, for example, lies
        // left of it, so the base is on the left and the tip points right.
        const bool tipRight = sum / weight < (icon.width() - 1) / 2.0;
        // The real positions decide which side is next, so the check needs no assumption about how
        // a direction arranges the lanes.
        const bool nextRight = board.lane(1)->geometry().center().x() > board.lane(0)->geometry().center().x();
        EXPECT_EQ(tipRight, nextRight) << (dir == Qt::RightToLeft ? "right to left" : "left to right");
    }
    QApplication::setLayoutDirection(before);
}

}  // namespace
