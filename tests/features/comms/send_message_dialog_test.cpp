// The send dialog over the real store with a recording launcher: a message is
// recorded as sent only when the user confirms, and the text always belongs to
// the current template and language.
#include "features/comms/presentation/send_message_dialog.h"

#include "features/comms/presentation/attachment_row.h"
#include "features/payments/data/payments_repository.h"

#include "comms_ui_fixture.h"
#include "core/domain/failure_text.h"
#include "core/formatting/money_text.h"
#include "core/os/system_opener.h"
#include "features/comms/domain/whatsapp_links.h"
#include "ui/components/elided_label.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

using namespace dv;
using namespace dv::test;

namespace {

// Drives the dialog as a user would, by clicking and typing, then reads `message_outbox` with SQL
// to see what was stored. `open` returns a dialog that has finished loading; `openWhatsApp` takes
// it from its text to the question whether the message was sent, and from there a test goes back,
// marks it sent or answers "Not sent". A message from the tenant's page starts from
// `tenantMessage` and composes a draft of its own, while a queue test makes a row with `ruleDraft`
// and hands its id over as `existingDraftId`. The database, clock and launcher belong to the
// fixture and outlive each dialog, so loops clear the launcher's record or move the clock between
// passes.
class SendMessageDialogTest : public CommsUiTest {
protected:
    // The dialog deletes itself when it closes, so the returned pointer is good only until then; a
    // test that looks at it afterwards keeps a QPointer. The check is an EXPECT because the ASSERT
    // macros need a function that returns void, which means a dialog still loading at the time
    // limit is returned all the same.
    SendMessageDialog* open(SendMessageRequest r) {
        auto* d = new SendMessageDialog(f, std::move(r), &f.window);
        d->setAttribute(Qt::WA_DeleteOnClose);
        d->show();
        EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isLoading(); }, test::kAwaitLimitMs));
        return d;
    }
    // Carries no `existingDraftId`, so the dialog composes a new row when WhatsApp is opened. The
    // `tnt.custom` template fills the text while loading, which lets a test click "Open WhatsApp"
    // straight after `open`.
    SendMessageRequest tenantMessage() {
        return {.audience = QStringLiteral("tenant"), .refs = tenantRefs(), .initialTemplateKey = QStringLiteral("tnt.custom")};
    }
    // Counts rows of every status, deleted ones too, so a difference between two readings means a
    // row was inserted and not just changed.
    std::int64_t outboxRows() { return scalar(QStringLiteral("SELECT count(*) FROM message_outbox")); }
    // A failed ASSERT in here leaves only this helper and the calling test goes on, so a dialog
    // that never reached the question also fails the checks that follow the call.
    void openWhatsApp(SendMessageDialog* d) {
        // A mouse click on a disabled button does nothing, so without this check a blocked button
        // would show up only as a wait that runs out.
        ASSERT_TRUE(d->openButton()->isEnabled());
        QTest::mouseClick(d->openButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([d] { return d->isConfirming(); }, test::kAwaitLimitMs));
    }
};

// The web pass has to come first: `handled` keeps "whatsapp" once it is inserted, and a pass after
// that would get the desktop link. The second pass also starts with the first one's sent row in
// the table, which must not be taken up again as the draft of a new message.
TEST_F(SendMessageDialogTest, OpenStoresOneDraftAndMarkAsSentRecordsTheFinalText) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    for (const bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop WhatsApp" : "web link");
        // Each pass looks at `opened[0]` and expects a single entry, and the pass before it left
        // two, one for each time it opened WhatsApp.
        launcher().opened.clear();
        if (desktop) launcher().handled.insert(QStringLiteral("whatsapp"));
        // Read before the dialog opens, so it takes in what earlier passes stored; the pass may
        // then add one row however often WhatsApp is opened.
        const std::int64_t before = outboxRows();
        auto* d = open(tenantMessage());
        EXPECT_TRUE(d->textEdit()->toPlainText().contains(QStringLiteral("أحمد")));
        // The direction is read from the document's own text option and not from the widget's
        // layout, which follows the interface language.
        EXPECT_EQ(d->textEdit()->document()->defaultTextOption().textDirection(), Qt::RightToLeft)
            << "an Arabic message runs right to left in the English interface";

        openWhatsApp(d);
        ASSERT_EQ(launcher().opened.size(), 1u);
        // The number is stored as +966501234567 and goes into both links without its plus sign.
        // Which link is used depends on whether the launcher has a program for the `whatsapp`
        // scheme.
        EXPECT_TRUE(launcher().opened[0].startsWith(desktop ? QStringLiteral("whatsapp://send?phone=966501234567")
                                                            : QStringLiteral("https://wa.me/966501234567?text=")));
        // The id is there to dereference because the draft is stored by the time the dialog asks
        // its question. It is copied here since the same id has to hold through the edit and the
        // second opening.
        const QString id = *d->draftId();
        EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {id}), QStringLiteral("draft"));
        // A message the user composes belongs to no rule, so its `rule_key` is NULL, which the
        // `text` helper gives back as "<null>".
        EXPECT_EQ(text("SELECT rule_key FROM message_outbox WHERE id = ?1", {id}), QStringLiteral("<null>"));

        // Back to the text, an edit, WhatsApp again: still the one draft.
        QTest::mouseClick(d->reopenButton(), Qt::LeftButton);
        d->textEdit()->setPlainText(QStringLiteral("نص نهائي"));
        openWhatsApp(d);
        EXPECT_EQ(outboxRows(), before + 1);

        QTest::mouseClick(d->markSentButton(), Qt::LeftButton);
        // The click only starts the write, so the status is waited for before the body and the
        // time are read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return text("SELECT status FROM message_outbox WHERE id = ?1", {id}) == "sent_manual"; }, test::kAwaitLimitMs));
        EXPECT_EQ(text("SELECT rendered_body FROM message_outbox WHERE id = ?1", {id}), QStringLiteral("نص نهائي"));
        // An exact match is possible because the fixture's clock stands still until a test moves
        // it.
        EXPECT_EQ(scalar("SELECT sent_at FROM message_outbox WHERE id = ?1", {id}), f.clock().nowMs());
        EXPECT_TRUE(QTest::qWaitFor([&] { return snackText() == QStringLiteral("Message recorded as sent"); }, test::kAwaitLimitMs));
    }
}

TEST_F(SendMessageDialogTest, NotSentLeavesTheDraft) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    // "Not sent" closes the dialog, which deletes it; the QPointer turns null at that moment and
    // is what the wait below watches.
    QPointer<SendMessageDialog> d = open(tenantMessage());
    openWhatsApp(d);
    // Copied before the click, as the dialog that holds it is gone when the row is read.
    const QString id = *d->draftId();
    QTest::mouseClick(d->notSentButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {id}), QStringLiteral("draft"));
}

// The edge of the length warning lies between 1500 and 1501 characters, and the warning does not
// block: 1501 characters warn and can still be sent. Text made of nothing but spaces and line
// breaks counts as empty although its length is 6, so it disables the button without a warning.
TEST_F(SendMessageDialogTest, TheSendButtonFollowsTextLengthAndNumber) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    auto* d = open(tenantMessage());
    struct Case {
        QString text;
        bool longWarning;
        bool enabled;
    } cases[] = {{QString(1500, QLatin1Char('a')), false, true},
                 {QString(1501, QLatin1Char('a')), true, true},
                 {QStringLiteral("  \n \n "), false, false}};
    for (const Case& c : cases) {
        d->textEdit()->setPlainText(c.text);
        // `isVisibleTo` asks whether the label would show if the dialog did, so the answer does
        // not hang on whether the window is on screen at that moment.
        EXPECT_EQ(d->longWarning()->isVisibleTo(d), c.longWarning) << c.text.size();
        EXPECT_EQ(d->openButton()->isEnabled(), c.enabled) << c.text.size();
    }
    EXPECT_FALSE(d->noNumberWarning()->isVisibleTo(d));
    d->close();
}

TEST_F(SendMessageDialogTest, ARejectedPhoneDisablesSending) {
    // "12" is stored like any other number, but no WhatsApp number can be made from it. The text
    // is composed regardless, and the missing number alone is what disables sending.
    addCommsTenantPhone(f.database(), "ten-1", "12", "mobile", true);
    auto* d = open(tenantMessage());
    EXPECT_FALSE(d->textEdit()->toPlainText().isEmpty());
    EXPECT_TRUE(d->noNumberWarning()->isVisibleTo(d));
    EXPECT_FALSE(d->openButton()->isEnabled());
    d->close();
}

TEST_F(SendMessageDialogTest, AnOwnerMessageWaitsForATemplate) {
    // No `initialTemplateKey` is given, so loading ends with an empty box and no template chosen.
    auto* d = open({.audience = QStringLiteral("owner"),
                    .refs = {.entityTable = QStringLiteral("owners"), .entityId = QStringLiteral("own-1"), .ownerId = QStringLiteral("own-1")}});
    EXPECT_TRUE(d->textEdit()->toPlainText().isEmpty());
    d->textEdit()->setPlainText(QStringLiteral("مرحباً"));
    EXPECT_FALSE(d->openButton()->isEnabled()) << "typed text alone does not send";
    // Only owner templates of the message language are offered.
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->templateChoice()->count() > 0; }, test::kAwaitLimitMs));
    // A QComboBox selects its first item when it is filled from empty, so the dialog has to undo
    // or prevent that; otherwise a template would look chosen while the text box shows none of it.
    EXPECT_EQ(d->templateChoice()->currentIndex(), -1);
    for (int i = 0; i < d->templateChoice()->count(); ++i)
        EXPECT_TRUE(d->templateChoice()->itemData(i).toString().startsWith(QStringLiteral("own.")));
    d->close();
}

// A queue draft opens with the figures of its records at that moment, not the
// text it was drafted or handed with, and composes nothing; one whose
// installment was paid in full meanwhile is not offered.
TEST_F(SendMessageDialogTest, AQueueDraftOpensWithTheFiguresOfTheMoment) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    // Drafted while the full 1,500.00 is still owed. The payment written on the next line makes it
    // 1,500.00 - 1,000.00 = 500.00, so a body with 500.00 can only have been made when the dialog
    // opened.
    const QString id = ruleDraft(QStringLiteral("tnt.rent_upcoming"), QStringLiteral("tnt.rent_upcoming"), installmentRefs());
    runSql(f.database(), {QStringLiteral("UPDATE installments SET paid_amount_minor = 100000")});
    // Taken after `ruleDraft`, so the queue's own row is already counted and the number must not
    // move at all.
    const std::int64_t before = outboxRows();
    // Used for both dialogs in this test, so the second one asks for the same row after it has
    // been settled.
    const SendMessageRequest fromQueue{.audience = QStringLiteral("tenant"), .refs = installmentRefs(), .existingDraftId = id,
                                       .existingTemplateKey = QStringLiteral("tnt.rent_upcoming")};
    auto* d = open(fromQueue);
    EXPECT_FALSE(d->choiceRow()->isVisibleTo(d));
    const QString body = d->textEdit()->toPlainText();
    EXPECT_TRUE(body.contains(QStringLiteral("بمبلغ 500.00 ر.س تستحق بتاريخ 05/03/2026"))) << body.toStdString();
    openWhatsApp(d);
    EXPECT_EQ(*d->draftId(), id);
    EXPECT_TRUE(launcher().opened.back().contains(QStringLiteral("500.00"))) << launcher().opened.back().toStdString();
    EXPECT_EQ(outboxRows(), before) << "a queue draft composes nothing";
    EXPECT_EQ(scalar(QStringLiteral("SELECT updated_at = created_at FROM message_outbox WHERE id = ?1"), {id}), 1)
        << "a text left as rendered is not kept as the user's";
    QPointer<SendMessageDialog> first(d);
    d->close();
    // The first dialog and what it still waits on are gone before the next opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, test::kAwaitLimitMs));

    // Paid in full by a receipt, which settles the reminder aside.
    ASSERT_TRUE(awaitResult(PaymentsRepository(f.database())
                                .recordPayment(Money(50000), QStringLiteral("con-1"), QStringLiteral("cash"), QDate(2026, 3, 1), std::nullopt))
                    .isOk());
    // Built by hand and not with `open`, whose wait calls `isLoading` through a raw pointer: this
    // dialog closes and deletes itself while that wait would still be running. The 500.00 received
    // just before was all that was left of the installment, so the draft is settled by now.
    QPointer<SendMessageDialog> paid = new SendMessageDialog(f, fromQueue, &f.window);
    paid->setAttribute(Qt::WA_DeleteOnClose);
    paid->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paid.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(snackText(), QStringLiteral("This message is no longer waiting for review"));
    // The launcher was not cleared, so the one entry is the first dialog's.
    EXPECT_TRUE(launcher().opened.size() == 1) << "nothing more was opened";
}

// The text the user changed goes with the draft when WhatsApp opens: after
// "Not sent" the draft opens with it again whatever the figures do, and is
// sent with it.
TEST_F(SendMessageDialogTest, AQueueDraftKeepsTheTextTheUserEdited) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    // Puts the due date before the fixture's current date, so an overdue reminder fits the
    // installment.
    runSql(f.database(), {QStringLiteral("UPDATE installments SET due_date = '2026-02-05'")});
    const QString id = ruleDraft(QStringLiteral("tnt.rent_overdue"), QStringLiteral("tnt.rent_overdue"), installmentRefs());
    const SendMessageRequest fromQueue{.audience = QStringLiteral("tenant"), .refs = installmentRefs(), .existingDraftId = id,
                                       .existingTemplateKey = QStringLiteral("tnt.rent_overdue")};
    const QString edited = QStringLiteral("نرجو سداد 1,500.00 ر.س قبل يوم الأحد.");
    auto* d = open(fromQueue);
    d->textEdit()->setPlainText(edited);
    openWhatsApp(d);
    // The edited text is in the row as soon as WhatsApp has opened, before the user has answered
    // whether the message was sent.
    EXPECT_EQ(text(QStringLiteral("SELECT rendered_body FROM message_outbox WHERE id = ?1"), {id}), edited);
    QPointer<SendMessageDialog> first(d);
    QTest::mouseClick(d->notSentButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, test::kAwaitLimitMs));

    // Leaves 500.00 owed while the edited text still names 1,500.00, so the reopened dialog would
    // show a different figure if it had rendered the text anew.
    runSql(f.database(), {QStringLiteral("UPDATE installments SET paid_amount_minor = 100000")});
    auto* again = open(fromQueue);
    EXPECT_EQ(again->textEdit()->toPlainText(), edited);
    openWhatsApp(again);
    QTest::mouseClick(again->markSentButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return text(QStringLiteral("SELECT status FROM message_outbox WHERE id = ?1"), {id}) == "sent_manual"; },
                                test::kAwaitLimitMs));
    EXPECT_EQ(text(QStringLiteral("SELECT rendered_body FROM message_outbox WHERE id = ?1"), {id}), edited);
    // The one entry comes from the first opening. The second opening and the marking find the text
    // equal to what is stored and log no further edit.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM change_log WHERE summary_key = 'comm.draft_edited'")), 1)
        << "sent as it was kept: nothing more to keep";
}

// A queue draft sent, skipped or deleted elsewhere while the dialog has it:
// what the user typed stays, and the dialog says why it cannot go on (its own
// words with the code), at "Open WhatsApp" for a changed text (kept first),
// else at "Mark as sent", whose question stays open.
TEST_F(SendMessageDialogTest, ADraftSettledElsewhereIsSaidInTheDialogAndTheTextStays) {
    // In the two cases with typed text the dialog has to write to the row before it may open
    // WhatsApp, meets the settled row there and opens nothing. In the other two there is nothing
    // to write, so WhatsApp opens and the settled row is met when the user marks the message as
    // sent.
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    runSql(f.database(), {QStringLiteral("UPDATE installments SET due_date = '2026-02-05'")});
    const QString typed = QStringLiteral("نرجو السداد قبل يوم الأحد.");
    const struct {
        const char* what;
        QString settle;  // ?1: the draft's id
        bool typesText;
    } cases[] = {
        {"skipped, text typed", QStringLiteral("UPDATE message_outbox SET status = 'cancelled' WHERE id = ?1"), true},
        {"sent, text typed", QStringLiteral("UPDATE message_outbox SET status = 'sent_manual' WHERE id = ?1"), true},
        {"sent, text as drafted", QStringLiteral("UPDATE message_outbox SET status = 'sent_manual' WHERE id = ?1"), false},
        {"deleted, text as drafted", QStringLiteral("UPDATE message_outbox SET deleted_at = 1 WHERE id = ?1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's copy made after the last case's was answered, as a new day's copy would be.
        f.data.owned()->clock->advanceMs(60000);
        // The number of links opened is compared per case, 0 or 1, so entries from the case before
        // must not count.
        launcher().opened.clear();
        const QString id = ruleDraft(QStringLiteral("tnt.rent_overdue"), QStringLiteral("tnt.rent_overdue"), installmentRefs());
        QPointer<SendMessageDialog> d = open({.audience = QStringLiteral("tenant"), .refs = installmentRefs(), .existingDraftId = id,
                                              .existingTemplateKey = QStringLiteral("tnt.rent_overdue")});
        EXPECT_FALSE(d->problemLine()->isVisibleTo(d));
        if (c.typesText) d->textEdit()->setPlainText(typed);
        // This local hides the fixture's `text` function for the rest of the loop body, which is
        // why the later queries are written `this->text`.
        const QString text = d->textEdit()->toPlainText();
        // Waits until the change is committed before the click below, so the dialog is sure to
        // meet the settled row and not to race it.
        ASSERT_TRUE(awaitResult(f.database().run<Unit>([id, sql = c.settle](DbSession& s) -> Result<Unit> {
            s.execute(sql, {id});
            return Unit{};
        })).isOk());
        // Status and body are joined so that one comparison covers both. The row can still be read
        // in the deleted case, because deleting only sets `deleted_at`.
        const QString settled = this->text(QStringLiteral("SELECT status || rendered_body FROM message_outbox WHERE id = ?1"), {id});

        QTest::mouseClick(d->openButton(), Qt::LeftButton);
        if (!c.typesText) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return d->isConfirming(); }, test::kAwaitLimitMs));
            QTest::mouseClick(d->markSentButton(), Qt::LeftButton);
        }
        // The `d &&` keeps the wait from calling into a null pointer if the dialog closed itself,
        // which would be a failure here and not a crash.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d && d->problemLine()->isVisibleTo(d); }, test::kAwaitLimitMs));
        // Skipped, sent and deleted drafts give the same words and the same code, that of a
        // NotFoundFailure for this row: the dialog does not tell the user which of the three
        // happened.
        EXPECT_EQ(d->problemLine()->text(), withFailureCode(SendMessageDialog::settledElsewhere(), AppFailure(NotFoundFailure{"message_outbox", id}).code()));
        EXPECT_EQ(d->isConfirming(), !c.typesText) << "the question stays open";
        EXPECT_EQ(launcher().opened.size(), c.typesText ? 0u : 1u);
        EXPECT_EQ(d->textEdit()->toPlainText(), text);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(this->text(QStringLiteral("SELECT status || rendered_body FROM message_outbox WHERE id = ?1"), {id}), settled)
            << "nothing written over what was done elsewhere";
        d->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    }
}

// A queue draft set aside while its dialog was open (the next copy of its
// rule and installment made meanwhile): the user's text kept with "Open
// WhatsApp" puts it first again at once; after "Not sent" it waits alone, and
// the other copy sent afterwards answers it: nothing waits for that week.
TEST_F(SendMessageDialogTest, TheUsersTextOnACopySetAsideWhileOpenWaitsAloneAndASendAfterItAnswersIt) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    runSql(f.database(), {QStringLiteral("UPDATE installments SET due_date = '2026-02-05'")});
    // Looks the status up anew on each call, since both copies change theirs more than once in
    // this test.
    const auto status = [&](const QString& id) { return text(QStringLiteral("SELECT status FROM message_outbox WHERE id = ?1"), {id}); };
    const QString opened = ruleDraft(QStringLiteral("tnt.rent_overdue"), QStringLiteral("tnt.rent_overdue"), installmentRefs());
    QPointer<SendMessageDialog> d = open({.audience = QStringLiteral("tenant"), .refs = installmentRefs(), .existingDraftId = opened,
                                          .existingTemplateKey = QStringLiteral("tnt.rent_overdue")});
    // The second copy has to be later than the one on screen; `ruleDraft` then sets the open one
    // aside without the dialog being told.
    f.data.owned()->clock->advanceMs(60000);
    const QString next = ruleDraft(QStringLiteral("tnt.rent_overdue"), QStringLiteral("tnt.rent_overdue"), installmentRefs());
    ASSERT_EQ(status(opened), QStringLiteral("superseded"));

    d->textEdit()->setPlainText(QStringLiteral("نرجو السداد قبل يوم الأحد."));
    // Keeping the edited text swaps the two copies: `opened` goes from superseded back to draft,
    // and `next` from draft to superseded. There is thus one copy waiting for this rule and
    // installment before and after.
    openWhatsApp(d);
    QTest::mouseClick(d->notSentButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    EXPECT_EQ(status(opened), QStringLiteral("draft")) << "the user's copy waits";
    EXPECT_EQ(status(next), QStringLiteral("superseded"));

    // `next` is superseded at this point and can still be marked as sent. Doing so also takes
    // `opened` out of the drafts, which the count below shows by looking at the whole table and
    // not at one id.
    ASSERT_TRUE(awaitResult(repo().markSentManual(next, std::nullopt)).isOk());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM message_outbox WHERE status = 'draft'")), 0) << "the send answers it";
}

// A draft the user edited before a part-payment keeps their text, and says in
// the interface language what is owed now; the action puts the text of the
// moment in the box, to send or edit.
TEST_F(SendMessageDialogTest, AnEditedQueueDraftSaysWhatIsOwedNowAndOffersTheCurrentText) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    const QString id = ruleDraft(QStringLiteral("tnt.rent_upcoming"), QStringLiteral("tnt.rent_upcoming"), installmentRefs());
    const QString edited = QStringLiteral("نرجو سداد 1,500.00 ر.س قبل يوم الأحد.");
    // Stored straight through the repository, so the draft already carries the user's own text
    // when the dialog first opens.
    ASSERT_TRUE(awaitResult(repo().saveDraftText(id, edited)).isOk());
    f.data.owned()->clock->advanceMs(60000);
    // Pays 500.00 of the 1,500.00. The installment stays open with 1,000.00 owed, so the draft is
    // still offered; a full payment would have settled it.
    ASSERT_TRUE(awaitResult(PaymentsRepository(f.database())
                                .recordPayment(Money(50000), QStringLiteral("con-1"), QStringLiteral("cash"), QDate(2026, 3, 1), std::nullopt))
                    .isOk());
    const SendMessageRequest fromQueue{.audience = QStringLiteral("tenant"), .refs = installmentRefs(), .existingDraftId = id,
                                       .existingTemplateKey = QStringLiteral("tnt.rent_upcoming")};
    const struct {
        const char* language;
        QString notice;
        QString action;
    } cases[] = {
        {"en", QStringLiteral("The amount owed is now 1,000.00 SAR"), QStringLiteral("Use the current text")},
        {"ar", QStringLiteral("المبلغ المستحق الآن 1,000.00 ر.س"), QStringLiteral("استخدام النص الحالي")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Language and currency form are set before the dialog is built, so that its notice and
        // button come out in them. The message keeps its own language: the body checked below is
        // Arabic with ر.س in both passes.
        CurrentLanguage::set(QString::fromLatin1(c.language));
        setCurrencyLocale(QString::fromLatin1(c.language));
        QPointer<SendMessageDialog> d = open(fromQueue);
        EXPECT_EQ(d->textEdit()->toPlainText(), edited);
        ASSERT_TRUE(d->figuresNotice()->isVisibleTo(d));
        EXPECT_EQ(d->figuresNotice()->text(), c.notice);
        EXPECT_EQ(d->useCurrentTextButton()->text(), c.action);
        // A stray Enter as the dialog opens lands in the text, not on the action.
        QWidget* focused = d->focusWidget();
        ASSERT_EQ(focused, d->textEdit());
        QTest::keyClick(focused, Qt::Key_Return);
        // The Enter adds a line break at one end of the text, so it is trimmed for this
        // comparison. The untrimmed text is kept next, because the undo further down has to bring
        // back exactly that.
        EXPECT_EQ(d->textEdit()->toPlainText().trimmed(), edited);
        const QString typed = d->textEdit()->toPlainText();
        QTest::mouseClick(d->useCurrentTextButton(), Qt::LeftButton);
        const QString body = d->textEdit()->toPlainText();
        EXPECT_TRUE(body.contains(QStringLiteral("بمبلغ 1,000.00 ر.س تستحق بتاريخ 05/03/2026"))) << body.toStdString();
        EXPECT_FALSE(d->figuresNotice()->isVisibleTo(d)) << "said once the current text is in the box";
        EXPECT_TRUE(d->openButton()->isEnabled());
        // One undo in the box brings the user's text back, and the offer with it.
        QTest::keyClick(d->textEdit(), Qt::Key_Z, Qt::ControlModifier);
        // Setting a QPlainTextEdit's text with `setPlainText` throws its undo history away, so the
        // button has to put the current text in as an edit. The notice follows what is in the box
        // and not the click, which is why it comes back with the old text.
        EXPECT_EQ(d->textEdit()->toPlainText(), typed);
        EXPECT_TRUE(d->figuresNotice()->isVisibleTo(d));
        // Closed without opening WhatsApp, so neither the current text nor the stray line break is
        // stored, and the second pass starts from the same row as the first.
        d->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return d.isNull(); }, test::kAwaitLimitMs));
    }
    setCurrencyLocale(QStringLiteral("ar"));
    EXPECT_EQ(text(QStringLiteral("SELECT rendered_body FROM message_outbox WHERE id = ?1"), {id}), edited) << "nothing replaced unasked";
}

// Opened as the tenant page and the review queue open it, in both interface
// languages: the window makes room for five lines of the message once it has
// loaded, and a long name gives way before the number does.
TEST_F(SendMessageDialogTest, TheMessageShowsFiveLinesAndALongNameLeavesTheNumberWhole) {
    const QString longAr = QStringLiteral("عبدالرحمن بن عبدالعزيز بن محمد بن عبدالله بن إبراهيم بن سليمان آل سعود القحطاني الدوسري العتيبي");
    const QString longEn = QStringLiteral("Abdulrahman bin Abdulaziz bin Mohammed bin Abdullah Al Saud Alqahtani Aldosari");
    writeCommsTenant(f.database(), QStringLiteral("ten-9"), longAr, longEn);
    addCommsTenantPhone(f.database(), "ten-9", "+966501234567", "mobile", true);
    const ComposeRefs refs{.entityTable = QStringLiteral("tenants"), .entityId = QStringLiteral("ten-9"), .tenantId = QStringLiteral("ten-9")};
    // One draft serves the queue pass of both languages, which works because no pass sends it or
    // changes its text.
    const QString draft = ruleDraft(QStringLiteral("tnt.custom"), QStringLiteral("tnt.custom"), refs);
    for (const char* language : {"ar", "en"}) {
        CurrentLanguage::set(QString::fromLatin1(language));
        for (const bool queue : {false, true}) {
            const std::string what = std::string(language) + (queue ? " queue" : " tenant page");
            SendMessageRequest r{.audience = QStringLiteral("tenant"), .refs = refs, .initialTemplateKey = QStringLiteral("tnt.custom")};
            if (queue) {
                r.existingDraftId = draft;
                r.existingTemplateKey = QStringLiteral("tnt.custom");
            }
            auto* d = new SendMessageDialog(f, r, &f.window);
            d->setAttribute(Qt::WA_DeleteOnClose);
            d->show();  // at its size while loading: the body comes later
            ASSERT_TRUE(QTest::qWaitFor([d] { return !d->isLoading(); }, test::kAwaitLimitMs)) << what;
            // Layout requests wait in the event queue, and sizes measured before they are
            // delivered would be those of the loading state. Handling one can bring about another,
            // hence the two rounds.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const int line = d->textEdit()->fontMetrics().lineSpacing();
            // The viewport is measured and not the whole box, since its frame takes room that
            // shows no text. With a line spacing of 20 pixels, for example, it has to be at least
            // 100 high.
            EXPECT_GE(d->textEdit()->viewport()->height(), 5 * line) << what;

            // Both rectangles are in the coordinates of the labels' parent, so the overlap check
            // below holds only while the two labels share one.
            const QRect name = d->recipientLabel()->geometry();
            const QRect phone = d->phoneLabel()->geometry();
            ASSERT_TRUE(d->phoneLabel()->isVisible()) << what;
            EXPECT_GE(phone.width(), d->phoneLabel()->sizeHint().width()) << what << ": the number whole";
            EXPECT_FALSE(name.intersects(phone)) << what;
            // Also proves that the row was really short of room: a name that fitted would make the
            // check on the number say nothing.
            EXPECT_LT(name.width(), d->recipientLabel()->sizeHint().width()) << what << ": the name is the one cut";
            d->close();
        }
    }
}

TEST_F(SendMessageDialogTest, AReminderFromTheTenantIsAboutTheirNextOpenInstallment) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    // An earlier installment fully paid, a later one open: the open one is reminded of.
    addCommsInstallment(f.database(), "con-1", "inst-0", "2026-02-05", 150000, 0, 150000);
    // The fixture's `inst-1`, due 05/03/2026, now lies between a paid installment due in February
    // and an open one due in April. The reminder has to pick it by both conditions, the earliest
    // due date among those still open.
    addCommsInstallment(f.database(), "con-1", "inst-2", "2026-04-05", 150000);
    auto* d = open(tenantMessage());
    d->chooseTemplate(QStringLiteral("tnt.rent_upcoming"));
    // The contract number is the sign that the new template's text has arrived, as the text that
    // was in the box until then comes from `tnt.custom`.
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->textEdit()->toPlainText().contains(QStringLiteral("C-2025-001")); }, test::kAwaitLimitMs));
    const QString body = d->textEdit()->toPlainText();
    for (const char* part : {"1,500.00 ر.س", "05/03/2026", "(الموافق ", "عن شقة 1", "أحمد"})
        EXPECT_TRUE(body.contains(QString::fromUtf8(part))) << part << "\n" << body.toStdString();
    // Two spaces in a row are what a placeholder filled with nothing would leave behind.
    EXPECT_FALSE(body.contains(QStringLiteral("  "))) << body.toStdString();
    // The request named only the tenant; the dialog looked the installment up to fill the template
    // and added it to its refs.
    EXPECT_EQ(d->refs().installmentId, QStringLiteral("inst-1"));
    EXPECT_EQ(d->refs().entityTable, QStringLiteral("tenants")) << "the message stays about the tenant";
    EXPECT_TRUE(d->emptyVariables().isEmpty());
    EXPECT_FALSE(d->emptyWarning()->isVisibleTo(d));
    openWhatsApp(d);
    // The installment gives the figures but is not what the row is filed under, so the message is
    // stored with the tenant as its entity.
    EXPECT_EQ(text("SELECT entity_table || '|' || entity_id FROM message_outbox WHERE id = ?1", {*d->draftId()}),
              QStringLiteral("tenants|ten-1"));
    d->close();
}

TEST_F(SendMessageDialogTest, EmptyPlaceholdersAreSaidAndHoldOpenUntilTheTextChanges) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    // Pays the tenant's one installment in full, which leaves an active contract with nothing open
    // on it.
    runSql(f.database(), {QStringLiteral("UPDATE installments SET paid_amount_minor = 150000 WHERE id = 'inst-1'")});
    const struct {
        const char* templateKey;
        QStringList empty;
        const char* warning;
    } cases[] = {
        // Nothing open on the active contract: its number is there, the installment's values are not.
        {"tnt.rent_upcoming", {"remainingBalance", "dueDate", "dueDateHijri"},
         "This tenant has no open installment on an active contract, so these stay empty: Remaining balance, "
         "Due date, Due date (Hijri) — choose another template or complete the text yourself."},
        // A ticket's values are never found from the tenant's page.
        {"tnt.maintenance_scheduled", {"ticketTitle", "scheduledOn"},
         "Empty fields in this message: Maintenance request, Maintenance date — complete them in the text before opening WhatsApp."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateKey);
        auto* d = open(tenantMessage());
        d->chooseTemplate(QString::fromLatin1(c.templateKey));
        // Compares the whole list, order included, because the warning names the fields in that
        // same order.
        ASSERT_TRUE(QTest::qWaitFor([&] { return d->emptyVariables() == c.empty; }, test::kAwaitLimitMs)) << d->emptyVariables().join(',').toStdString();
        EXPECT_TRUE(d->emptyWarning()->isVisibleTo(d));
        EXPECT_EQ(d->emptyWarning()->text(), QString::fromUtf8(c.warning));
        EXPECT_FALSE(d->openButton()->isEnabled());
        // The contract is found although no installment is, which is why its number is missing
        // from the lists of empty fields.
        EXPECT_EQ(d->refs().contractId, QStringLiteral("con-1"));
        // The user completes the text: the warning stays, the choice is theirs.
        d->textEdit()->setPlainText(d->textEdit()->toPlainText() + QStringLiteral(" 1,500.00"));
        EXPECT_TRUE(d->emptyWarning()->isVisibleTo(d));
        // What lifts the block is that the text differs from the rendered one. Nothing checks that
        // the gaps were filled: an amount added at the end is enough even for the template that
        // lacks a ticket title and a date.
        EXPECT_TRUE(d->openButton()->isEnabled());
        d->close();
    }
}

// From the tenant's page no payment is known: the payment template's empty
// fields are named in the interface language, never as raw placeholders.
TEST_F(SendMessageDialogTest, APaymentTemplateFromTheTenantNamesItsEmptyFieldsInTheInterfaceLanguage) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    const struct {
        const char* language;
        const char* warning;
    } cases[] = {
        {"ar", "حقول فارغة في هذه الرسالة: المبلغ المدفوع، تاريخ الدفع، رقم السند، طريقة السداد — أكملها في النص قبل فتح واتساب."},
        {"en", "Empty fields in this message: Amount paid, Payment date, Receipt number, Payment method — complete them in the "
               "text before opening WhatsApp."},
    };
    for (const auto& c : cases) {
        CurrentLanguage::set(QString::fromLatin1(c.language));
        auto* d = open(tenantMessage());
        d->chooseTemplate(QStringLiteral("tnt.payment_receipt_partial"));
        // Any empty field will do for the wait, since `tnt.custom` left none; the exact fields are
        // checked through the wording of the warning.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !d->emptyVariables().isEmpty(); }, test::kAwaitLimitMs)) << c.language;
        EXPECT_EQ(d->emptyWarning()->text(), QString::fromUtf8(c.warning)) << c.language;
        EXPECT_FALSE(d->emptyWarning()->text().contains(QStringLiteral("{{"))) << c.language;
        d->close();
    }
    CurrentLanguage::set(QStringLiteral("en"));
}

TEST_F(SendMessageDialogTest, OnlyTheNewestRenderingSetsTheText) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    auto* d = open(tenantMessage());
    std::vector<std::function<void()>> held;
    // The gate is handed the step that would put a finished rendering into the box, so the test
    // chooses when, and in which order, results arrive. It is set after `open` has returned, so
    // the first text is not among those held and `held[0]` is A.
    d->setRenderGate([&](std::function<void()> apply) { held.push_back(std::move(apply)); });
    d->chooseTemplate(QStringLiteral("tnt.rent_upcoming"));  // A, held back
    // B is asked for only once A is held, which fixes their places in the list: 0 for A, 1 for B.
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 1; }, test::kAwaitLimitMs));
    d->chooseLanguage(QStringLiteral("en"));  // B
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.size() == 2; }, test::kAwaitLimitMs));
    // The newer result goes in first, as it would if A were slow.
    held[1]();
    const QString b = d->textEdit()->toPlainText();
    EXPECT_TRUE(b.startsWith(QStringLiteral("Dear"))) << b.toStdString();
    held[0]();  // A's result arrives late
    EXPECT_EQ(d->textEdit()->toPlainText(), b);
    // Had the late result been half applied, the Arabic rendering would have turned the box right
    // to left even with the English text still in it.
    EXPECT_EQ(d->textEdit()->document()->defaultTextOption().textDirection(), Qt::LeftToRight);
    d->close();
}

}  // namespace

namespace {

TEST_F(SendMessageDialogTest, TheAttachmentRowCopiesThePathAndShowsTheFolder) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    SendMessageRequest r = tenantMessage();
    // The path need not exist: the fixture's opener records calls and touches no files.
    r.attachmentPath = QStringLiteral("/home/office/Receipts/RCP-1.pdf");
    auto* d = open(r);
    // The buttons are found by object name, so a rename in the attachment row gives a null pointer
    // here.
    d->findChild<QPushButton*>(QStringLiteral("copyPath"))->click();
    EXPECT_EQ(QApplication::clipboard()->text(), *r.attachmentPath);
    d->findChild<QPushButton*>(QStringLiteral("openFolder"))->click();
    ASSERT_EQ(f.openerCalls().calls.size(), 1u);
    // Reveal is asked for with the file's own path, not with that of its folder.
    EXPECT_EQ(f.openerCalls().calls[0].kind, RecordingSystemOpener::Call::Reveal);
    EXPECT_EQ(f.openerCalls().calls[0].target, *r.attachmentPath);
    f.openerCalls().fail = true;  // no file manager: said, not thrown
    d->findChild<QPushButton*>(QStringLiteral("openFolder"))->click();
    EXPECT_EQ(snackText(), QStringLiteral("Could not open the folder"));
    d->close();
}

// Short of room the file's name gives way before its number, never at its end.
TEST_F(SendMessageDialogTest, TheAttachmentsNameKeepsItsNumberWhole) {
    const struct {
        const char* path;
        bool narrow;      // the row at its narrowest and a little more
        const char* begins;
        const char* ends;
    } cases[] = {
        {"/r/RCP-2026-000123.pdf", false, "PDF  RCP-2026-000123.pdf", "PDF  RCP-2026-000123.pdf"},
        {"/r/RCP-2026-000123.pdf", true, "PDF  RCP-2026-000123.pdf", "PDF  RCP-2026-000123.pdf"},  // nothing before the number
        {"/s/statement-C-2026-0004.pdf", false, "PDF  statement-C-2026-0004.pdf", "PDF  statement-C-2026-0004.pdf"},
        {"/s/statement-C-2026-0004.pdf", true, "PDF  s", "…C-2026-0004.pdf"},
    };
    for (const auto& c : cases) {
        // The row is tested by itself, without a dialog, so its width can be set exactly.
        AttachmentRow row(QString::fromLatin1(c.path), f.opener(), f.snackBars());
        auto* name = row.findChild<QLabel*>(QStringLiteral("attachmentName"));
        ASSERT_NE(name, nullptr);
        // Room for about five letters beyond the minimum. In the narrow statement case some of
        // that goes to the ellipsis, so the name still begins with "s" and then jumps to
        // "…C-2026-0004.pdf". The receipt's name has nothing ahead of its number to give up, so
        // its minimum width already holds it whole.
        const int extra = name->fontMetrics().horizontalAdvance(QStringLiteral("state"));
        const QSize size = c.narrow ? row.minimumSizeHint() + QSize(extra, 0) : row.sizeHint();
        // `heightForWidth` gives -1 for a widget whose height does not depend on its width; the
        // hint's own height is used then.
        row.resize(size.width(), row.heightForWidth(size.width()) > 0 ? row.heightForWidth(size.width()) : size.height());
        row.show();
        // The name is cut to the width the label is given, so its text is read only after the row
        // has been laid out on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        const QString shown = name->text();
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(c.begins))) << c.path << ": " << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.ends))) << c.path << ": " << shown.toStdString();
        // The tooltip holds the plain file name, uncut and without the "PDF" put before it in the
        // row.
        EXPECT_EQ(name->toolTip(), QFileInfo(QString::fromLatin1(c.path)).fileName());
    }
}

// Neither WhatsApp nor the browser takes the chat: the dialog itself says so
// (not that the recipient was unknown), offers the link to copy, asks nothing
// and records nothing as sent; a message of its own or a queue draft stays a
// draft, and a later try that opens clears what was said.
TEST_F(SendMessageDialogTest, AChatNoProgramOpensIsSaidInTheDialogWithItsLinkToCopyInBothLanguages) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    runSql(f.database(), {QStringLiteral("UPDATE installments SET due_date = '2026-02-05'")});
    const struct {
        const char* language;
        bool queueDraft;
        const char* text;
        const char* copy;
    } cases[] = {
        {"ar", false, "تعذّر فتح المحادثة في واتساب أو في المتصفح. انسخ الرابط وافتحه بنفسك، والمسودة محفوظة.", "نسخ الرابط"},
        {"en", false, "The chat could not be opened in WhatsApp or the browser. Copy the link and open it yourself; the draft is kept.",
         "Copy link"},
        {"en", true, "The chat could not be opened in WhatsApp or the browser. Copy the link and open it yourself; the draft is kept.",
         "Copy link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.queueDraft ? ", a queue draft" : ", a message of its own"));
        CurrentLanguage::set(QString::fromLatin1(c.language));
        SendMessageRequest request = tenantMessage();
        if (c.queueDraft) {
            const QString id = ruleDraft(QStringLiteral("tnt.rent_overdue"), QStringLiteral("tnt.rent_overdue"), installmentRefs());
            request = {.audience = QStringLiteral("tenant"), .refs = installmentRefs(), .existingDraftId = id,
                       .existingTemplateKey = QStringLiteral("tnt.rent_overdue")};
        }
        auto* d = open(request);
        // Both links are built from the text now in the box, so they equal what the dialog will
        // try; a link differing by one character would not be refused.
        const QString desktop = waDesktopUri(QStringLiteral("966501234567"), d->textEdit()->toPlainText());
        const QString web = waMeUri(QStringLiteral("966501234567"), d->textEdit()->toPlainText());
        launcher().handled.insert(QStringLiteral("whatsapp"));
        // Refusing only the desktop link would not be enough, as the dialog goes on to the web
        // link when the first one fails. The assignment also replaces the refusals of the pass
        // before.
        launcher().refused = {desktop, web};
        ASSERT_TRUE(d->openButton()->isEnabled());
        QTest::mouseClick(d->openButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return d->problemLine()->isVisible(); }, test::kAwaitLimitMs));
        EXPECT_EQ(d->problemLine()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(snackText(), QString()) << "said where the user is, not under the dialog";
        EXPECT_FALSE(d->isConfirming());
        EXPECT_TRUE(d->openButton()->isEnabled());
        // The draft is stored before a link is tried, so it has an id although nothing opened.
        ASSERT_TRUE(d->draftId());
        EXPECT_EQ(text("SELECT status FROM message_outbox WHERE id = ?1", {*d->draftId()}), QStringLiteral("draft"));
        EXPECT_EQ(text("SELECT coalesce(sent_at, '') FROM message_outbox WHERE id = ?1", {*d->draftId()}), QString());
        QPushButton* copy = d->copyLinkButton();
        ASSERT_TRUE(copy->isVisible());
        EXPECT_EQ(copy->text(), QString::fromUtf8(c.copy));
        copy->click();
        // The link offered is the web one, which the user can paste into any browser; the desktop
        // link needs a program for its scheme.
        EXPECT_EQ(QApplication::clipboard()->text(), web);
        // The browser now takes it: the question comes and nothing failed is said.
        launcher().refused.clear();
        QTest::mouseClick(d->openButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return d->isConfirming(); }, test::kAwaitLimitMs));
        EXPECT_FALSE(d->problemLine()->isVisible());
        EXPECT_FALSE(copy->isVisible());
        d->close();
    }
}

// `open` itself checks the first half of this: it fails if loading does not end when the recipient
// cannot be found. The dialog then has to stay up with sending disabled and a working cancel
// button, though the tenant `ten-1` with a good number exists and must not be used instead.
TEST_F(SendMessageDialogTest, AnUnknownRecipientEndsLoadingWithNothingToSend) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    // A tenant that does not exist: no recipient.
    auto* d = open({.audience = QStringLiteral("tenant"),
                    .refs = {.entityTable = QStringLiteral("tenants"), .entityId = QStringLiteral("nobody"), .tenantId = QStringLiteral("nobody")},
                    .initialTemplateKey = QStringLiteral("tnt.custom")});
    EXPECT_FALSE(d->openButton()->isEnabled());
    EXPECT_TRUE(d->cancelButton()->isEnabled());
    QPointer<SendMessageDialog> alive(d);
    d->cancelButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, test::kAwaitLimitMs));
}

}  // namespace
