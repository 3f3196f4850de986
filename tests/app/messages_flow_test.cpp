/*
 * Drives the messages section through the app's real widgets: a frame opens the whole app over a
 * database of its own, and the tests click through queue, send dialog and template editor as a
 * user does. Drafts come from the repository or from a run of the draft engine, and a send is
 * judged by the snack bar, the queue and the rows in message_outbox. Loading and saving finish
 * later than the click that starts them, so the tests poll for a state up to a limit before they
 * go on. Figures in the expected texts follow from amounts in minor units and a clock fixed at 14
 * December 2026, which a test may move.
 */
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "support/fixtures/backup_fixtures.h"
#include "support/test_env.h"
#include "features/comms/application/comms_draft_engine.h"
#include "features/comms/application/comms_services.h"
#include "features/contracts/data/contracts_repository.h"
#include "features/payments/data/payments_repository.h"
#include "features/comms/data/url_launcher.h"
#include "features/comms/presentation/messages_screen.h"
#include "features/comms/presentation/review_queue_tab.h"
#include "features/comms/presentation/send_message_dialog.h"
#include "features/comms/presentation/template_editor_dialog.h"
#include "features/comms/presentation/templates_tab.h"
#include "features/tenants/presentation/tenant_detail_screen.h"
#include "l10n/bi_text.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/date_change.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/review_queue_driver.h"
#include "ui/components/dv_snack_bar.h"
#include "ui/components/dv_tab_button.h"
#include "ui/components/dv_tabs.h"

#include <QApplication>
#include <QFileInfo>
#include <QUuid>
#include <QLabel>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace dv;
using namespace dv::test;

namespace {

// The run's frame on the Messages section, with a recording launcher.
struct MessagesFrame {
    // Runs after f and root are built, so the rows are in the database before the window is first
    // shown. The checks are EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor does not allow.
    MessagesFrame() {
        // The language is shared by the whole process. The snack bar and warning texts expected
        // below are English, while message bodies follow the organization's locale instead.
        CurrentLanguage::set(QStringLiteral("en"));
        f.presentOrganization();
        f.scope->registry().provide<UrlLauncher>([](FeatureServices&) { return std::make_unique<RecordingUrlLauncher>(); });
        writeCommsOrg(f.scope->database(), QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"));
        writeCommsLease(f.scope->database());
        addCommsTenantPhone(f.scope->database(), "ten-1", "+966501234567", "mobile", true);
        // 150000 minor units are the 1,500.00 SAR of the expected texts. The due date lies 284
        // days before the clock's 14 December 2026, so the overdue rule has something to find from
        // the start.
        addCommsInstallment(f.scope->database(), "con-1", "inst-1", "2026-03-05", 150000);
        // snack() reads the bar from this host, which shows it over the root window.
        f.scope->snackBarHost().attach(&root);
        root.resize(1280, 800);
        root.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
        // go() and messageFromTenantPage() use routerView()->shell() without a null check, so both
        // must exist before a test goes anywhere.
        EXPECT_TRUE(QTest::qWaitFor([&] { return root.routerView() && root.routerView()->shell(); }, test::kAwaitLimitMs));
    }
    // Puts Arabic back for whatever runs later in the same process.
    ~MessagesFrame() { CurrentLanguage::set(QStringLiteral("ar")); }

    // Changes the location and polls until the Messages branch shows its screen. The branch is
    // null until it is built, and its current widget may still be another page, so both are looked
    // up again on each poll. Null comes back, with a failure recorded, when the limit passes.
    MessagesScreen* go(const QString& location) {
        f.scope->router().go(location);
        MessagesScreen* screen = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root.routerView()->shell()->branch(int(Section::Messages));
            screen = branch ? qobject_cast<MessagesScreen*>(branch->currentWidget()) : nullptr;
            return screen != nullptr;
        }, test::kAwaitLimitMs));
        return screen;
    }
    // The review queue on screen, once its first draft is read; null when it did not come.
    ReviewQueueTab* queueWithDrafts() {
        // Without a tab in the location the screen opens on the review queue. On any other tab the
        // cast gives null.
        auto* tab = qobject_cast<ReviewQueueTab*>(go(QStringLiteral("/messages"))->current());
        if (!tab || !QTest::qWaitFor([&] { return firstQueueDraft(*tab).isValid(); }, test::kAwaitLimitMs)) return nullptr;
        return tab;
    }
    // The send dialog of the queue's first draft ("Send via WhatsApp"), loaded; null when it did not come.
    SendMessageDialog* sendFirstQueued(ReviewQueueTab& queue) {
        // The first draft is looked up at the moment of the click, as the queue may have been read
        // again since it was last looked at.
        if (!clickQueuePart(*queue.view(), firstQueueDraft(queue), QueueLinePart::Send)) return nullptr;
        SendMessageDialog* dialog = nullptr;
        // The lambda stores the dialog it finds, so the pointer outlives the wait. A dialog that
        // is found but still loading keeps the wait going, since its text and buttons are not
        // ready to be checked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = topLevel<SendMessageDialog>()) && !dialog->isLoading(); }, test::kAwaitLimitMs));
        // Checked once more because EXPECT does not stop the method: after a timeout the pointer
        // may be null or point to a dialog that is still loading.
        return dialog && !dialog->isLoading() ? dialog : nullptr;
    }
    // The send dialog of the tenant page's message action, loaded; null when it did not come.
    SendMessageDialog* messageFromTenantPage(const QString& tenantId) {
        f.scope->router().go(QStringLiteral("/tenants/") + tenantId);
        TenantDetailScreen* page = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            auto* branch = root.routerView()->shell()->branch(int(Section::Tenants));
            page = branch ? dynamic_cast<TenantDetailScreen*>(branch->currentWidget()) : nullptr;
            // The page can be on screen before its tenant is read, and the message button is
            // pressed only once the tenant is there.
            return page && page->hasTenant();
        }, test::kAwaitLimitMs));
        if (!page) return nullptr;
        QTest::mouseClick(page->sendMessageButton(), Qt::LeftButton);
        SendMessageDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = topLevel<SendMessageDialog>()) && !dialog->isLoading(); }, test::kAwaitLimitMs));
        return dialog && !dialog->isLoading() ? dialog : nullptr;
    }
    // Empty while no bar is shown, so a caller can poll it against the text it expects.
    QString snack() {
        DvSnackBar* bar = f.scope->snackBarHost().current();
        return bar ? bar->textLabel()->text() : QString();
    }
    // Finds a visible top-level window of the type. A closed dialog can stay in Qt's list until it
    // is deleted, hence the visibility check. With two open it would return whichever comes first,
    // so the tests wait for one dialog to be gone before they open the next.
    template <typename W>
    W* topLevel() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<W*>(w); d && d->isVisible()) return d;
        return nullptr;
    }

    // Private folders: each frame opens a database of its own.
    struct Scope {
        // The random folder name keeps two frames from meeting in one database, also across runs.
        // The body can hand over clock and org because their initializers have run by then.
        Scope() : prefsStore(tempDir(QStringLiteral("messages-flow/") + QUuid::createUuid().toString(QUuid::WithoutBraces)) +
                                 QStringLiteral("/prefs.ini"),
                             QSettings::IniFormat) {
            AppScope::Overrides o;
            o.secureStore = std::make_shared<MemorySecureStore>();
            o.organization = org;
            // The data folders are the directory that holds prefs.ini, so preferences and database
            // share the frame's private folder.
            o.folders = std::make_shared<FixedFolders>(QFileInfo(prefsStore.fileName()).path());
            o.trayAvailable = [] { return false; };
            // The frame keeps its own pointer to the clock, so a test can move the time after the
            // scope is built.
            o.clock = clock;
            scope = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("fixture-key")), prefsStore, std::move(o));
        }
        // Called from the frame's constructor, when the scope already holds this source.
        void presentOrganization() { org->setPresent({QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QString()}); }
        QSettings prefsStore;
        // Expected texts depend on this day: an installment due on 2026-12-14 is due today, and
        // one due on 2026-12-16 is upcoming.
        std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        std::shared_ptr<StaticOrganizationSource> org = std::make_shared<StaticOrganizationSource>();
        // Declared after the store, clock and organization it is built from, so it is destroyed
        // before them.
        std::unique_ptr<AppScope> scope;
    } f;
    // Refers to the scope in f, so it must stay declared after f: members are built in this order
    // and destroyed in reverse.
    RootView root{*f.scope};
};

// The plain path of one draft: composed, opened from the queue, handed to WhatsApp, marked as
// sent. The draft is made by the repository and not by the engine, so the test holds the rendered
// body and can compare the dialog's text with it exactly.
TEST(MessagesFlow, AQueueDraftIsSentFromTheReviewQueue) {
    MessagesFrame m;
    DraftOptions o;
    o.ruleKey = QStringLiteral("tnt.rent_overdue");
    auto& repo = m.f.scope->get<CommsServices>().repository;
    const auto drafted = awaitResult(repo.composeDraft(QStringLiteral("tenant"), QStringLiteral("ar"),
                                                       {.entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("inst-1"),
                                                        .installmentId = QStringLiteral("inst-1")},
                                                       QStringLiteral("tnt.rent_overdue"), o));
    // The call can succeed and still give no draft, so both are checked before the value is used.
    ASSERT_TRUE(drafted.isOk() && drafted.value());

    ReviewQueueTab* queue = m.queueWithDrafts();
    ASSERT_NE(queue, nullptr);
    SendMessageDialog* dialog = m.sendFirstQueued(*queue);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->textEdit()->toPlainText(), drafted.value()->renderedBody);
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    // The button for marking as sent belongs to the confirming step, which follows the opening of
    // WhatsApp, so the test waits for that step before pressing it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isConfirming(); }, test::kAwaitLimitMs));
    QTest::mouseClick(dialog->markSentButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.snack() == QStringLiteral("Message recorded as sent"); }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue->groupCount() == 0; }, test::kAwaitLimitMs)) << "the sent draft leaves the queue";
}

// The draft engine may set a reminder aside while the user has it open (next
// week's copy drafted, or midnight after its due day): what the user typed
// stays in the dialog, and "Mark as sent" records the row they opened with the
// text sent, and nothing of that rule and installment waits any more.
TEST(MessagesFlow, AReminderSetAsideWhileOpenIsStillSentAndRecorded) {
    // Plain ASCII, so keyClicks can type it one key at a time.
    const QString typed = QStringLiteral("Please pay the 1,500.00 SAR by Sunday.");
    const struct {
        const char* what;
        const char* rule;
        const char* dueDate;
        QDateTime engineRunsAt;
        // The status the opened row must have after the engine's second run. A weekly reminder is
        // replaced and becomes superseded, while one about today loses its point at midnight and
        // becomes lapsed.
        const char* setAsideAs;
        bool typesText;
        // Whether the second run writes another row: seven days on, the overdue rule drafts again,
        // but a day after the due date the due-today rule does not.
        bool newerCopy;
    } cases[] = {
        {"next week's copy, text typed", "tnt.rent_overdue", "2026-03-05", QDateTime(QDate(2026, 12, 21), QTime(10, 0)), "superseded", true, true},
        {"next week's copy, text as drafted", "tnt.rent_overdue", "2026-03-05", QDateTime(QDate(2026, 12, 21), QTime(10, 0)), "superseded", false, true},
        {"midnight after the due day, text typed", "tnt.rent_due_today", "2026-12-14", QDateTime(QDate(2026, 12, 15), QTime(0, 1)), "lapsed", true, false},
        {"midnight after the due day, text as drafted", "tnt.rent_due_today", "2026-12-14", QDateTime(QDate(2026, 12, 15), QTime(0, 1)), "lapsed", false, false},
    };
    // Plays one case in a frame of its own. As a failed ASSERT returns from the lambda alone, the
    // remaining cases still run.
    const auto sendSetAside = [&](const auto& c) {
        MessagesFrame m;
        AppDatabase& db = m.f.scope->database();
        // Due date and rule must be set before the engine runs, because the run drafts from what
        // it finds then. For the overdue cases the date is the one the frame wrote already.
        runSql(db, {QStringLiteral("UPDATE installments SET due_date = '%1' WHERE id = 'inst-1'").arg(QLatin1String(c.dueDate)),
                    QStringLiteral("UPDATE automation_rules SET enabled = 1 WHERE rule_key = '%1'").arg(QLatin1String(c.rule))});
        // Exactly one draft, so the id read below without a WHERE can belong to no other row.
        ASSERT_EQ(awaitResult(CommsDraftEngine(db, m.f.scope->clock()).evaluate()), 1);
        // Reads the first cell of a query as text. The statement and its values are captured by
        // copy, as the work is handed to the database. Anything but text, a number included, comes
        // back as "<null>".
        const auto read = [&](const QString& sql, std::vector<SqlValue> binds = {}) {
            return awaitResult(db.run<QString>([sql, binds](DbSession& s) -> Result<QString> {
                const SqlValue v = s.select(sql, binds).at(0, 0);
                return std::holds_alternative<QString>(v) ? std::get<QString>(v) : QStringLiteral("<null>");
            })).value();
        };
        const QString opened = read(QStringLiteral("SELECT id FROM message_outbox"));

        ReviewQueueTab* queue = m.queueWithDrafts();
        ASSERT_NE(queue, nullptr);
        SendMessageDialog* dialog = m.sendFirstQueued(*queue);
        ASSERT_NE(dialog, nullptr);
        // Becomes null when the dialog is deleted, which tells a closed dialog from an open one
        // without touching the raw pointer.
        QPointer<SendMessageDialog> alive(dialog);
        if (c.typesText) {
            // Selecting first makes the typed text replace the draft instead of being added to it.
            dialog->textEdit()->selectAll();
            QTest::keyClicks(dialog->textEdit(), typed);
        }
        const QString text = dialog->textEdit()->toPlainText();
        // Holds both ways: a typed text must have arrived whole, and an untouched draft must
        // differ from it, or the two kinds of case would prove the same thing.
        ASSERT_EQ(text == typed, c.typesText);

        // The engine runs meanwhile, on the run's new date.
        test::moveClockTo(*m.f.clock, m.f.scope->dates(), c.engineRunsAt);
        // The number of drafts is not looked at here. What counts is the status of the opened row,
        // polled by its id next.
        awaitResult(CommsDraftEngine(db, m.f.scope->clock()).evaluate());
        ASSERT_TRUE(QTest::qWaitFor([&] { return read(QStringLiteral("SELECT status FROM message_outbox WHERE id = ?1"), {opened}) == QLatin1String(c.setAsideAs); },
                                    test::kAwaitLimitMs));
        // max(id) over no rows is NULL, which read() would turn into "<null>". ifnull makes it an
        // empty string, so isEmpty() tells whether another row exists.
        const QString newer = read(QStringLiteral("SELECT ifnull(max(id), '') FROM message_outbox WHERE id <> ?1"), {opened});
        ASSERT_EQ(!newer.isEmpty(), c.newerCopy);
        if (c.newerCopy) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return queue->groupCount() == 1; }, test::kAwaitLimitMs)) << "the newer copy waits";
        }

        QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
        // The wait also ends when the dialog disappears, so that failure shows at once. The test
        // of alive comes first, which keeps isConfirming() from being called on a deleted dialog.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alive || dialog->isConfirming(); }, test::kAwaitLimitMs));
        ASSERT_TRUE(alive) << "the dialog stays, and WhatsApp opens with the text";
        // Neither the engine's run nor the opening of WhatsApp may have replaced what stood in the
        // editor.
        EXPECT_EQ(dialog->textEdit()->toPlainText(), text);
        QTest::mouseClick(dialog->markSentButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.snack() == QStringLiteral("Message recorded as sent"); }, test::kAwaitLimitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, test::kAwaitLimitMs));
        // Status and body are joined to check both in one read. With typed text the row gives
        // "sent_manual|Please pay the 1,500.00 SAR by Sunday."
        EXPECT_EQ(read(QStringLiteral("SELECT status || '|' || rendered_body FROM message_outbox WHERE id = ?1"), {opened}),
                  QStringLiteral("sent_manual|") + text);
        if (c.newerCopy) {
            // Sending the older copy must also take the newer one out of waiting, or the tenant
            // would be asked twice for the same installment.
            EXPECT_EQ(read(QStringLiteral("SELECT status FROM message_outbox WHERE id = ?1"), {newer}), QStringLiteral("superseded"));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return queue->groupCount() == 0; }, test::kAwaitLimitMs)) << "nothing of it waits any more";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sendSetAside(c);
    }
}

// A reminder queued while its installment was open follows the payments: after
// a part-payment it asks for what is left, in the queue and in the send dialog
// opened from it; paid in full it leaves the queue; the receipt voided, it is
// back with the figures of that moment, at once: the engine's run in between
// set it aside, and the void brings it back without waiting for the next run.
TEST(MessagesFlow, AQueuedReminderFollowsThePaymentsOfItsInstallment) {
    MessagesFrame m;
    AppDatabase& db = m.f.scope->database();
    // The locale decides the language of the message body, and the sentence searched for below is
    // English.
    runSql(db, {QStringLiteral("UPDATE organizations SET default_locale = 'en'"),
                QStringLiteral("UPDATE automation_rules SET enabled = 1 WHERE rule_key = 'tnt.rent_overdue'")});
    ASSERT_EQ(awaitResult(CommsDraftEngine(db, m.f.scope->clock()).evaluate()), 1);
    // Pays against the contract, whose one installment is inst-1. The amount is in minor units:
    // 50000 is 500.00 SAR.
    const auto pay = [&](std::int64_t minor) {
        ASSERT_TRUE(awaitResult(m.f.scope->payments().recordPayment(Money(minor), QStringLiteral("con-1"), QStringLiteral("cash"),
                                                                    QDate(2026, 12, 14), std::nullopt))
                        .isOk());
    };
    // Voids the payment with the highest receipt number. At that stage it is the second one, of
    // 1,000.00, so 500.00 of the 1,500.00 stays paid and 1,000.00 is owed again.
    const auto voidLatest = [&] {
        const auto id = awaitResult(db.run<QString>([](DbSession& s) -> Result<QString> {
            return std::get<QString>(s.select(QStringLiteral("SELECT id FROM payments ORDER BY receipt_no DESC LIMIT 1")).at(0, 0));
        }));
        ASSERT_TRUE(id.isOk());
        ASSERT_TRUE(awaitResult(m.f.scope->payments().voidPayment(id.value(), QStringLiteral("cheque bounced"))).isOk());
    };
    // The stages build on each other and must run in this order: 1,500.00 owed, then 1,000.00
    // after 500.00 is paid, nothing after another 1,000.00, and 1,000.00 again once that receipt
    // is voided.
    const struct {
        const char* what;
        std::function<void()> act;
        QString left;  // empty: the reminder is not offered
    } stages[] = {
        {"drafted", [] {}, QStringLiteral("1,500.00 SAR")},
        {"paid in part", [&] { pay(50000); }, QStringLiteral("1,000.00 SAR")},
        {"paid in full, the engine's run sets it aside",
         [&] {
             pay(100000);
             awaitResult(CommsDraftEngine(db, m.f.scope->clock()).evaluate());
         },
         {}},
        {"receipt voided", voidLatest, QStringLiteral("1,000.00 SAR")},
    };

    // Screen and queue are opened once and kept through the stages, so the list has to follow the
    // payments without the user leaving the page.
    MessagesScreen* screen = m.go(QStringLiteral("/messages"));
    auto* queue = qobject_cast<ReviewQueueTab*>(screen->current());
    ASSERT_NE(queue, nullptr);
    const auto shown = [&] { return queueBodies(*queue); };
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.what);
        stage.act();
        // The full stop after the amount pins the end of the sentence. In the stage with nothing
        // left this text is not used.
        const QString says = QStringLiteral("the remaining balance is ") + stage.left + QLatin1Char('.');
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QStringList bodies = shown();
            // With a balance there must be exactly one reminder carrying the new figure, so a
            // second copy beside the old one fails too.
            return stage.left.isEmpty() ? bodies.isEmpty() : bodies.size() == 1 && bodies.front().contains(says);
        }, test::kAwaitLimitMs)) << shown().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // With nothing to offer the badge is absent, not "0".
            const std::optional<QString> badge = screen->tabs()->button(0)->tab().count;
            return stage.left.isEmpty() ? !badge : badge == QStringLiteral("1");
        }, test::kAwaitLimitMs)) << "the tab's badge counts what is offered";
        if (stage.left.isEmpty()) continue;

        SendMessageDialog* dialog = m.sendFirstQueued(*queue);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->textEdit()->toPlainText().contains(says)) << dialog->textEdit()->toPlainText().toStdString();
        // Cancelling keeps the draft for the next stage. The dialog must be gone before then, or
        // the search for an open dialog could find this one again.
        QPointer<SendMessageDialog> alive(dialog);
        dialog->cancelButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, test::kAwaitLimitMs));
    }
    // group_concat covers all rows of the outbox, so a plain "draft" also proves there is a single
    // row. Two would read "draft,draft".
    const auto drafts = awaitResult(db.run<QString>([](DbSession& s) -> Result<QString> {
        return std::get<QString>(s.select(QStringLiteral("SELECT group_concat(status) FROM message_outbox")).at(0, 0));
    }));
    EXPECT_EQ(drafts.value(), QStringLiteral("draft")) << "the reminder's row was kept throughout";
}

// From the tenant's page a reminder is about their next open installment;
// with nothing open it says so and WhatsApp stays closed.
TEST(MessagesFlow, AReminderFromTheTenantPageCarriesItsFigures) {
    MessagesFrame m;
    // The open case comes first because the other one pays the installment off in the same
    // database.
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "an open installment" : "nothing open");
        // Equal to the full amount the frame wrote, so nothing is left open.
        if (!open) runSql(m.f.scope->database(), {QStringLiteral("UPDATE installments SET paid_amount_minor = 150000")});
        SendMessageDialog* dialog = m.messageFromTenantPage(QStringLiteral("ten-1"));
        ASSERT_TRUE(dialog);
        QComboBox* choice = dialog->templateChoice();
        // findData gives -1 until the template list has been read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return choice->findData(QStringLiteral("tnt.rent_upcoming")) >= 0; }, test::kAwaitLimitMs));
        choice->setCurrentIndex(choice->findData(QStringLiteral("tnt.rent_upcoming")));
        // Setting the index from code does not make a combo box emit activated, which Qt keeps for
        // a choice by the user, so the test emits it.
        emit choice->activated(choice->currentIndex());
        // The phrase stands in the chosen template, so its arrival shows that the body was
        // rendered anew. It is Arabic although the interface is English here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->textEdit()->toPlainText().contains(QStringLiteral("نذكّركم")); }, test::kAwaitLimitMs));
        const QString body = dialog->textEdit()->toPlainText();
        EXPECT_TRUE(body.contains(QStringLiteral("عقد رقم C-2025-001."))) << body.toStdString();
        if (open) {
            // 150000 minor units print as 1,500.00, and 2026-03-05 prints day first as 05/03/2026.
            // The match stops at the opening bracket, so what follows inside it is not checked.
            EXPECT_TRUE(body.contains(QStringLiteral("بمبلغ 1,500.00 ر.س تستحق بتاريخ 05/03/2026 (الموافق "))) << body.toStdString();
            EXPECT_FALSE(dialog->emptyWarning()->isVisible());
            EXPECT_TRUE(dialog->openButton()->isEnabled());
        } else {
            EXPECT_TRUE(dialog->emptyWarning()->isVisible());
            EXPECT_TRUE(dialog->emptyWarning()->text().startsWith(QStringLiteral("This tenant has no open installment on an active contract")));
            EXPECT_FALSE(dialog->openButton()->isEnabled());
        }
        QPointer<SendMessageDialog> alive(dialog);
        dialog->cancelButton()->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, test::kAwaitLimitMs));
    }
}

// After a part-payment the upcoming and due-today reminders ask for what is
// still owed, in the office's message language.
TEST(MessagesFlow, RentRemindersAfterAPartPaymentAskForWhatIsStillOwed) {
    // What is owed after 2,000.00 is paid on each lease. The upcoming one is 350000 + 52500 -
    // 200000 = 202500, printed 2,025.00, and the one due today is 345000 - 200000 = 145000,
    // printed 1,450.00.
    const struct {
        const char* locale;
        QString upcoming;
        QString dueToday;
    } cases[] = {
        {"ar", QStringLiteral("نذكّركم بأن دفعة الإيجار بمبلغ 2,025.00 ر.س تستحق بتاريخ 16/12/2026"),
         QStringLiteral("نذكّركم بأن دفعة الإيجار بمبلغ 1,450.00 ر.س تستحق اليوم 14/12/2026")},
        {"en", QStringLiteral("a rent payment of 2,025.00 SAR is due on 16/12/2026"),
         QStringLiteral("A rent payment of 1,450.00 SAR is due today (14/12/2026)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // A new frame for each locale, as the payments and drafts of the first round would change
        // the figures of the second.
        MessagesFrame m;
        AppDatabase& db = m.f.scope->database();
        // 4,025.00 due in two days on one lease, 3,450.00 due today on another; 2,000.00 paid on each.
        runSql(db, {QStringLiteral("UPDATE organizations SET default_locale = '%1'").arg(QLatin1String(c.locale)),
                    QStringLiteral("UPDATE installments SET due_date = '2026-12-16', base_amount_minor = 350000, "
                                   "vat_amount_minor = 52500 WHERE id = 'inst-1'"),
                    QStringLiteral("UPDATE automation_rules SET enabled = 1 WHERE rule_key IN ('tnt.rent_upcoming', 'tnt.rent_due_today')")});
        // Has its own contract, tenant, owner and unit, so a payment on one lease cannot count
        // towards the other.
        writeCommsLease(db, {.contractId = QStringLiteral("con-2"), .contractNo = QStringLiteral("C-2025-002"),
                             .tenantId = QStringLiteral("ten-2"), .ownerId = QStringLiteral("own-2"),
                             .unitNames = {QStringLiteral("شقة 2")}});
        addCommsInstallment(db, "con-2", "inst-2", "2026-12-14", 345000);
        // Paid before the engine runs, so here the balance is already reduced when the drafts are
        // first written.
        for (const char* contract : {"con-1", "con-2"})
            ASSERT_TRUE(awaitResult(m.f.scope->payments().recordPayment(Money(200000), QString::fromLatin1(contract), QStringLiteral("cash"),
                                                                        QDate(2026, 12, 14), std::nullopt))
                            .isOk());
        EXPECT_EQ(awaitResult(CommsDraftEngine(db, m.f.scope->clock()).evaluate()), 2);

        MessagesScreen* screen = m.go(QStringLiteral("/messages"));
        auto* queue = qobject_cast<ReviewQueueTab*>(screen->current());
        ASSERT_NE(queue, nullptr);
        // Filled by the wait and kept, so the checks below look at the same reading that ended it.
        QStringList shown;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            shown = queueBodies(*queue);
            return shown.size() == 2;
        }, test::kAwaitLimitMs));
        // The bodies are searched as one text because their order in the queue does not matter
        // here.
        const QString all = shown.join(QLatin1Char('\n'));
        EXPECT_TRUE(all.contains(c.upcoming)) << all.toStdString();
        EXPECT_TRUE(all.contains(c.dueToday)) << all.toStdString();
        // The full amounts must appear in neither reminder, not even beside the balance.
        EXPECT_FALSE(all.contains(QStringLiteral("4,025.00")) || all.contains(QStringLiteral("3,450.00"))) << all.toStdString();
    }
}

// An early renewal leaves the renewed contract holding the unit, and owed,
// until its own end: the tenant's reminder asks for its open installment, not
// for the successor's first one a term away.
TEST(MessagesFlow, AfterAnEarlyRenewalTheTenantReminderIsAboutTheRenewedContract) {
    MessagesFrame m;
    AppDatabase& db = m.f.scope->database();
    // Con-1 now runs through 2026 and has 17 days left on the fixed date, with its installment of
    // 10,000.00 due that very day. The renewal below is therefore made before the old term ends.
    runSql(db, {QStringLiteral("UPDATE contracts SET start_date = '2026-01-01', end_date = '2026-12-31' WHERE id = 'con-1'"),
                QStringLiteral("UPDATE installments SET due_date = '2026-12-14', base_amount_minor = 1000000 WHERE id = 'inst-1'")});
    const auto renewed = awaitResult(m.f.scope->contracts().renew(QStringLiteral("con-1"), QDate(2027, 12, 31), std::nullopt,
                                                                   QDate(2027, 1, 1)));
    ASSERT_TRUE(renewed.isOk());

    SendMessageDialog* dialog = m.messageFromTenantPage(QStringLiteral("ten-1"));
    ASSERT_TRUE(dialog);
    // Checked before a template is chosen: the dialog settles on contract and installment when it
    // opens from the tenant page.
    EXPECT_EQ(dialog->refs().contractId, QStringLiteral("con-1"));
    EXPECT_EQ(dialog->refs().installmentId, QStringLiteral("inst-1"));
    dialog->chooseTemplate(QStringLiteral("tnt.rent_due_today"));
    // The dialog already shows some text when it opens, so the wait is for a phrase of the
    // due-today template.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->textEdit()->toPlainText().contains(QStringLiteral("تستحق اليوم")); },
                                test::kAwaitLimitMs));
    const QString body = dialog->textEdit()->toPlainText();
    EXPECT_TRUE(body.contains(QStringLiteral("بمبلغ 10,000.00 ر.س تستحق اليوم 14/12/2026"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("عقد رقم C-2025-001."))) << body.toStdString();
    QPointer<SendMessageDialog> alive(dialog);
    dialog->cancelButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, test::kAwaitLimitMs));
}

TEST(MessagesFlow, ATemplateIsEditedFromTheTemplatesTab) {
    MessagesFrame m;
    // The tab named in the location is opened directly. It has index 2 on the screen.
    MessagesScreen* screen = m.go(QStringLiteral("/messages?tab=templates"));
    ASSERT_EQ(screen->tab(), 2);
    QWidget* row = nullptr;
    // Rows are found by object name, and none exists until the templates are read. The first one
    // found will do, as its id is read from the row itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = screen->findChild<QWidget*>(QStringLiteral("templateRow"))) != nullptr; }, test::kAwaitLimitMs));
    QTest::mouseClick(row, Qt::LeftButton);
    TemplateEditorDialog* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = m.topLevel<TemplateEditorDialog>()) != nullptr; }, test::kAwaitLimitMs));
    // Taken before the save, so the database check at the end does not depend on the row widget
    // any more.
    const QString id = row->property("templateId").toString();
    // Keeps a placeholder in the new text: the editor must store it as written, not filled in with
    // a name.
    editor->textEdit()->setPlainText(QStringLiteral("نص جديد {{tenantName}}"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.snack() == QStringLiteral("Template saved"); }, test::kAwaitLimitMs));
    // Read straight from the table, since the snack bar alone would not show what was stored.
    auto body = awaitResult(m.f.scope->database().run<QString>([id](DbSession& s) -> Result<QString> {
        return std::get<QString>(s.select(QStringLiteral("SELECT body FROM message_templates WHERE id = ?1"), {id}).at(0, 0));
    }));
    EXPECT_EQ(body.value(), QStringLiteral("نص جديد {{tenantName}}"));
}

}  // namespace
