// The payments section through the run's frame: root view, router and the
// database on its temporary file, in the default Arabic. One pass over each
// flow the section offers.
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app/scope/organization_source.h"
#include "core/os/app_folders.h"
#include "core/os/system_opener.h"
#include "core/time/clock.h"
#include "support/test_env.h"
#include "core/db/app_database.h"
#include "core/db/db_session.h"
#include "features/comms/application/message_composer.h"
#include "features/notifications/application/recording_notifier.h"
#include "features/payments/application/payments_list_controller.h"
#include "core/domain/money.h"
#include "features/payments/data/payments_repository.h"
#include "features/payments/presentation/parts/payments_tables.h"
#include "features/payments/presentation/payments_screen.h"
#include "features/payments/presentation/record_payment_dialog.h"
#include "features/payments/presentation/void_receipt_dialog.h"
#include "features/settings_branding/application/app_prefs.h"
#include "features/settings_branding/data/organization_repository.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/rows_in_view.h"
#include "support/fixtures/people_fixtures.h"
#include "support/fixtures/table_actions.h"
#include "support/fixtures/recording_message_composer.h"
#include "support/live_query_waits.h"
#include "support/pdf_probe.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/system_open.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/table_cell_delegate.h"
#include "ui/table/live_table_model.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QUuid>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Private folders: each frame opens a database of its own; desktop notices are recorded.
struct PaymentsScope {
    // The member initialisers have already run when the body starts, so org, notifier and opener
    // can be handed to the scope here and still be reached by the tests. The settings file sits in
    // a folder with a random name, and the app's folders are set to that same place, so files
    // written by one fixture are never found by another.
    PaymentsScope()
        : prefsStore(test::tempDir(QStringLiteral("payments-flow/") + QUuid::createUuid().toString(QUuid::WithoutBraces)) +
                         QStringLiteral("/prefs.ini"),
                     QSettings::IniFormat) {
        AppScope::Overrides o;
        o.secureStore = std::make_shared<MemorySecureStore>();
        o.organization = org;
        o.folders = std::make_shared<FixedFolders>(QFileInfo(prefsStore.fileName()).path());
        o.trayAvailable = [] { return false; };
        // Today is fixed at 14 December 2026, so how late an installment is does not change with
        // the day the tests run. The fixture's installment, due on 1 December, is 13 days late.
        o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        o.notifier = notifier;
        o.opener = opener;
        scope = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("fixture-key")), prefsStore, std::move(o));
    }
    // Order matters: the scope is declared last, so it is destroyed first, while the settings it
    // was built on and the shared doubles still exist.
    QSettings prefsStore;
    std::shared_ptr<StaticOrganizationSource> org = std::make_shared<StaticOrganizationSource>();
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
    std::shared_ptr<RecordingSystemOpener> opener = std::make_shared<RecordingSystemOpener>();
    std::unique_ptr<AppScope> scope;
};

// Each test starts from one tenant, one contract and one open installment, with the window already
// up. Tests add their own rows and then drive the screen, or the repository where the change
// should not come from the screen.
class PaymentsFlow : public ::testing::Test {
protected:
    PaymentsFlow() {
        f.org->setPresent({QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QString()});
        f.scope->registry().provide<MessageComposer>([this](FeatureServices&) {
            auto c = std::make_unique<test::RecordingMessageComposer>();
            // The service registry takes ownership of the composer; this is a plain view of it. It
            // stays null until the factory has run, so tests assert on it before reading the
            // requests.
            composer = c.get();
            return c;
        });
        AppDatabase& db = f.scope->database();
        const test::SeededBuilding tower = test::seedBuilding(db, {.ownerId = test::defaultOwnerId(db), .name = QStringLiteral("برج الريان"), .units = 1});
        salem = test::seedTenant(db, {.fullNameAr = QStringLiteral("سالم")});
        contract = test::seedContract(db, {.contractNo = QStringLiteral("C-2026-0001"), .tenantIds = {salem}, .unitIds = {tower.unitIds[0]}});
        // 450000 minor units are 4,500.00, the amount the tests expect to see. Sequence number 12
        // stays clear of the installments that tests add to this contract from 100 upwards.
        installment = test::seedInstallment(db, {.contractId = contract, .seqNo = 12, .dueDate = QStringLiteral("2026-12-01"), .baseMinor = 450000});
        root = std::make_unique<RootView>(*f.scope);
        f.scope->snackBarHost().attach(root.get());
        root->resize(1280, 800);
        root->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell(); }, test::kAwaitLimitMs));
    }
    // The window refers to the scope inside f, so it is torn down before the members are.
    ~PaymentsFlow() override { root.reset(); }

    // Waits until the payments page is current and past its loading state. What it then shows,
    // rows or an empty state, is left to the caller, which usually waits for the exact state it
    // needs.
    PaymentsScreen* screen() {
        PaymentsScreen* page = nullptr;
        (void)QTest::qWaitFor([&] {
            auto* branch = root->routerView()->shell()->branch(int(Section::Payments));
            page = branch ? dynamic_cast<PaymentsScreen*>(branch->currentWidget()) : nullptr;
            return page && page->showing() != PaymentsScreen::Showing::Loading;
        }, test::kAwaitLimitMs);
        return page;
    }
    QString snackText() {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    // Reads the first cell of the first row as an integer. The query must return at least one row
    // with an integer there, since std::get throws for any other type.
    std::int64_t scalar(const QString& sql) {
        return test::awaitResult(f.scope->database().run<std::int64_t>([sql](DbSession& s) -> Result<std::int64_t> {
                   return std::get<std::int64_t>(s.select(sql).at(0, 0));
               })).value();
    }
    static void clickAction(DvLiveTable* table, int row, int column, int action) { test::clickCellAction(table, row, column, action); }

    PaymentsScope f;
    // An alias into f, so f has to stay declared above it.
    RecordingNotifier& notifier = *f.notifier;
    test::RecordingMessageComposer* composer = nullptr;
    QString salem;
    QString contract;
    QString installment;
    std::unique_ptr<RootView> root;
};

// Follows one payment all the way: the row's button, the dialog, the notices, the stored amount,
// the redrawn list and the message prepared for the tenant.
TEST_F(PaymentsFlow, RecordAPaymentFromTheWorklistThenSendItsReceipt) {
    f.scope->router().go(QStringLiteral("/payments"));
    PaymentsScreen* page = screen();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Worklist; }, test::kAwaitLimitMs));
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("قسط واحد"));

    // Action 0 in column 6 is the worklist row's button that opens the payment dialog. These
    // positions are tied to the table's column layout and change with it.
    clickAction(page->worklistTable()->table(), 0, 6, 0);
    auto* dialog = page->findChild<RecordPaymentDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The dialog opens with the whole open amount: 450000 minor units shown as 4500.00.
    EXPECT_EQ(dialog->amountField()->text(), QStringLiteral("4500.00"));
    // The same amount typed with a thousands separator. It must still be stored as 450000, which
    // the query below confirms.
    dialog->amountField()->setText(QStringLiteral("4,500"));
    QPointer<RecordPaymentDialog> open = dialog;
    dialog->confirmButton()->click();
    // Accepts a dialog that was destroyed as well as one that was only hidden; the QPointer makes
    // the first case readable.
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, test::kAwaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText().startsWith(QStringLiteral("تم تسجيل الدفعة — سند قبض رقم RCP-")); }, test::kAwaitLimitMs));
    EXPECT_EQ(notifier.shown.size(), 1);
    EXPECT_TRUE(notifier.shown[0].first.startsWith(QStringLiteral("دفعة جديدة — ")));
    // No WHERE clause is needed, as this test has just the fixture's installment.
    EXPECT_EQ(scalar(QStringLiteral("SELECT paid_amount_minor FROM installments")), 450000);

    // The worklist redraws: nothing open is left.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Empty; }, test::kAwaitLimitMs));

    // Send from the snack bar: the full-payment template with the receipt attached.
    DvSnackBar* bar = f.scope->snackBarHost().current();
    // Found by label, so the order of the bar's actions does not matter.
    QPushButton* send = nullptr;
    for (QPushButton* b : bar->actionButtons())
        if (b->text() == QStringLiteral("إرسال عبر واتساب")) send = b;
    ASSERT_NE(send, nullptr);
    send->click();
    ASSERT_NE(composer, nullptr);
    ASSERT_EQ(composer->requests.size(), 1u);
    EXPECT_EQ(composer->requests[0].initialTemplateKey.value_or(QString()), QStringLiteral("tnt.payment_receipt_full"));
    // The request must point at the installment that was paid, not only at the contract or tenant.
    EXPECT_EQ(composer->requests[0].refs.installmentId.value_or(QString()), installment);
}

// The office's brand is read from the database while the run goes on: the
// receipt written right after the first payment of a run waits for it, and the
// file that "Open receipt" opens carries the office's name.
TEST_F(PaymentsFlow, TheFirstReceiptOfARunCarriesTheOfficesName) {
    // The stored name is longer than the one the fixture gave to the organization source and
    // begins with the same words. The last check looks for the longer one, so a receipt drawn with
    // the fixture's name would fail it.
    ASSERT_TRUE(test::awaitResult(OrganizationRepository(f.scope->database())
                                      .createOrg(QStringLiteral("gregorian"), QStringLiteral("ar"), QStringLiteral("مكتب الريان للعقارات"),
                                                 std::nullopt, 1500))
                    .isOk());
    f.scope->router().go(QStringLiteral("/payments"));
    PaymentsScreen* page = screen();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Worklist; }, test::kAwaitLimitMs));
    clickAction(page->worklistTable()->table(), 0, 6, 0);
    QPointer<RecordPaymentDialog> dialog = page->findChild<RecordPaymentDialog*>();
    ASSERT_FALSE(dialog.isNull());
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText().startsWith(QStringLiteral("تم تسجيل الدفعة — سند قبض رقم RCP-")); }, test::kAwaitLimitMs));

    // The one file written, which the snack bar's "Open receipt" and "Send" hand on.
    const QString folder = f.scope->folders().documents() + QStringLiteral("/Dalvor/receipts");
    const QStringList written = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    // The fixture's folder is its own, so exactly one file means this payment wrote one receipt.
    // The assertion also guards the index below.
    ASSERT_EQ(written.size(), 1);
    const QStringList pages = test::pdfPageTexts(folder + QLatin1Char('/') + written[0]);
    // No pages means the text could not be extracted on this machine, so the check of the name is
    // skipped. That the file was written has been checked by then.
    if (pages.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    EXPECT_TRUE(pages[0].contains(test::squeezed(QStringLiteral("مكتب الريان للعقارات")))) << pages[0].toStdString();
}

// The after-payment bar names the saved receipt; a receipt no program opens is
// shown where it is, with the way to its folder and its path to copy.
TEST_F(PaymentsFlow, TheSavedReceiptIsNamedAndOneNoProgramOpensIsShownWhereItIs) {
    f.scope->router().go(QStringLiteral("/payments"));
    PaymentsScreen* page = screen();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Worklist; }, test::kAwaitLimitMs));
    clickAction(page->worklistTable()->table(), 0, 6, 0);
    auto* dialog = page->findChild<RecordPaymentDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The amount the dialog filled in is accepted as it stands, which pays the installment in
    // full.
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText().startsWith(QStringLiteral("تم تسجيل الدفعة — سند قبض رقم RCP-")); }, test::kAwaitLimitMs));
    const QString text = snackText();
    const QString folder = f.scope->folders().documents() + QStringLiteral("/Dalvor/receipts");
    const QStringList written = QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QString path = folder + QLatin1Char('/') + written[0];
    EXPECT_TRUE(text.contains(QStringLiteral("، حُفظ في: ")));
    // The whole name on a line of its own, whatever the bar's width: it may wrap, never be cut.
    EXPECT_TRUE(text.endsWith(textWithPath({}, path))) << text.toStdString();
    // Works on a copy, because remove() edits in place. U+200B marks places where a line may break
    // inside the path, so it is taken out to compare the name as one piece. U+202A and U+202C
    // around the name keep it reading left to right within the Arabic sentence.
    EXPECT_TRUE(QString(text).remove(QChar(0x200B)).contains(QChar(0x202A) + written[0] + QChar(0x202C)));

    // From here the opener reports failure, as a system with no program for the file would.
    f.opener->fail = true;
    // Looks in the bar that is current at the time of the call. The failed opening changes the
    // notice and its actions, so a button pointer kept from before might no longer belong to it.
    // Gives null when no action has that label, which is why each use is asserted first.
    auto button = [&](const QString& label) -> QPushButton* {
        for (QPushButton* b : f.scope->snackBarHost().current()->actionButtons())
            if (b->text() == label) return b;
        return nullptr;
    };
    ASSERT_NE(button(QStringLiteral("فتح السند")), nullptr);
    button(QStringLiteral("فتح السند"))->click();
    EXPECT_EQ(snackText(), notOpenedText(path));
    ASSERT_NE(button(QStringLiteral("إظهار في المجلد")), nullptr);
    f.opener->fail = false;
    button(QStringLiteral("إظهار في المجلد"))->click();
    // One call, and it is the reveal: the failed opening before it left no record.
    ASSERT_EQ(f.opener->calls.size(), 1u);
    EXPECT_EQ(f.opener->calls[0].kind, RecordingSystemOpener::Call::Reveal);
    EXPECT_EQ(f.opener->calls[0].target, path);
    ASSERT_NE(button(QStringLiteral("نسخ المسار")), nullptr);
    button(QStringLiteral("نسخ المسار"))->click();
    // The clipboard gets the plain path, without the break and direction marks that the notice
    // adds for display.
    EXPECT_EQ(QApplication::clipboard()->text(), path);
}

// Enters by a link that picks both the view and the row, as a jump from elsewhere in the app
// would, then voids that receipt with its own button.
TEST_F(PaymentsFlow, AHighlightedReceiptFromTheRouteIsVoidedFromItsRow) {
    test::seedPayment(f.scope->database(), {.contractId = contract, .tenantId = salem, .receiptNo = QStringLiteral("RCP-2026-000001"),
                                             .paidOn = QStringLiteral("2026-12-02"), .amountMinor = 100000});
    // The payment just seeded is the only one, so its id can be read without a condition.
    const QString id = test::awaitResult(f.scope->database().run<QString>([](DbSession& s) -> Result<QString> {
                           return std::get<QString>(s.select(QStringLiteral("SELECT id FROM payments")).at(0, 0));
                       })).value();
    f.scope->router().go(QStringLiteral("/payments?view=receipts&highlight=") + id);
    PaymentsScreen* page = screen();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Receipts; }, test::kAwaitLimitMs));
    EXPECT_EQ(page->receiptsTable()->highlighted(), id);
    EXPECT_EQ(page->countLine()->text(), QStringLiteral("سند واحد"));

    // In the receipts table, action 3 of column 6 opens the void dialog.
    clickAction(page->receiptsTable()->table(), 0, 6, 3);
    auto* dialog = page->findChild<VoidReceiptDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->reasonField()->setText(QStringLiteral("سند مكرر"));
    dialog->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("تم إلغاء السند"); }, test::kAwaitLimitMs));
    // Voiding keeps the payment and stamps voided_at. The row therefore stays in the list, marked
    // as voided, and can still be clicked below.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM payments WHERE voided_at IS NOT NULL")), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->receiptsTable()->model()->row(0).voided; }, test::kAwaitLimitMs));

    // Clicking the row opens its contract's payments.
    QTableView* view = page->receiptsTable()->table()->view();
    // The event goes to the viewport, since visualRect() gives viewport coordinates and item views
    // take their mouse input there. Column 1 keeps the click off the action buttons in column 6.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.scope->router().location() == QStringLiteral("/contracts/") + contract + QStringLiteral("?tab=payments"); }, test::kAwaitLimitMs));
}

// After a void the worklist shows the installment it re-opened, the oldest,
// first in a list scrolled down: paid in full it comes back above the rows,
// paid in part it stood there all along and only its figures change. At once
// when the list is shown, or as it shows again when the void was made while
// the receipts or another section were shown.
TEST_F(PaymentsFlow, AVoidBringsTheReopenedInstallmentIntoTheWorklistsView) {
    AppDatabase& db = f.scope->database();
    QString oldest;
    // Monthly due dates from January 2024 to May 2026, each before the fixture's December 2026
    // one. With that one the list has 30 rows, and the first one added is the oldest.
    for (int i = 0; i < 29; ++i) {
        const QString id = test::seedInstallment(db, {.contractId = contract, .seqNo = 100 + i,
                                                      .dueDate = QDate(2024, 1, 1).addMonths(i).toString(Qt::ISODate), .baseMinor = 100000});
        if (i == 0) oldest = id;
    }
    root->resize(1100, 700);
    f.scope->router().go(QStringLiteral("/payments"));
    PaymentsScreen* page = screen();
    ASSERT_NE(page, nullptr);
    enum class Where { Shown, Receipts, OtherSection };
    struct Case {
        std::int64_t paid;  // of the oldest installment's 1,000.00
        Where where;
        bool rowChosen;  // a row the user chose before acting elsewhere stays chosen
    };
    std::vector<Case> cases;
    // Ten cases: for each of the two amounts, one with the list shown and two, with and without a
    // chosen row, for each of the other places. The chosen row is tried only when the user acts
    // away from the list.
    for (const std::int64_t paid : {100000, 50000})
        for (const Where where : {Where::Shown, Where::Receipts, Where::OtherSection})
            for (const bool chosen : {false, true})
                if (!chosen || where != Where::Shown) cases.push_back({paid, where, chosen});
    // The cases share one database and one page. Each pays on the oldest installment and then
    // voids that payment, so the next case finds it fully open again.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "paid " << c.paid << " where " << int(c.where) << " row chosen " << c.rowChosen);
        const std::int64_t paid = c.paid;
        // Paid in full, the oldest installment leaves the open ones; paid in part it stays first.
        ASSERT_TRUE(test::awaitResult(f.scope->get<PaymentsRepository>().recordPayment(Money(paid), contract, QStringLiteral("cash"),
                                                                                   QDate(2026, 12, 10), std::nullopt))
                        .isOk());
        // Payments voided by earlier cases stay in the table, so the one just recorded is picked
        // by its highest receipt number.
        const QString payment = test::awaitResult(db.run<QString>([](DbSession& s) -> Result<QString> {
                                    return std::get<QString>(
                                        s.select(QStringLiteral("SELECT id FROM payments ORDER BY receipt_no DESC LIMIT 1")).at(0, 0));
                                })).value();
        page = screen();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Worklist; }, test::kAwaitLimitMs));
        auto* model = page->worklistTable()->model();
        // -1 means the installment is not in the list and 0 means it is there with nothing paid.
        // Keeping the two apart lets the waits below tell a paid-off row from a re-opened one.
        const auto paidOnOldest = [&]() -> std::int64_t {
            const int row = model->rowOfId(oldest);
            return row < 0 ? -1 : model->row(row).paidAmountMinor;
        };
        // Waits for the payment to reach the list before it is undone. Paid 100000, the oldest row
        // leaves and 29 remain; paid 50000, all 30 stay and the oldest shows 50000. Otherwise the
        // re-opened state could be mistaken for the state before the payment.
        ASSERT_TRUE(QTest::qWaitFor([&] { return paid == 100000 ? model->rowCount() == 29 && paidOnOldest() < 0
                                                                 : model->rowCount() == 30 && paidOnOldest() == paid; },
                                    test::kAwaitLimitMs));
        const auto reopened = [&] { return paidOnOldest() == 0; };
        QTableView* view = page->worklistTable()->table()->view();
        // Layout requests still queued are delivered first, so the scroll range is up to date when
        // the list is sent to its end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        view->scrollToBottom();
        // If the list fitted its view, the oldest row would be visible without any scrolling and
        // the final check would prove nothing.
        ASSERT_GT(view->verticalScrollBar()->value(), 0) << "the list overflows its view";
        if (c.rowChosen) {
            // A point four pixels inside the bottom left corner falls on a row at the end of the
            // list, far from the oldest one. Keeping that row chosen must not hold the list at the
            // bottom.
            const QModelIndex last = view->indexAt(QPoint(4, view->viewport()->height() - 4));
            ASSERT_TRUE(last.isValid());
            view->setCurrentIndex(last);
            view->selectRow(last.row());
        } else {
            // The view is the same in every case, so a choice left by an earlier one is dropped.
            view->selectionModel()->clear();
        }

        switch (c.where) {
        case Where::Shown:
            // Voided through the repository, with no dialog or button involved, so the list has to
            // notice the change in the data by itself.
            ASSERT_TRUE(test::awaitResult(f.scope->get<PaymentsRepository>().voidPayment(payment, QStringLiteral("خطأ"))).isOk());
            break;
        case Where::Receipts: {
            page->viewButton(PaymentsView::receipts)->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->receiptsTable()->model()->rowOfId(payment) >= 0; }, test::kAwaitLimitMs));
            // Receipts of earlier cases are listed too, so the row is looked up by the payment's
            // id.
            clickAction(page->receiptsTable()->table(), page->receiptsTable()->model()->rowOfId(payment), 6, 3);
            auto* dialog = page->findChild<VoidReceiptDialog*>();
            ASSERT_NE(dialog, nullptr);
            dialog->reasonField()->setText(QStringLiteral("سند مكرر"));
            dialog->confirmButton()->click();
            // The worklist's rows change while the receipts are still shown. Waiting for that here
            // means the list is brought back with the change already made, which is the case under
            // test.
            ASSERT_TRUE(QTest::qWaitFor(reopened, test::kAwaitLimitMs));
            page->viewButton(PaymentsView::worklist)->click();
            break;
        }
        case Where::OtherSection:
            f.scope->router().go(QStringLiteral("/dashboard"));
            // The void must happen while the page is hidden, so leaving it has to be complete
            // first.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isVisible(); }, test::kAwaitLimitMs));
            ASSERT_TRUE(test::awaitResult(f.scope->get<PaymentsRepository>().voidPayment(payment, QStringLiteral("خطأ"))).isOk());
            ASSERT_TRUE(QTest::qWaitFor(reopened, test::kAwaitLimitMs));
            f.scope->router().go(QStringLiteral("/payments"));
            // The same page object comes back, so the view and model pointers taken earlier in
            // this case are still the right ones.
            ASSERT_EQ(screen(), page) << "the section keeps its page";
            break;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Worklist && reopened(); },
                                    test::kAwaitLimitMs));
        // Looks at height only: a strip one pixel wide at the left edge, as tall as the row, must
        // lie inside the viewport. A sideways scroll therefore has no say in the result, while a
        // row cut at the top or bottom fails.
        const auto inView = [&] {
            const QRect at = view->visualRect(model->index(model->rowOfId(oldest), 0));
            return view->isVisible() && view->viewport()->rect().contains(QRect(0, at.top(), 1, at.height()));
        };
        // The scroll may follow the change of rows by a few events, so it is waited for. The row's
        // top in the message shows how far off it stayed.
        EXPECT_TRUE(QTest::qWaitFor(inView, test::kAwaitLimitMs)) << view->visualRect(model->index(model->rowOfId(oldest), 0)).top();
    }
}

// At the larger text in the smallest window the worklist shows its least rows
// whole under the figure cards, the page at its top, in both languages: the
// cards go compact before the page scrolls (full, they wrapped two and two and
// the list showed two or three rows), each figure still whole.
TEST_F(PaymentsFlow, TheWorklistKeepsItsLeastRowsInViewAtTheLargerTextInTheSmallestWindow) {
    for (int i = 0; i < 29; ++i)
        test::seedInstallment(f.scope->database(), {.contractId = contract, .seqNo = 100 + i,
                                                    .dueDate = QDate(2024, 1, 1).addMonths(i).toString(Qt::ISODate), .baseMinor = 750000});
    root->resize(1100, 700);
    f.scope->prefs().setTextScale(1.3);
    f.scope->router().go(QStringLiteral("/payments"));
    for (const char* language : {"ar", "en"}) {
        SCOPED_TRACE(language);
        f.scope->prefs().setLocale(QString::fromLatin1(language));
        // The layout direction is the sign, used in the wait below, that the new language has
        // reached the page.
        const Qt::LayoutDirection direction = QString::fromLatin1(language) == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        PaymentsScreen* page = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The page is fetched again at each poll, so the test does not hold on to one from
                // before the language change. Besides the direction it waits for 30 rows, the 29
                // added and the fixture's one, and for the figure cards to be visible, since
                // measuring earlier would read an unfinished layout.
                page = screen();
                return page && page->isVisible() && page->layoutDirection() == direction && page->worklistTable()->model()->rowCount() == 30 &&
                       !page->findChildren<FigureCard*>().isEmpty() && page->findChildren<FigureCard*>().constFirst()->isVisible();
            },
            test::kAwaitLimitMs));
        // Handling one layout request can post another for a parent or child, so the queue is
        // emptied several times to let sizes settle before they are measured.
        for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QTableView* view = page->worklistTable()->table()->view();
        // The rows are measured against the part of the page that the list column sits in as well
        // as against the table, so rows the table holds but the page has scrolled out do not
        // count.
        const QWidget* pageView = page->findChild<QWidget*>(QStringLiteral("list-column"))->parentWidget();
        EXPECT_GE(test::rowsWholeInView(*view, *pageView), DvLiveTable::kLeastRows) << "rows whole in view";
        // A label narrower than its size hint would cut its text, so this is the test for a figure
        // shown whole.
        for (const FigureCard* card : page->findChildren<FigureCard*>())
            EXPECT_GE(card->figure()->width(), card->figure()->sizeHint().width()) << card->figure()->text().toStdString();
        // Scrolled to its far side, the list shows each row's buttons whole, to be pressed.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        // The buttons are in the last column. The row is the one found four pixels below the top
        // of the view, and the role check confirms that its cell really carries actions.
        const int buttons = view->model()->columnCount() - 1;
        const QModelIndex first = view->model()->index(view->rowAt(4), buttons);
        ASSERT_TRUE(first.data(ActionsRole).isValid());
        const QRect cell = view->visualRect(first);
        EXPECT_FALSE(TableCellDelegate::cutAtViewEdge(*view, cell, first))
            << "cell " << cell.left() << ".." << cell.right() << " in a view of " << view->viewport()->width() << ", scrolled "
            << view->horizontalScrollBar()->value() << " of " << view->horizontalScrollBar()->maximum();
        // Back to the near side, so the next language starts from an unscrolled list.
        view->horizontalScrollBar()->setValue(0);
    }
    f.scope->prefs().setTextScale(1.0);
}

// Units in a building of a long name, rented by two brothers whose names read
// apart only past their middle: the row's "Record payment" stays whole inside
// the list's view. In 1280 × 800 with no sideways scroll, at the normal and the
// larger text size (the building's name gives way with "…" before the buttons
// leave); at the larger in 1100 × 700 once the list is scrolled to its far
// side, by the bar or by the keyboard (End); in both languages.
TEST_F(PaymentsFlow, TheRowsButtonsStayReachableBesideALongBuildingName) {
    AppDatabase& db = f.scope->database();
    const test::SeededBuilding yasmin = test::seedBuilding(db, {.ownerId = test::defaultOwnerId(db), .name = QStringLiteral("Al Yasmin Residential Building"), .units = 2});
    // Two brothers: their names read apart only past their middle.
    const QStringList brothers = {QStringLiteral("عبدالرحمن بن محمد بن عبدالله آل سعود"), QStringLiteral("عبدالرحمن بن خالد بن عبدالله آل سعود")};
    // Two leases of 15 installments each, 30 rows that all carry the long building name. With the
    // fixture's installment the list has 31 rows, the count waited for below.
    for (int b = 0; b < 2; ++b) {
        const QString tenant = test::seedTenant(db, {.fullNameAr = brothers[b]});
        // Gives the contracts the numbers C-2027-0004 and C-2027-0005, one unit of the building to
        // each.
        const QString lease = test::seedContract(db, {.contractNo = QStringLiteral("C-2027-000%1").arg(b + 4), .tenantIds = {tenant}, .unitIds = {yasmin.unitIds[std::size_t(b)]}});
        for (int i = 0; i < 15; ++i)  // more than the view holds, years late
            test::seedInstallment(db, {.contractId = lease, .seqNo = i + 1, .dueDate = QDate(2024, 1, 1).addMonths(i).toString(Qt::ISODate), .baseMinor = 950000});
    }
    struct Case {
        const char* language;
        QSize window;
        qreal scale;
        bool scrolls;  // else the buttons stand whole in view with no sideways scroll
    };
    const Case cases[] = {{"en", {1280, 800}, 1.0, false}, {"ar", {1280, 800}, 1.0, false}, {"en", {1280, 800}, 1.3, false},
                          {"ar", {1280, 800}, 1.3, false}, {"en", {1100, 700}, 1.3, true},  {"ar", {1100, 700}, 1.3, true}};
    f.scope->router().go(QStringLiteral("/payments"));
    // The page is opened once; each case then changes window, text size and language on the
    // running screen, so it also covers resizing from the previous case's widths.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << " " << c.window.width() << "x" << c.window.height() << " scale " << c.scale);
        root->resize(c.window);
        f.scope->prefs().setTextScale(c.scale);
        f.scope->prefs().setLocale(QString::fromLatin1(c.language));
        const Qt::LayoutDirection direction = QString::fromLatin1(c.language) == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
        PaymentsScreen* page = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                page = screen();
                // Direction and row count together show that the page has taken up the language
                // and has its rows, before any column is measured.
                return page && page->isVisible() && page->layoutDirection() == direction && page->worklistTable()->model()->rowCount() == 31;
            },
            test::kAwaitLimitMs));
        for (int pass = 0; pass < 8; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QTableView* view = page->worklistTable()->table()->view();
        QScrollBar* bar = view->horizontalScrollBar();
        const int buttons = view->model()->columnCount() - 1;
        // The oldest installments are the brothers', and both leases are in the same building, so
        // the building name checked below holds whichever of the two comes first.
        const int row = 0;
        const QModelIndex cell = view->model()->index(row, buttons);
        ASSERT_TRUE(cell.data(ActionsRole).isValid());
        // Whole inside the part of the view the page shows, and drawn as buttons, not "…".
        const auto whole = [&] {
            // Both rectangles are in viewport coordinates. The visible region is smaller than the
            // viewport when the page around it clips the table, so buttons inside the table but
            // outside the page's window do not pass. One pixel of height is enough, as only the
            // sideways extent matters here.
            const QRect at = view->visualRect(cell);
            const QRect shown = view->viewport()->visibleRegion().boundingRect();
            return shown.contains(QRect(at.left(), shown.top(), at.width(), 1)) && !TableCellDelegate::cutAtViewEdge(*view, at, cell);
        };
        // Describes the column widths, the buttons' edges and the scroll position. It is called
        // after the << of an expectation, so it runs only when that expectation fails and reports
        // the state at that moment.
        const auto where = [&] {
            const QRect at = view->visualRect(cell);
            QString widths;
            for (int column = 0; column <= buttons; ++column) widths += QString::number(view->columnWidth(column)) + QLatin1Char(' ');
            return testing::Message() << "columns " << widths.toStdString() << "; buttons at " << at.left() << ".." << at.right() << " in a view showing "
                                      << view->viewport()->visibleRegion().boundingRect().left() << ".."
                                      << view->viewport()->visibleRegion().boundingRect().right() << ", scrolled " << bar->value() << " of "
                                      << bar->maximum();
        };
        // Starts at the near side, so an offset kept from an earlier case cannot bring the buttons
        // into view.
        bar->setValue(bar->minimum());
        if (!c.scrolls) {
            EXPECT_TRUE(QTest::qWaitFor(whole, test::kAwaitLimitMs)) << "without a sideways scroll: " << where();
            const QModelIndex unit = view->model()->index(row, 1);
            // The shown name may be shortened to make room for the buttons; the full one must
            // still reach assistive technology through the cell in column 1.
            EXPECT_EQ(unit.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Al Yasmin Residential Building"));
            continue;
        }
        bar->setValue(bar->maximum());
        EXPECT_TRUE(QTest::qWaitFor(whole, test::kAwaitLimitMs)) << "scrolled to the far side: " << where();
        // Scrolled back first, so the End key has to bring the buttons into view on its own and
        // does not profit from the scroll just made.
        bar->setValue(bar->minimum());
        view->setFocus();
        // End moves within the current row, so the walk starts from its first cell and should
        // finish on the buttons in the last one.
        view->setCurrentIndex(view->model()->index(row, 0));
        QTest::keyClick(view, Qt::Key_End);
        EXPECT_EQ(view->currentIndex().column(), buttons);
        EXPECT_TRUE(QTest::qWaitFor(whole, test::kAwaitLimitMs)) << "moved to by the keyboard: " << where();
        bar->setValue(bar->minimum());
    }
    f.scope->prefs().setTextScale(1.0);
}

// Relies on the fixture's single unpaid installment and on there being no receipts, so both views
// are empty under the filter and the wording of the empty state tells why.
TEST_F(PaymentsFlow, FiltersAndTheViewSwitchFromTheToolbar) {
    f.scope->router().go(QStringLiteral("/payments"));
    PaymentsScreen* page = screen();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Worklist; }, test::kAwaitLimitMs));
    // The filtered window and its count come from their own queries.
    page->filterButton(InstallmentFilter::paid)->click();
    // The one installment is unpaid, so the filter for paid ones leaves nothing; the count line
    // then reads 0 of 1, matching rows against all rows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Empty; }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->countLine()->text() == QStringLiteral("0 من 1"); }, test::kAwaitLimitMs)) << page->countLine()->text().toStdString();
    page->viewButton(PaymentsView::receipts)->click();
    // The receipts' first rows may still be on their way on a busy machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Empty; }, test::kAwaitLimitMs));
    EXPECT_EQ(page->shownEmptyState()->titleLabel()->text(), QStringLiteral("لا توجد نتائج مطابقة")) << "a worklist filter keeps both views filtered";
    // The property filter belongs to the worklist and is hidden while receipts are shown.
    EXPECT_FALSE(page->propertyFilter()->isVisible());
    page->clearButton()->click();
    // Still empty after clearing, but for another reason: the text now says that no receipt exists
    // yet, where before it said that nothing matched.
    EXPECT_EQ(page->shownEmptyState()->titleLabel()->text(), QStringLiteral("لا سندات بعد — سجِّل أول دفعة لإصدار سند."));
    page->viewButton(PaymentsView::worklist)->click();
    // The installment is back, which shows that clearing from the receipts view also lifted the
    // worklist's filter.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->showing() == PaymentsScreen::Showing::Worklist; }, test::kAwaitLimitMs));
}

}  // namespace
