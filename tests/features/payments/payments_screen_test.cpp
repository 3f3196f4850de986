// The payments section on the feature seam: the tables and cards, the record
// dialog with its after-save steps, and the receipt actions.
#include "core/db/app_database.h"
#include "core/domain/failure_text.h"
#include "core/db/db_session.h"
#include "core/formatting/money_text.h"
#include "core/os/app_folders.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/application/message_composer.h"
#include "features/notifications/application/recording_notifier.h"
#include "features/payments/application/payments_list_controller.h"
#include "features/payments/data/payments_repository.h"
#include "features/payments/payments_feature.h"
#include "features/payments/presentation/parts/payment_labels.h"
#include "features/payments/presentation/parts/payment_summary_cards.h"
#include "features/payments/presentation/parts/payments_tables.h"
#include "features/payments/presentation/payments_screen.h"
#include "features/payments/presentation/record_payment_dialog.h"
#include "features/payments/presentation/void_receipt_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/bi_text.h"
#include "support/fixtures/feature_fixture.h"
#include "support/fixtures/failure_texts.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/fixtures/recording_message_composer.h"
#include "support/live_query_waits.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/components/dv_empty_state.h"
#include "ui/components/dv_figure_card.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/filter_combo.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model.h"
#include "ui/table/row_highlight.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

class PaymentsScreenTest : public ::testing::Test {
protected:
    PaymentsScreenTest() {
        // Today is fixed at 2025-06-10. Days late and the date the record dialog opens with are
        // checked against this day.
        f.data.owned()->clock->set(QDateTime(QDate(2025, 6, 10), QTime(9, 0), Qt::UTC));
        f.add(registerPaymentsFeature);
        // The registry owns the composer that the factory returns, and the fixture keeps only a
        // plain pointer to it. That pointer is null until the factory has run, which is why tests
        // check composer before using it.
        f.registry().provide<MessageComposer>([this](FeatureServices&) {
            auto c = std::make_unique<RecordingMessageComposer>();
            composer = c.get();
            return c;
        });
        f.registry().provide<NotifierAccess>([this](FeatureServices&) { return std::make_unique<NotifierAccess>(NotifierAccess{notifier}); });
        f.registry().provide<CommsServices>([](FeatureServices& s) { return std::make_unique<CommsServices>(s.database(), s.clock()); });
    }

    // The cast is unchecked, so the location must lead to the payments screen. If loading takes
    // too long the test is marked failed, but the screen is still returned and the test goes on.
    PaymentsScreen* openScreen(const QString& location = QStringLiteral("/payments")) {
        auto* s = static_cast<PaymentsScreen*>(f.show(f.open(location)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return s->showing() != PaymentsScreen::Showing::Loading; }, test::kAwaitLimitMs));
        return s;
    }
    // The worklist row of an installment, as the table holds it.
    InstallmentRowData rowOf(PaymentsScreen* s, const QString& installmentId) {
        auto* m = s->worklistTable()->model();
        EXPECT_TRUE(QTest::qWaitFor([&] { return m->rowOfId(installmentId) >= 0; }, test::kAwaitLimitMs));
        // Keeps the index from being negative when the wait above has already failed, so the test
        // reports that failure and does not ask for row -1.
        return m->row(std::max(0, m->rowOfId(installmentId)));
    }
    // Opens the dialog from the installment's row in the worklist, so the installment has to be
    // listed there. One that is settled and gone from the open list makes rowOf fail.
    RecordPaymentDialog* record(PaymentsScreen* s, const QString& installmentId) {
        return s->actions().showRecordDialog(recordTargetOf(rowOf(s, installmentId)));
    }
    // Stores a payment without the dialog, so no snack bar or notification comes from it. A failed
    // ASSERT here ends only this helper; the calling test continues.
    void pay(const QString& contractId, std::int64_t amount) {
        ASSERT_TRUE(awaitResult(f.get<PaymentsRepository>().recordPayment(Money(amount), contractId, QStringLiteral("cash"),
                                                                            QDate(2025, 6, 1), std::nullopt))
                        .isOk());
    }
    // Returns the first cell of the first row, so the query must yield at least one row with an
    // integer in it; std::get throws for another type.
    std::int64_t scalar(const QString& sql) {
        return awaitResult(f.database().run<std::int64_t>([sql](DbSession& s) -> Result<std::int64_t> {
                   return std::get<std::int64_t>(s.select(sql).at(0, 0));
               })).value();
    }
    QString snackText() {
        DvSnackBar* bar = f.snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    // Returns null when no action has this text, and tests rely on that to show that an action is
    // not offered. The bar itself must not be null.
    QPushButton* snackButton(DvSnackBar* bar, const QString& text) {
        for (QPushButton* b : bar->actionButtons())
            if (b->text() == text) return b;
        return nullptr;
    }
    // `count` payments of 1.00 on the scenario's contract, one a day from
    // `first`, with the ids and receipt numbers <prefix>0, <prefix>1, ...
    void writeDailyPayments(const PaymentScenario& s, const QString& prefix, int count, QDate first) {
        QStringList rows;
        // With prefix pw, i = 3 gives id pw3, receipt number R-3 and a date three days after
        // first. The rows go in without allocations, so the installments stay as unpaid as before.
        // Receipt numbers do not contain the prefix.
        for (int i = 0; i < count; ++i)
            rows << QStringLiteral("INSERT INTO payments (id, created_at, updated_at, receipt_no, contract_id, tenant_id, paid_on, amount_minor) "
                                   "VALUES ('%1%2', 1, 1, 'R-%2', '%3', '%4', '%5', 100)")
                        .arg(prefix)
                        .arg(i)
                        .arg(s.contractId, s.premises.tenantIds[0], first.addDays(i).toString(Qt::ISODate));
        runSql(f.database(), rows);
    }
    // Saves and waits for the dialog to go.
    void save(RecordPaymentDialog* d) {
        // The dialog may be deleted once it closes, so the wait goes through a QPointer, which
        // turns null by itself. The null test has to come before isVisible().
        QPointer<RecordPaymentDialog> open = d;
        d->confirmButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, test::kAwaitLimitMs));
    }

    FeatureFixture f;
    RecordingMessageComposer* composer = nullptr;
    RecordingNotifier notifier;
};

// Arabic changes the counted noun with the number, so the samples cover separate forms: one, two,
// three to ten, eleven upwards, and a round hundred.
TEST(PaymentLabels, DaysLateCountsAndRates) {
    CurrentLanguage::set(QStringLiteral("ar"));
    const AppLocalizations& ar = CurrentLanguage::catalogue();
    EXPECT_EQ(ar.daysLateBadge(1), QStringLiteral("متأخر يومًا"));
    EXPECT_EQ(ar.daysLateBadge(2), QStringLiteral("متأخر يومين"));
    EXPECT_EQ(ar.daysLateBadge(3), QStringLiteral("متأخر 3 أيام"));
    EXPECT_EQ(ar.daysLateBadge(11), QStringLiteral("متأخر 11 يومًا"));
    EXPECT_EQ(ar.daysLateBadge(100), QStringLiteral("متأخر 100 يوم"));
    EXPECT_EQ(ar.receiptsCount(2), QStringLiteral("سندان"));
    EXPECT_EQ(ar.receiptsCount(11), QStringLiteral("11 سندًا"));
    EXPECT_EQ(ar.receiptsCount(100), QStringLiteral("100 سند"));
    EXPECT_EQ(ar.installmentsCount(12), QStringLiteral("12 قسطًا"));
    // The language is one setting for the whole program. The test switches back to Arabic before
    // the tone checks so that later tests do not inherit English.
    CurrentLanguage::set(QStringLiteral("en"));
    EXPECT_EQ(CurrentLanguage::catalogue().daysLateBadge(1), QStringLiteral("1 day late"));
    EXPECT_EQ(CurrentLanguage::catalogue().installmentsCount(12), QStringLiteral("12 installments"));
    EXPECT_EQ(methodShort(QStringLiteral("bank_transfer")), QStringLiteral("Transfer"));
    EXPECT_EQ(methodShort(QStringLiteral("other")), QStringLiteral("Cash"));
    CurrentLanguage::set(QStringLiteral("ar"));
    // The values sit on the edges of the bands: below 60 is danger, 60 to 89 is warning, 90 and
    // above is success. No rate at all is subtle, so it is not treated as 0.
    const std::pair<std::optional<std::int64_t>, QString> rates[] = {
        {59, "danger"}, {60, "warning"}, {89, "warning"}, {90, "success"}, {std::nullopt, "subtle"}};
    for (const auto& [rate, tone] : rates) EXPECT_EQ(collectionRateTone(rate), tone) << rate.value_or(-1);
}

TEST(PaymentsTables, HighlightJumpsToTheThirdRowFromTheTop) {
    // The offset leaves two rows above the highlighted one: index 10 gives (10 - 2) * 41 = 328.
    // Indexes 2 and 3 need no scrolling, and -1 means the row is not in the list. Index 40 would
    // give 1558 and is held to the maximum of 900.
    struct Case {
        int index, maximum;
        std::optional<int> offset;
    } cases[] = {{10, 5000, 328}, {19, 5000, 697}, {4, 5000, 82}, {3, 5000, std::nullopt}, {2, 5000, std::nullopt},
                 {-1, 5000, std::nullopt}, {40, 900, 900}};
    for (const Case& c : cases) EXPECT_EQ(highlightScrollOffset(c.index, 41, c.maximum), c.offset) << c.index;
}

// The three due dates stand for late, due today and still to come, seen from 2025-06-10.
TEST_F(PaymentsScreenTest, WorklistShowsStatesBadgesAndTheCountWithCards) {
    CurrentLanguage::set(QStringLiteral("ar"));
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("w"), QStringLiteral("CN-1"),
                                                   {{"2025-06-07", 100000}, {"2025-06-10", 100000}, {"2025-07-10", 100000}});
    PaymentsScreen* screen = openScreen();
    ASSERT_EQ(screen->showing(), PaymentsScreen::Showing::Worklist);
    auto* m = screen->worklistTable()->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("متأخر"));
    // The badge is a second text in the state cell, read through its own role. Due on 7 June and
    // seen on 10 June makes three days late.
    EXPECT_EQ(m->index(0, 4).data(SubTextRole).toString(), QStringLiteral("متأخر 3 أيام"));
    EXPECT_EQ(m->index(1, 4).data(SubTextRole).toString(), QString()) << "due today has no badge";
    EXPECT_EQ(screen->countLine()->text(), QStringLiteral("3 أقساط"));
    // The same height is passed to highlightScrollOffset above and used in the scroll check
    // further down, so a change of row height has to be made in all of them.
    EXPECT_EQ(screen->worklistTable()->table()->rowHeight(), 41);
    // A row of drop-downs left on "All" still says what each one narrows.
    for (const auto& [box, shown] : {std::pair{screen->propertyFilter(), QStringLiteral("العقارات: الكل")},
                                     std::pair{screen->methodFilter(), QStringLiteral("طريقة السداد: الكل")}}) {
        auto* filter = qobject_cast<FilterCombo*>(box);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->shownText(), shown);
    }
    // The cards are filled separately from the table, so showing the worklist does not mean that
    // they are there yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->cards()->card(1)->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_EQ(screen->cards()->card(1)->detail()->text(), QStringLiteral("قسط واحد"));

    // "Paid" with nothing paid: no matching results, and Clear filters brings All back.
    // The filtered window and its count come from their own queries.
    screen->filterButton(InstallmentFilter::paid)->click();
    // No installment is paid, so this filter matches nothing. The empty state must then speak of
    // missing matches, and the count line must still give the total of 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Empty; }, test::kAwaitLimitMs));
    EXPECT_EQ(screen->shownEmptyState()->titleLabel()->text(), QStringLiteral("لا توجد نتائج مطابقة"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->countLine()->text() == QStringLiteral("0 من 3"); }, test::kAwaitLimitMs));
    screen->clearButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Worklist; }, test::kAwaitLimitMs));
    // Clearing the filters ends with the open button checked.
    EXPECT_TRUE(screen->filterButton(InstallmentFilter::open)->isChecked());
    Q_UNUSED(s);
}

TEST_F(PaymentsScreenTest, RecordDialogOpensWithTheOutstandingAmountCashAndToday) {
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("r"), QStringLiteral("CN-2"), {{"2025-06-01", 150000}});
    pay(s.contractId, 50000);
    PaymentsScreen* screen = openScreen();
    RecordPaymentDialog* d = record(screen, s.installmentIds[0]);
    // 150000 due less the 50000 already paid leaves 100000 minor units, shown as 1000.00.
    EXPECT_EQ(d->amountField()->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(d->methodField()->currentData().toString(), QStringLiteral("cash"));
    EXPECT_EQ(d->dateField()->value(), QDate(2025, 6, 10));

    // Not an amount: the field says what it takes (only a blank one is missing), and no call.
    const QString required = bi(QStringLiteral("هذا الحقل مطلوب"), QStringLiteral("This field is required"));
    const QString format = bi(QStringLiteral("أدخل المبلغ بالنقطة (.) فاصلةً عشرية، مثل 2000.50"),
                              QStringLiteral("Enter the amount with . as the decimal mark, e.g. 2000.50"));
    // Arabic digits with the Arabic decimal mark are refused like plain letters, with the text
    // that explains the format. Only the empty field gets the message that a value is required.
    for (const auto& [bad, error] : {std::pair{QStringLiteral("٢٠٠٠٫٥٠"), format}, std::pair{QStringLiteral("abc"), format},
                                     std::pair{QString(), required}}) {
        d->amountField()->setText(bad);
        d->confirmButton()->click();
        EXPECT_EQ(d->fieldError(QStringLiteral("amount"))->text(), error) << bad.toStdString();
    }
    // The one row is the payment stored by pay() at the start, so none of the three attempts
    // reached the database.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM payments")), 1);

    // "0" passes the form, the repository refuses it: the dialog closes with the code.
    d->amountField()->setText(QStringLiteral("0"));
    // The wait inside save() also covers this refusal, because the dialog closes on a failure from
    // the repository just as it does on success.
    save(d);
    EXPECT_EQ(snackText(), failureText(AppFailure(ValidationFailure{})));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM payments")), 1);

    // "1,000" is 1000.00; a double press stores one payment.
    RecordPaymentDialog* again = record(screen, s.installmentIds[0]);
    again->amountField()->setText(QStringLiteral("1,000"));
    QPointer<RecordPaymentDialog> open = again;
    again->confirmButton()->click();
    // The second press is made only if the dialog still exists after the first. While it does, it
    // must not store another payment.
    if (open) again->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText().contains(QStringLiteral("RCP-")); }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM payments")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM payments WHERE amount_minor = 100000")), 1);
    // Of everything in this test only the payment accepted through the dialog notifies; the one
    // from pay() and the refused 0 do not.
    EXPECT_EQ(notifier.shown.size(), 1);
}

TEST_F(PaymentsScreenTest, AfterSaveProposesTheTemplateFromWhatTheInstallmentsStillOwe) {
    // What remains counts only the installments the payment touched. 100000 settles the first, so
    // the full template is right although the second still owes. 150000 reaches the second and
    // leaves 50000 open there. 250000 settles both, and the extra 50000 changes nothing.
    struct Case {
        std::int64_t amount;
        QString key;
        std::int64_t remaining;
    } cases[] = {{100000, "tnt.payment_receipt_full", 0},
                 {40000, "tnt.payment_receipt_partial", 60000},
                 {150000, "tnt.payment_receipt_partial", 50000},
                 {250000, "tnt.payment_receipt_full", 0}};
    PaymentsScreen* screen = nullptr;
    int n = 0;
    for (const Case& c : cases) {
        // Each case has a contract of its own, so an earlier payment cannot settle installments
        // that a later case counts on.
        const QString prefix = QStringLiteral("t") + QString::number(++n);
        const PaymentScenario s = writePaymentScenario(f.database(), prefix, QStringLiteral("CN-T") + QString::number(n),
                                                       {{"2025-06-01", 100000}, {"2025-07-01", 100000}});
        // The screen is opened once, after the first contract is written. Contracts of later cases
        // reach its worklist through live updates, which rowOf() waits for.
        if (!screen) screen = openScreen();
        RecordPaymentDialog* d = record(screen, s.installmentIds[0]);
        // Grouping commas are taken out, so the text entered is a plain decimal amount.
        d->amountField()->setText(formatMoneyPlain(Money(c.amount)).remove(QLatin1Char(',')));
        save(d);
        ASSERT_TRUE(QTest::qWaitFor([&] { return snackText().contains(QStringLiteral("RCP-")); }, test::kAwaitLimitMs));
        DvSnackBar* bar = f.snackBarHost().current();
        QPushButton* send = snackButton(bar, bi(QStringLiteral("إرسال عبر واتساب"), QStringLiteral("Send via WhatsApp")));
        ASSERT_NE(send, nullptr);
        send->click();
        ASSERT_NE(composer, nullptr);
        // The composer keeps the requests of all cases so far, so the last one belongs to the
        // button just pressed.
        const SendMessageRequest& r = composer->requests.back();
        EXPECT_EQ(r.initialTemplateKey.value_or(QString()), c.key) << c.amount;
        EXPECT_EQ(r.refs.receipt->remaining->amount(), c.remaining) << c.amount;
        EXPECT_EQ(r.refs.installmentId.value_or(QString()), s.installmentIds[0]) << "the snack bar passes the installment";
        // The message carries the path of the receipt file, and that file must already be on disk
        // when the composer is asked to send it.
        EXPECT_TRUE(r.attachmentPath && QFile::exists(*r.attachmentPath));
    }
}

TEST_F(PaymentsScreenTest, AReceiptThatCannotBeWrittenStillReportsThePaymentAndTheFailureApart) {
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("ro"), QStringLiteral("CN-3"), {{"2025-06-01", 100000}});
    // A file where the receipts folder goes: no file can be written there, even
    // for a user whom folder permissions do not stop.
    const QString receipts = f.folders().documents() + QStringLiteral("/Dalvor/receipts");
    // Only the parent folder is created. The receipts folder must not exist yet, or the file below
    // could not take its name.
    ASSERT_TRUE(QDir().mkpath(f.folders().documents() + QStringLiteral("/Dalvor")));
    QFile blocker(receipts);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PaymentsScreen* screen = openScreen();
    save(record(screen, s.installmentIds[0]));
    // The payment and the failed file are reported in two bars that must stand side by side, so
    // the second may not replace the first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.snackBarHost().bars().size() == 2; }, test::kAwaitLimitMs));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM payments")), 1);
    const QList<DvSnackBar*> bars = f.snackBarHost().bars();
    EXPECT_TRUE(bars[0]->textLabel()->text().contains(QStringLiteral("RCP-")));
    // With no file written there is nothing to open, so that action is missing. Sending stays on
    // offer, since the payment itself is stored.
    EXPECT_EQ(snackButton(bars[0], bi(QStringLiteral("فتح السند"), QStringLiteral("Open receipt"))), nullptr);
    EXPECT_NE(snackButton(bars[0], bi(QStringLiteral("إرسال عبر واتساب"), QStringLiteral("Send via WhatsApp"))), nullptr);
    EXPECT_FALSE(bars[1]->textLabel()->text().isEmpty());
    // The notification follows the stored payment, not the receipt file, so it is still sent
    // exactly once.
    EXPECT_EQ(notifier.shown.size(), 1);
}

TEST_F(PaymentsScreenTest, SendingAListedReceiptStatesWhatItsInstallmentsStillOwe) {
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("l"), QStringLiteral("CN-4"), {{"2025-06-01", 150000}});
    pay(s.contractId, 100000);
    PaymentsScreen* screen = openScreen(QStringLiteral("/payments?view=receipts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Receipts; }, test::kAwaitLimitMs));
    auto* m = screen->receiptsTable()->model();
    // Raises the table's own signal instead of clicking a cell, so the test covers what the screen
    // does with the request and not where the button is drawn.
    emit screen->receiptsTable()->sendRequested(m->row(0));
    // The pointer is tested first because the composer may not have been created when the wait
    // starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer && !composer->requests.empty(); }, test::kAwaitLimitMs));
    const SendMessageRequest& r = composer->requests.back();
    EXPECT_EQ(r.initialTemplateKey.value_or(QString()), QStringLiteral("tnt.payment_receipt_partial"));
    // The payment of 100000 on an installment of 150000 leaves 50000, and any rest above 0 calls
    // for the partial template.
    EXPECT_EQ(r.refs.receipt->remaining->amount(), 50000);
    EXPECT_FALSE(r.refs.installmentId) << "a listed receipt names no installment";

    // The owner here is an outside one without a phone: the row still opens the owner's dialog.
    emit screen->receiptsTable()->notifyOwnerRequested(m->row(0));
    // Waiting for exactly two requests makes sure that back() is the owner's message and not the
    // tenant's request from before.
    ASSERT_TRUE(QTest::qWaitFor([&] { return composer->requests.size() == 2; }, test::kAwaitLimitMs));
    EXPECT_EQ(composer->requests.back().initialTemplateKey.value_or(QString()), QStringLiteral("own.rent_collected"));
    EXPECT_EQ(composer->requests.back().refs.ownerId.value_or(QString()), s.premises.ownerId);
}

TEST_F(PaymentsScreenTest, NotifyOwnerNeedsAnOutsideOwnerWithAPhone) {
    const QString notify = bi(QStringLiteral("إشعار المالك"), QStringLiteral("Notify owner"));
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("o"), QStringLiteral("CN-7"), {{"2025-06-01", 100000}});
    PaymentsScreen* screen = openScreen();
    save(record(screen, s.installmentIds[0]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackText().contains(QStringLiteral("RCP-")); }, test::kAwaitLimitMs));
    EXPECT_EQ(snackButton(f.snackBarHost().current(), notify), nullptr) << "an outside owner without a phone";

    const PaymentScenario t = writePaymentScenario(f.database(), QStringLiteral("o2"), QStringLiteral("CN-8"), {{"2025-06-01", 100000}});
    // Only the second owner gets a phone number, so the difference between the two snack bars
    // comes from that alone.
    runSql(f.database(), {QStringLiteral("UPDATE owners SET phone = '+966551234567' WHERE id = '") + t.premises.ownerId + "'"});
    save(record(screen, t.installmentIds[0]));
    // The bar of the first payment may still be the current one at this point, so the wait looks
    // for the button and not just for a receipt number.
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackButton(f.snackBarHost().current(), notify) != nullptr; }, test::kAwaitLimitMs));
    snackButton(f.snackBarHost().current(), notify)->click();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->requests.back().audience, QStringLiteral("owner"));
    EXPECT_EQ(composer->requests.back().refs.ownerId.value_or(QString()), t.premises.ownerId);
    // The owner's message goes out without the receipt file, unlike the one to the tenant.
    EXPECT_FALSE(composer->requests.back().attachmentPath);

    // The office's own property: the receipts row says so instead.
    runSql(f.database(), {QStringLiteral("UPDATE owners SET is_default = 1 WHERE id = '") + t.premises.ownerId + "'"});
    // The row names no stored payment, but its contract is real. Reporting the office's own
    // property therefore depends on the contract alone. The owner still has a phone, so it is
    // is_default that decides.
    ReceiptRowData row;
    row.id = QStringLiteral("none");
    row.contractId = t.contractId;
    screen->actions().notifyOwnerFromRow(row);
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText().startsWith(bi(QStringLiteral("العقار تابع لمنشأتك"), QStringLiteral("This property belongs"))); }, test::kAwaitLimitMs));
}

TEST_F(PaymentsScreenTest, OpenReceiptWritesAndOpensItAndRowFailuresAreReported) {
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("op"), QStringLiteral("CN-9"), {{"2025-06-01", 100000}});
    pay(s.contractId, 100000);
    PaymentsScreen* screen = openScreen(QStringLiteral("/payments?view=receipts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Receipts; }, test::kAwaitLimitMs));
    screen->actions().openReceipt(screen->receiptsTable()->model()->row(0).id);
    // Opening is asynchronous: the file is written first and then passed to the opener, whose
    // calls the fixture records. Once a call is there, the file must exist.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.openerCalls().calls.empty(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(f.openerCalls().calls[0].target.endsWith(QStringLiteral(".pdf")));
    EXPECT_TRUE(QFile::exists(f.openerCalls().calls[0].target));

    // A receipt that cannot be read says so instead of stopping silently.
    screen->actions().openReceipt(QStringLiteral("gone"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText() == failureText(AppFailure(NotFoundFailure{})); }, test::kAwaitLimitMs));
    // Both failures show the same text. Putting another bar up in between makes sure that the next
    // wait sees the second failure and not the message left by the first.
    f.snackBarHost().show(QStringLiteral("-"));
    ReceiptRowData gone;
    gone.id = QStringLiteral("gone");
    gone.contractId = s.contractId;
    screen->actions().sendReceiptRow(gone);
    EXPECT_TRUE(QTest::qWaitFor([&] { return snackText() == failureText(AppFailure(NotFoundFailure{})); }, test::kAwaitLimitMs));
}

TEST_F(PaymentsScreenTest, HighlightMarksScrollsOnceAndClears) {
    // The installment is far larger than the thirty payments together, which come to 30435, so
    // each of them is allocated in full.
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("h"), QStringLiteral("CN-5"), {{"2025-06-01", 9000000}});
    for (int i = 0; i < 30; ++i) pay(s.contractId, 1000 + i);
    // The lambda is called on the spot, so the list can be filled in a loop and still be const.
    // The ids follow the newest-first order that the receipts list also uses.
    const QStringList ids = [&] {
        QStringList out;
        const auto rows = awaitResult(f.database().run<SqlRows>([](DbSession& db) -> Result<SqlRows> {
                              return db.select(QStringLiteral("SELECT id FROM payments ORDER BY paid_on DESC, created_at DESC"));
                          })).value();
        for (std::size_t r = 0; r < rows.size(); ++r) out << std::get<QString>(rows.at(r, 0));
        return out;
    }();
    PaymentsScreen* screen = openScreen(QStringLiteral("/payments?view=receipts&highlight=") + ids[10]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Receipts; }, test::kAwaitLimitMs));
    ReceiptsTable* table = screen->receiptsTable();
    EXPECT_EQ(table->highlighted(), ids[10]);
    QScrollBar* bar = table->table()->view()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, test::kAwaitLimitMs));
    // The row is looked up in the model and not assumed to be 10, because all the payments share
    // one payment date and the query has no further tie-break after the creation time.
    const int index = table->model()->rowOfId(ids[10]);
    // Two rows stay visible above the marked one, unless the end of the list stops the scrolling
    // earlier.
    EXPECT_EQ(bar->value(), std::min((index - 2) * 41, bar->maximum()));
    EXPECT_TRUE(table->model()->index(index, 1).data(Qt::BackgroundRole).isValid());
    // The mark goes away by itself after kHighlightMs; the 2000 on top is slack for a slow run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->highlighted().isEmpty(); }, ReceiptsTable::kHighlightMs + 2000));
}

TEST_F(PaymentsScreenTest, TheBodyGoesFromTheSkeletonToTheRowsWithoutAnEmptyStateOnTheWay) {
    // The payment covers only part of the installment, so the worklist and the receipts list both
    // have a row. An empty state would be wrong at either location.
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("e"), QStringLiteral("CN-E"), {{"2025-06-01", 1000}});
    pay(s.contractId, 100);
    for (const QString& location : {QStringLiteral("/payments"), QStringLiteral("/payments?view=receipts")}) {
        // The screen is only opened here and shown later, so the skeleton can be checked and the
        // signals connected before results arrive. openScreen() would wait too long for that.
        auto* screen = static_cast<PaymentsScreen*>(f.open(location));
        EXPECT_EQ(screen->showing(), PaymentsScreen::Showing::Loading) << location.toStdString();
        // Any switch of the page's stacks to an empty state, as it happens: the
        // other queries (figures, counts, the other list) reporting first must
        // not bring one before the rows.
        bool sawEmpty = false;
        // Listens to every stacked layout on the page, because an empty state that appears for a
        // moment would be gone by the time a later check looked. Once set, the flag stays set.
        for (QStackedLayout* stack : screen->findChildren<QStackedLayout*>())
            QObject::connect(stack, &QStackedLayout::currentChanged, screen, [&sawEmpty, screen] { sawEmpty = sawEmpty || screen->shownEmptyState(); });
        f.show(screen);
        const PaymentsScreen::Showing rows =
            location.contains(QStringLiteral("receipts")) ? PaymentsScreen::Showing::Receipts : PaymentsScreen::Showing::Worklist;
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->showing() == rows; }, test::kAwaitLimitMs));
        // Gives late results a moment to arrive after the rows are up, so an empty state that
        // follows them is noticed as well.
        QTest::qWait(50);
        EXPECT_FALSE(sawEmpty) << location.toStdString();
    }
}

TEST_F(PaymentsScreenTest, ListsComeAWindowAtATimeAndASearchFindsRowsBeyondTheFirst) {
    CurrentLanguage::set(QStringLiteral("en"));
    // 130 open installments of one contract, then one of another far down the list.
    std::vector<std::pair<QString, std::int64_t>> dues;
    // The dates run from 2020-01-01 to 2020-05-09, all before the other contract's 2025-06-05, so
    // that one comes last of 131 rows.
    for (int i = 0; i < 130; ++i) dues.push_back({QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate), 1000});
    writePaymentScenario(f.database(), QStringLiteral("m"), QStringLiteral("CN-MANY"), dues);
    const PaymentScenario late = writePaymentScenario(f.database(), QStringLiteral("z"), QStringLiteral("CN-LATE"), {{"2025-06-05", 1000}});
    PaymentsScreen* screen = openScreen();
    ASSERT_EQ(screen->showing(), PaymentsScreen::Showing::Worklist);
    auto* m = screen->worklistTable()->model();
    EXPECT_EQ(m->rowCount(), InstallmentsWorklistTable::kPageSize);
    EXPECT_EQ(m->rowOfId(late.installmentIds[0]), -1) << "beyond the first window";
    EXPECT_EQ(screen->countLine()->text(), CurrentLanguage::catalogue().installmentsCount(131)) << "the count is every row's";

    // Scrolling to the end brings the next page.
    QScrollBar* bar = screen->worklistTable()->table()->view()->verticalScrollBar();
    // The bar has no range until the rows have been laid out. Setting it to its maximum before
    // then would not move it, and no further page would be asked for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 0; }, test::kAwaitLimitMs));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->rowCount() == 131; }, test::kAwaitLimitMs));
    // Rows count from 0, so the last of 131 has index 130. The row count reaching 131 shows that
    // the second page was added to the first.
    EXPECT_EQ(m->rowOfId(late.installmentIds[0]), 130);

    // A search is run in the query, over every row, not over the rows fetched.
    screen->controller()->setQuery(QStringLiteral("cn-late"));
    // The query is in lower case while the contract is CN-LATE, so the search must ignore case as
    // well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m->rowCount() == 1; }, test::kAwaitLimitMs));
    EXPECT_EQ(m->rowId(0), late.installmentIds[0]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->countLine()->text() == shownOfTotal(1, 131); }, test::kAwaitLimitMs));
}

TEST_F(PaymentsScreenTest, AHighlightedPaymentBeyondTheFirstWindowIsFetchedAndMarked) {
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("hw"), QStringLiteral("CN-HW"), {{"2025-06-01", 100}});
    // One payment a day gives every row a different date, so the order is certain and pw0, the
    // earliest, lands on row 149.
    writeDailyPayments(s, QStringLiteral("pw"), 150, QDate(2025, 1, 1));
    // The oldest payment is the last row of the newest-first list.
    PaymentsScreen* screen = openScreen(QStringLiteral("/payments?view=receipts&highlight=pw0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->receiptsTable()->highlighted() == QStringLiteral("pw0"); }, test::kAwaitLimitMs));
    // No scrolling or paging is done by the test: the highlight in the address alone must bring in
    // the window with this row.
    EXPECT_EQ(screen->receiptsTable()->model()->rowOfId(QStringLiteral("pw0")), 149);
    EXPECT_EQ(screen->countLine()->text(), CurrentLanguage::catalogue().receiptsCount(150));
}

// Far past the newest 2,000 receipts the payment is still found: its place in
// the list is asked for and the window that holds it fetched at once.
TEST_F(PaymentsScreenTest, AHighlightedPaymentFarDownTheListIsFoundAndMarked) {
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("hf"), QStringLiteral("CN-HF"), {{"2025-06-01", 100}});
    writeDailyPayments(s, QStringLiteral("pf"), 2150, QDate(2019, 1, 1));
    // The oldest payment is the last of the newest-first list; the second oldest one row above it.
    for (const auto& [id, index] : {std::pair{QStringLiteral("pf0"), 2149}, std::pair{QStringLiteral("pf1"), 2148}}) {
        PaymentsScreen* screen = openScreen(QStringLiteral("/payments?view=receipts&highlight=") + id);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->receiptsTable()->highlighted() == id; }, test::kAwaitLimitMs)) << id.toStdString();
        // The index is the place in the whole list and not in the fetched window, so 2149 is right
        // even when the rows before it have not been loaded.
        EXPECT_EQ(screen->receiptsTable()->model()->rowOfId(id), index);
        QScrollBar* bar = screen->receiptsTable()->table()->view()->verticalScrollBar();
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, test::kAwaitLimitMs)) << "scrolled to it";
        // Each id gets a new screen, so the first one is removed together with its queries before
        // the next is opened.
        delete screen;
    }
}

// An error of the list after its first rows stands for the body (the rows
// shown would be out of date), says what happened with its code in the
// interface's language, and the list comes back when the query recovers.
TEST_F(PaymentsScreenTest, AListErrorAfterTheFirstRowsReplacesTheBodyInBothLanguages) {
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("le"), QStringLiteral("CN-LE"), {{"2025-06-01", 100000}});
    pay(s.contractId, 100000);
    // A write to the tenants runs the receipts' queries again.
    const QString touch = QStringLiteral("UPDATE tenants SET full_name_ar = full_name_ar");
    // The update sets a column to itself: no data changes, but it counts as a write and so makes
    // the queries run again.
    for (const test::LanguageText& c : test::unexpectedFailureTexts()) {
        CurrentLanguage::set(QString::fromLatin1(c.language));
        PaymentsScreen* screen = openScreen(QStringLiteral("/payments?view=receipts"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Receipts; }, test::kAwaitLimitMs));
        // With the table renamed the next run of the query fails. The rename comes first, so that
        // the run set off by the update already finds the table gone.
        runSql(f.database(), {QStringLiteral("ALTER TABLE payments RENAME TO payments_away"), touch});
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Error; }, test::kAwaitLimitMs)) << c.language;
        EXPECT_EQ(screen->errorLine()->text(), c.text);
        EXPECT_TRUE(screen->errorLine()->isVisible());
        // Once the table has its name back, another write is needed to run the query again; the
        // screen then recovers by itself, without being reopened.
        runSql(f.database(), {QStringLiteral("ALTER TABLE payments_away RENAME TO payments"), touch});
        EXPECT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Receipts; }, test::kAwaitLimitMs));
        delete screen;
    }
    // The loop leaves the program in the last language it tried, so it is set back here for the
    // tests that follow.
    CurrentLanguage::set(QStringLiteral("ar"));
}

// A void re-opens the oldest installment, partly paid, above the first row of
// the worklist: the list stays at its top with that row in view, where keeping
// its top record would leave it scrolled down with the row just above its edge.
TEST_F(PaymentsScreenTest, AVoidKeepsTheReopenedRowInViewOnTheWorklist) {
    std::vector<std::pair<QString, std::int64_t>> dues;
    // Thirty monthly installments run from 2023-01-01 to 2025-06-01, enough to fill more than one
    // view of the list.
    for (int i = 0; i < 30; ++i) dues.push_back({QDate(2023, 1, 1).addMonths(i).toString(Qt::ISODate), 100000});
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("w"), QStringLiteral("CN-9"), dues);
    pay(s.contractId, 50000);
    pay(s.contractId, 50000);
    // Receipt numbers are padded with zeros, so sorting them as text puts the latest first.
    // Voiding that payment leaves the first installment with 50000 of its 100000 paid.
    const QString second = awaitResult(f.database().run<QString>([](DbSession& db) -> Result<QString> {
                               return std::get<QString>(db.select(QStringLiteral("SELECT id FROM payments ORDER BY receipt_no DESC LIMIT 1")).at(0, 0));
                           })).value();
    PaymentsScreen* screen = openScreen();
    // The window size is fixed so that the list has to scroll: 29 rows of 41 pixels take 1189,
    // more than the window's whole height of 700.
    screen->window()->resize(1100, 700);
    QTableView* view = screen->worklistTable()->table()->view();
    auto* model = screen->worklistTable()->model();
    // The two payments of 50000 together settle the first installment, so it is off the list and
    // 29 rows remain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 29; }, kAwaitLimitMs));
    ASSERT_EQ(model->rowOfId(s.installmentIds[0]), -1) << "paid in full";
    // Carries out waiting layout requests now, because the scroll bar has its real range only
    // after the layout is done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0) << "the list overflows its view";
    // The list must start at its top, or the reopened row being in view at the end would prove
    // nothing.
    ASSERT_EQ(view->verticalScrollBar()->value(), 0);

    ASSERT_TRUE(awaitResult(f.get<PaymentsRepository>().voidPayment(second, QStringLiteral("خطأ"))).isOk());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowOfId(s.installmentIds[0]) >= 0; }, kAwaitLimitMs));
    const QModelIndex reopened = model->index(model->rowOfId(s.installmentIds[0]), 0);
    EXPECT_EQ(reopened.row(), 0) << "the oldest comes first";
    EXPECT_EQ(model->row(reopened.row()).state(), InstallmentState::partial);
    const QRect at = view->visualRect(reopened);
    // The rectangle tested is one pixel wide, so only the row's full height has to be inside the
    // view; how far its column reaches sideways does not matter.
    EXPECT_TRUE(view->viewport()->rect().contains(QRect(0, at.top(), 1, at.height()))) << at.top() << " in " << view->viewport()->height();
}

TEST_F(PaymentsScreenTest, VoidNeedsAReasonAndReportsTheOutcome) {
    const PaymentScenario s = writePaymentScenario(f.database(), QStringLiteral("v"), QStringLiteral("CN-6"), {{"2025-06-01", 100000}});
    pay(s.contractId, 100000);
    PaymentsScreen* screen = openScreen(QStringLiteral("/payments?view=receipts"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->showing() == PaymentsScreen::Showing::Receipts; }, test::kAwaitLimitMs));
    const QString id = screen->receiptsTable()->model()->row(0).id;
    VoidReceiptDialog* d = screen->actions().voidDialog(id);
    EXPECT_EQ(d->cancelButton()->text(), bi(QStringLiteral("تراجع"), QStringLiteral("Cancel"))) << "not \"إلغاء\" beside \"إلغاء السند\"";
    // Spaces alone do not count as a reason. The dialog must stay open and no payment may be
    // marked void.
    d->reasonField()->setText(QStringLiteral("   "));
    d->confirmButton()->click();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM payments WHERE voided_at IS NOT NULL")), 0);
    // As with the record dialog, the first press may close and delete this one, so the second
    // press goes through only while it still exists.
    QPointer<VoidReceiptDialog> open = d;
    d->reasonField()->setText(QStringLiteral("خطأ"));
    d->confirmButton()->click();
    if (open) d->confirmButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, test::kAwaitLimitMs));
    EXPECT_EQ(snackText(), bi(QStringLiteral("تم إلغاء السند"), QStringLiteral("Receipt voided")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM payments WHERE voided_at IS NOT NULL")), 1);
    // The snack bar can come before the list has been read again, so the row's voided state is
    // waited for and not checked at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->receiptsTable()->model()->row(0).voided; }, test::kAwaitLimitMs));
    EXPECT_EQ(screen->receiptsTable()->model()->index(0, 6).data(ActionsRole).value<QList<CellAction>>().size(), 1)
        << "a voided receipt only opens";
}

}  // namespace
