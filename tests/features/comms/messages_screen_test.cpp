// The Messages section on the seam: tabs from the query, the review queue,
// the history, the template editor and the reminders card.
#include "features/comms/presentation/comms_rules_card.h"
#include "features/comms/presentation/history_tab.h"
#include "features/comms/presentation/messages_screen.h"
#include "features/comms/presentation/review_queue_tab.h"
#include "features/comms/presentation/review_queue_view.h"
#include "features/comms/presentation/send_message_dialog.h"
#include "features/comms/presentation/template_editor_dialog.h"
#include "features/comms/presentation/templates_tab.h"
#include "features/comms/application/message_composer.h"

#include "comms_ui_fixture.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/review_queue_driver.h"
#include "ui/components/dv_tabs.h"
#include "ui/components/dv_tab_button.h"
#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model.h"
#include "support/test_env.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QTableView>
#include <QTextBlock>
#include <QTextBrowser>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

using namespace dv;
using namespace dv::test;

namespace {

// Records what the queue asks the composer for.
struct RecordingComposer final : MessageComposer {
    QFuture<void> showSendMessageDialog(QWidget*, const SendMessageRequest& r) override {
        requests.push_back(r);
        return QtFuture::makeReadyFuture();
    }
    std::vector<SendMessageRequest> requests;
};

class MessagesScreenTest : public CommsUiTest {
protected:
    MessagesScreen* openScreen(const QString& location) {
        auto* s = dynamic_cast<MessagesScreen*>(f.show(f.open(location)));
        EXPECT_NE(s, nullptr);
        return s;
    }
    template <typename W>
    QList<W*> all(QWidget* in, const QString& name) {
        return in->findChildren<W*>(name);
    }

    QString status(const QString& id) { return text("SELECT status FROM message_outbox WHERE id = ?1", {id}); }
    // Drafts of the overdue rule, each about an installment of its own.
    QStringList overdueDrafts(int count) {
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            const QString installment = QStringLiteral("inst-o%1").arg(++installments_);
            addCommsInstallment(f.database(), "con-1", installment, "2026-02-05", 150000);
            ids << ruleDraft("tnt.rent_overdue", "tnt.rent_overdue",
                             {.entityTable = QStringLiteral("installments"), .entityId = installment, .installmentId = installment});
        }
        return ids;
    }
    ReviewQueueTab* openQueue() { return dynamic_cast<ReviewQueueTab*>(openScreen(QStringLiteral("/messages"))->current()); }

    // How a held key's repeats reach the application: as Qt marks them when it
    // reads an X11 repeat's release and press together; as it hands them over
    // when it reads them apart (a busy loop): a plain release and a plain press
    // at one server time; or as presses alone.
    enum class Repeats { ReadTogether, ReadApart, PressesAlone };
    // A key held on `target` through `repeats` repeats and let go, each event
    // at the next server time; before each repeat `next(i)` moves to where it
    // lands, and `between(i)` comes between its release and its press.
    void holdKey(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers, Repeats how, int repeats,
                 const std::function<void(int)>& next = {}, const std::function<void(int)>& between = {}) {
        const auto send = [&](QEvent::Type type, bool marked) {
            QKeyEvent event(type, key, modifiers, QString(), marked);
            event.setTimestamp(serverTime_);
            QCoreApplication::sendEvent(&target, &event);
        };
        send(QEvent::KeyPress, false);
        for (int i = 1; i <= repeats; ++i) {
            serverTime_ += 33;
            if (next) next(i);
            if (how != Repeats::PressesAlone) send(QEvent::KeyRelease, how == Repeats::ReadTogether);
            if (between) between(i);
            send(QEvent::KeyPress, how == Repeats::ReadTogether);
        }
        serverTime_ += 40;
        send(QEvent::KeyRelease, false);
        serverTime_ += 500;
    }

private:
    int installments_ = 0;
    quint64 serverTime_ = 1000;
};

TEST_F(MessagesScreenTest, TheQueryPicksTheTab) {
    EXPECT_EQ(openScreen(QStringLiteral("/messages?tab=templates"))->tab(), 2);
    EXPECT_NE(dynamic_cast<TemplatesTab*>(openScreen(QStringLiteral("/messages?tab=templates"))->current()), nullptr);
    EXPECT_NE(dynamic_cast<HistoryTab*>(openScreen(QStringLiteral("/messages?tab=history"))->current()), nullptr);
    EXPECT_NE(dynamic_cast<ReviewQueueTab*>(openScreen(QStringLiteral("/messages?tab=x"))->current()), nullptr);
}

TEST_F(MessagesScreenTest, TheQueueGroupsDraftsByRuleAndSendsOrSkipsThem) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    // Overdue reminders wait for installments past their due date, an upcoming one for one ahead of it.
    runSql(f.database(), {QStringLiteral("UPDATE installments SET due_date = '2026-02-05' WHERE id = 'inst-1'")});
    addCommsInstallment(f.database(), "con-1", "inst-2", "2026-02-20", 150000);
    addCommsInstallment(f.database(), "con-1", "inst-3", "2026-04-05", 150000);
    auto* composer = new RecordingComposer;
    f.registry().provide<MessageComposer>([composer](FeatureServices&) { return std::unique_ptr<MessageComposer>(composer); });
    const QString overdue = ruleDraft("tnt.rent_overdue", "tnt.rent_overdue", installmentRefs());
    ruleDraft("tnt.rent_overdue", "tnt.rent_overdue",
              {.entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("inst-2"), .installmentId = QStringLiteral("inst-2")});
    const QString expiring = ruleDraft("tnt.lease_expiring", "tnt.lease_expiring",
                                       {.entityTable = QStringLiteral("contracts"), .entityId = QStringLiteral("con-1"),
                                        .contractId = QStringLiteral("con-1")});

    auto* screen = openScreen(QStringLiteral("/messages"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->tabs()->button(0)->tab().count == QStringLiteral("3"); }, test::kAwaitLimitMs));
    auto* queue = dynamic_cast<ReviewQueueTab*>(screen->current());
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->groupCount() == 2 && queueBodies(*queue).size() == 3; }, test::kAwaitLimitMs));
    ReviewQueueModel& model = *queue->model();
    ReviewQueueView& view = *queue->view();
    const QModelIndex expiringGroup = model.index(0, 0), overdueGroup = model.index(1, 0);
    EXPECT_TRUE(expiringGroup.data().toString().startsWith(QStringLiteral("Lease expiring soon")));
    EXPECT_EQ(overdueGroup.data(Qt::AccessibleTextRole).toString(), overdueGroup.data().toString() + QStringLiteral(", 2 messages"));

    // Lines: a two-line text reads as one line; sending passes the draft's own references.
    const auto line = [&](const QString& id) { return model.indexOfDraft(id); };
    EXPECT_TRUE(line(expiring).data().toString().contains(QStringLiteral(" · ")));
    EXPECT_TRUE(line(expiring).data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("أحمد")));
    ASSERT_TRUE(clickQueuePart(view, line(expiring), QueueLinePart::Send));
    // The keyboard: Enter on a line sends it too.
    view.setFocus();
    view.setCurrentIndex(line(overdue));
    QTest::keyClick(&view, Qt::Key_Return);
    ASSERT_EQ(composer->requests.size(), 2u);
    EXPECT_EQ(composer->requests[0].existingDraftId, expiring);
    EXPECT_EQ(composer->requests[0].refs.contractId, QStringLiteral("con-1"));
    EXPECT_FALSE(composer->requests[0].refs.installmentId);
    EXPECT_EQ(composer->requests[1].existingDraftId, overdue);
    EXPECT_EQ(composer->requests[1].refs.installmentId, QStringLiteral("inst-1"));
    EXPECT_FALSE(composer->requests[1].refs.contractId);

    // A click on a header folds its group; "Skip" cancels the draft and the queue follows.
    ASSERT_TRUE(clickQueuePart(view, overdueGroup, QueueLinePart::Header));
    EXPECT_FALSE(view.isExpanded(overdueGroup));
    ASSERT_TRUE(clickQueuePart(view, line(expiring), QueueLinePart::Skip));
    ASSERT_TRUE(QTest::qWaitFor([&] { return text("SELECT status FROM message_outbox WHERE id = ?1", {expiring}) == "cancelled"; }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return queue->groupCount() == 1; }, test::kAwaitLimitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->tabs()->button(0)->tab().count == QStringLiteral("2"); }, test::kAwaitLimitMs));

    // The queue changed: the group the user closed stays closed.
    EXPECT_FALSE(view.isExpanded(model.groupIndex(QStringLiteral("tnt.rent_overdue"))));
    // Opened again (Space on its header), it stays open when a draft of another rule arrives.
    view.setCurrentIndex(model.groupIndex(QStringLiteral("tnt.rent_overdue")));
    QTest::keyClick(&view, Qt::Key_Space);
    ruleDraft("tnt.rent_upcoming", "tnt.rent_upcoming",
              {.entityTable = QStringLiteral("installments"), .entityId = QStringLiteral("inst-3"), .installmentId = QStringLiteral("inst-3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return queue->groupCount() == 2 && queueBodies(*queue).size() == 3; }, test::kAwaitLimitMs));
    for (int g = 0; g < 2; ++g) EXPECT_TRUE(view.isExpanded(model.index(g, 0)));
    EXPECT_EQ(composer->requests.size(), 2u) << "folding and skipping send nothing";
}

TEST_F(MessagesScreenTest, ADraftWithoutPhoneCannotBeSent) {
    const QString id = ruleDraft("tnt.rent_upcoming", "tnt.rent_upcoming", installmentRefs());
    f.registry().provide<MessageComposer>([](FeatureServices&) { return std::make_unique<RecordingComposer>(); });
    // Made now and owned by the registry: nothing in this test may ask for it.
    auto* composer = static_cast<RecordingComposer*>(&f.get<MessageComposer>());
    auto* screen = openScreen(QStringLiteral("/messages"));
    auto* queue = dynamic_cast<ReviewQueueTab*>(screen->current());
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstQueueDraft(*queue).isValid(); }, test::kAwaitLimitMs));
    ReviewQueueView& view = *queue->view();
    const QModelIndex line = queue->model()->indexOfDraft(id);
    const QRect info = view.partRect(line, QueueLinePart::Info);
    ASSERT_FALSE(view.partRect(line, QueueLinePart::NoNumber).isEmpty());
    ASSERT_FALSE(info.isEmpty());
    EXPECT_EQ(view.tipAt(info.center()), QStringLiteral("No WhatsApp number — add a phone to this contact first"));
    EXPECT_TRUE(line.data(Qt::AccessibleTextRole).toString().contains(QStringLiteral("No number")));
    ASSERT_TRUE(clickQueuePart(view, line, QueueLinePart::Send));
    view.setCurrentIndex(line);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(composer->requests.empty());
    ASSERT_TRUE(clickQueuePart(view, line, QueueLinePart::Skip));
    EXPECT_TRUE(QTest::qWaitFor([&] { return text("SELECT status FROM message_outbox WHERE id = ?1", {id}) == "cancelled"; }, test::kAwaitLimitMs));
}

// Whatever a click on Skip or Send does, a key and an assistive technology do
// too: each way on a draft of its own.
TEST_F(MessagesScreenTest, ALineIsSkippedOrSentByKeyAndByItsAccessibleActions) {
    auto* composer = new RecordingComposer;
    f.registry().provide<MessageComposer>([composer](FeatureServices&) { return std::unique_ptr<MessageComposer>(composer); });
    // Drafted before the tenant had a phone: it can be skipped, not sent.
    const QString unreachable = ruleDraft("tnt.rent_upcoming", "tnt.rent_upcoming", installmentRefs());
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    auto* screen = openScreen(QStringLiteral("/messages"));
    auto* queue = dynamic_cast<ReviewQueueTab*>(screen->current());
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstQueueDraft(*queue).isValid(); }, test::kAwaitLimitMs));
    ReviewQueueModel& model = *queue->model();
    ReviewQueueView& view = *queue->view();
    view.setFocus();
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(tree, nullptr);
    const auto lineOf = [&](const QModelIndex& index) { return tree->child(view.positionOf(index)); };
    const auto status = [&](const QString& id) { return text("SELECT status FROM message_outbox WHERE id = ?1", {id}); };

    // The line says what it offers; Send without a number is a disabled button and no action.
    const QModelIndex held = model.indexOfDraft(unreachable);
    QAccessibleInterface* heldLine = lineOf(held);
    ASSERT_NE(heldLine, nullptr);
    EXPECT_EQ(tree->indexOfChild(heldLine), view.positionOf(held));
    EXPECT_TRUE(heldLine->text(QAccessible::Name).endsWith(QStringLiteral("Skip (Delete key), Send via WhatsApp unavailable")))
        << heldLine->text(QAccessible::Name).toStdString();
    EXPECT_EQ(heldLine->actionInterface()->actionNames(), QStringList{QStringLiteral("skip")});
    ASSERT_EQ(heldLine->childCount(), 2);
    EXPECT_EQ(heldLine->child(1)->text(QAccessible::Name), QStringLiteral("Send via WhatsApp"));
    EXPECT_TRUE(heldLine->child(1)->state().disabled);
    EXPECT_EQ(view.tipAt(view.partRect(held, QueueLinePart::Skip).center()), QStringLiteral("Skip (Delete key)"));
    heldLine->actionInterface()->doAction(QStringLiteral("send"));
    heldLine->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    view.setCurrentIndex(held);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_TRUE(composer->requests.empty());

    enum class Way { Key, LineAction, Button, Menu };
    const struct {
        const char* name;
        Way way;
        QueueLinePart part;
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    } cases[] = {
        {"Delete skips", Way::Key, QueueLinePart::Skip, Qt::Key_Delete},
        {"Backspace skips", Way::Key, QueueLinePart::Skip, Qt::Key_Backspace},
        {"Enter sends", Way::Key, QueueLinePart::Send, Qt::Key_Return},
        {"the line's skip action", Way::LineAction, QueueLinePart::Skip},
        {"the line's send action", Way::LineAction, QueueLinePart::Send},
        {"the Skip button's press", Way::Button, QueueLinePart::Skip},
        {"the Send button's press", Way::Button, QueueLinePart::Send},
        {"Shift+F10 opens the menu with Skip", Way::Menu, QueueLinePart::Skip, Qt::Key_F10, Qt::ShiftModifier},
        {"the menu key opens the menu with Send", Way::Menu, QueueLinePart::Send, Qt::Key_Menu},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString installment = QStringLiteral("inst-k%1").arg(++n);
        addCommsInstallment(f.database(), "con-1", installment, "2026-02-05", 150000);
        const QString id = ruleDraft("tnt.rent_overdue", "tnt.rent_overdue",
                                     {.entityTable = QStringLiteral("installments"), .entityId = installment, .installmentId = installment});
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.draft(model.indexOfDraft(id)) != nullptr; }, test::kAwaitLimitMs));
        const QModelIndex line = model.indexOfDraft(id);
        const bool skip = c.part == QueueLinePart::Skip;
        const std::size_t sent = composer->requests.size();
        view.setCurrentIndex(line);
        switch (c.way) {
        case Way::Key: QTest::keyClick(&view, c.key, c.modifiers); break;
        case Way::LineAction: lineOf(line)->actionInterface()->doAction(QString::fromLatin1(skip ? "skip" : "send")); break;
        case Way::Button: lineOf(line)->child(skip ? 0 : 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction()); break;
        case Way::Menu: {
            QTest::keyClick(&view, c.key, c.modifiers);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view.lineMenu()->isVisible(); }, test::kAwaitLimitMs));
            const QList<QAction*> entries = view.lineMenu()->actions();
            ASSERT_EQ(entries.size(), 2);
            EXPECT_EQ(entries[0]->text(), QStringLiteral("Skip\tDelete"));
            EXPECT_EQ(entries[1]->text(), QStringLiteral("Send via WhatsApp\tEnter"));
            view.lineMenu()->close();
            entries[skip ? 0 : 1]->trigger();
            break;
        }
        }
        if (skip) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return status(id) == "cancelled"; }, test::kAwaitLimitMs));
            EXPECT_EQ(composer->requests.size(), sent);
        } else {
            ASSERT_EQ(composer->requests.size(), sent + 1);
            EXPECT_EQ(composer->requests.back().existingDraftId, id);
            EXPECT_EQ(status(id), "draft");
        }
    }
    EXPECT_EQ(status(unreachable), "draft");
}

// A skip is not taken back, so the keys skip only on a plain press: a held
// key skips its first draft and none after it (its repeats land on each next
// line as the queue moves up), and a modified key skips none; the keypad's
// Delete is a plain one.
TEST_F(MessagesScreenTest, OnlyAPlainPressOfDeleteOrBackspaceSkipsAndOnlyOnce) {
    runSql(f.database(), {QStringLiteral("UPDATE installments SET due_date = '2026-02-05'")});
    ReviewQueueTab* queue = openQueue();
    ReviewQueueModel& model = *queue->model();
    ReviewQueueView& view = *queue->view();
    const struct {
        const char* what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int repeats;
        int skipped;
    } cases[] = {
        {"Delete held", Qt::Key_Delete, Qt::NoModifier, 3, 1},
        {"Backspace held", Qt::Key_Backspace, Qt::NoModifier, 3, 1},
        {"the keypad's Delete held", Qt::Key_Delete, Qt::KeypadModifier, 3, 1},
        {"Ctrl+Delete", Qt::Key_Delete, Qt::ControlModifier, 0, 0},
        {"Shift+Delete held", Qt::Key_Delete, Qt::ShiftModifier, 3, 0},
        {"Alt+Backspace", Qt::Key_Backspace, Qt::AltModifier, 0, 0},
        {"Ctrl+Shift+Backspace", Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList ids = overdueDrafts(c.repeats + 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.draft(model.indexOfDraft(ids.back())) != nullptr; }, test::kAwaitLimitMs));
        view.setCurrentIndex(model.indexOfDraft(ids.front()));
        // The next draft under the held key, as the one before leaves the queue.
        holdKey(view, c.key, c.modifiers, Repeats::ReadTogether, c.repeats, [&](int i) { view.setCurrentIndex(model.indexOfDraft(ids[i])); });
        // Any skip asked for is written before a job posted after it ends.
        ASSERT_TRUE(awaitResult(f.database().run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; })).isOk());
        int skipped = 0;
        for (const QString& id : ids) skipped += status(id) == QLatin1String("cancelled") ? 1 : 0;
        EXPECT_EQ(skipped, c.skipped);
        if (c.skipped) {
            EXPECT_EQ(status(ids.front()), QStringLiteral("cancelled")) << "the draft pressed on";
        }
    }
}

// However a display hands over a held key's repeats, Delete or Backspace skips
// the draft pressed on and Enter or Space sends it, once; a press after the key
// was let go acts again, on the line it lands on.
TEST_F(MessagesScreenTest, AHeldKeySkipsOrSendsOnceHoweverItsRepeatsArrive) {
    auto* composer = new RecordingComposer;
    f.registry().provide<MessageComposer>([composer](FeatureServices&) { return std::unique_ptr<MessageComposer>(composer); });
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    const struct {
        const char* what;
        Qt::Key key;
        Repeats repeats;
    } cases[] = {
        {"Delete, repeats read together", Qt::Key_Delete, Repeats::ReadTogether},
        {"Delete, repeats read apart", Qt::Key_Delete, Repeats::ReadApart},
        {"Delete, repeats as presses alone", Qt::Key_Delete, Repeats::PressesAlone},
        {"Backspace, repeats read apart", Qt::Key_Backspace, Repeats::ReadApart},
        {"Enter, repeats read together", Qt::Key_Return, Repeats::ReadTogether},
        {"Enter, repeats read apart", Qt::Key_Return, Repeats::ReadApart},
        {"the keypad's Enter, repeats as presses alone", Qt::Key_Enter, Repeats::PressesAlone},
        {"Space, repeats read apart", Qt::Key_Space, Repeats::ReadApart},
    };
    constexpr int kRepeats = 4;
    ReviewQueueTab* queue = openQueue();
    ReviewQueueModel& model = *queue->model();
    ReviewQueueView& view = *queue->view();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool skip = c.key == Qt::Key_Delete || c.key == Qt::Key_Backspace;
        const QStringList ids = overdueDrafts(kRepeats + 2);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.draft(model.indexOfDraft(ids.back())) != nullptr; }, test::kAwaitLimitMs));
        const std::size_t asked = composer->requests.size();
        const auto pressOn = [&](int i) { view.setCurrentIndex(model.indexOfDraft(ids[i])); };
        pressOn(0);
        holdKey(view, c.key, Qt::NoModifier, c.repeats, kRepeats, pressOn);
        // Let go and pressed again: a press of its own.
        pressOn(kRepeats + 1);
        holdKey(view, c.key, Qt::NoModifier, c.repeats, 0);
        // Any skip asked for is written before a job posted after it ends.
        ASSERT_TRUE(awaitResult(f.database().run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; })).isOk());
        QStringList acted;
        for (const QString& id : ids)
            if (status(id) == QLatin1String("cancelled")) acted << id;
        for (std::size_t i = asked; i < composer->requests.size(); ++i) acted << composer->requests[i].existingDraftId.value_or(QString());
        EXPECT_EQ(acted, QStringList({ids.front(), ids.back()})) << (skip ? "skipped" : "sent");
    }
}

// A held Delete is one press while an engine run reloads the queue under it:
// its repeats land on the group's header, on lines not yet read and on the
// drafts that move up, and the application may lose the display between a
// repeat's release and its press. It skips the draft it was pressed on and no
// other; pressed on a header, it skips none.
TEST_F(MessagesScreenTest, AHeldDeleteSkipsOneDraftWhileTheQueueReloadsUnderIt) {
    const struct {
        const char* what;
        Repeats repeats;
        bool pressedOnHeader;
        bool leavesMidway;
    } cases[] = {
        {"repeats read apart", Repeats::ReadApart, false, false},
        {"repeats read together", Repeats::ReadTogether, false, false},
        {"repeats read apart, the display lost between a release and its press", Repeats::ReadApart, false, true},
        {"repeats as presses alone, pressed on the header", Repeats::PressesAlone, true, false},
        {"repeats read apart, pressed on the header", Repeats::ReadApart, true, false},
    };
    constexpr int kRepeats = 6;
    const QString overdueRule = QStringLiteral("tnt.rent_overdue");
    const ComposeRefs lease{.entityTable = QStringLiteral("contracts"), .entityId = QStringLiteral("con-1"), .contractId = QStringLiteral("con-1")};
    ReviewQueueTab* queue = openQueue();
    ReviewQueueModel& model = *queue->model();
    ReviewQueueView& view = *queue->view();
    const auto setState = [](Qt::ApplicationState state) {
        QApplicationStateChangeEvent change(state);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList ids = overdueDrafts(kRepeats + 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return model.draft(model.indexOfDraft(ids.back())) != nullptr; }, test::kAwaitLimitMs));
        view.setFocus();
        view.setCurrentIndex(c.pressedOnHeader ? model.groupIndex(overdueRule) : model.indexOfDraft(ids.front()));
        // Before each repeat a run drafts again and the lines reload; the repeat
        // lands on the header, then on the group's first line, in turn.
        const auto reload = [&](int i) {
            const QString drafted = ruleDraft(QStringLiteral("tnt.lease_expiring"), QStringLiteral("tnt.lease_expiring"), lease);
            ASSERT_TRUE(QTest::qWaitFor([&] { return model.indexOfDraft(drafted).isValid(); }, test::kAwaitLimitMs));
            const QModelIndex group = model.groupIndex(overdueRule);
            view.setCurrentIndex(i % 2 ? group : model.index(0, 0, group));
        };
        const auto leave = [&](int i) {
            if (!c.leavesMidway || i != 2) return;  // a repeat that lands on a draft
            setState(Qt::ApplicationInactive);
            setState(Qt::ApplicationActive);
        };
        holdKey(view, Qt::Key_Delete, Qt::NoModifier, c.repeats, kRepeats, reload, leave);
        // Any skip asked for is written before a job posted after it ends.
        ASSERT_TRUE(awaitResult(f.database().run<Unit>([](DbSession&) -> Result<Unit> { return Unit{}; })).isOk());
        QStringList skipped;
        for (const QString& id : ids)
            if (status(id) == QLatin1String("cancelled")) skipped << id;
        EXPECT_EQ(skipped, c.pressedOnHeader ? QStringList() : QStringList{ids.front()});
        // What is left is let go of before the next hold.
        for (const QString& id : ids) {
            if (status(id) == QLatin1String("draft")) {
                ASSERT_TRUE(awaitResult(repo().cancelDraft(id)).isOk());
            }
        }
    }
}

TEST_F(MessagesScreenTest, HistoryFiltersByStatusAndKeepsTheNewest500) {
    addCommsTenantPhone(f.database(), "ten-1", "+966501234567", "mobile", true);
    const QString sent = ruleDraft("tnt.rent_overdue", "tnt.rent_overdue", installmentRefs());
    ASSERT_TRUE(awaitResult(repo().markSentManual(sent, std::nullopt)).isOk());
    auto* screen = openScreen(QStringLiteral("/messages?tab=history"));
    auto* history = dynamic_cast<HistoryTab*>(screen->current());
    // 501 more drafts, the oldest first.
    ASSERT_TRUE(awaitResult(f.database().run<Unit>([](DbSession& s) -> Result<Unit> {
        for (int i = 0; i < 501; ++i)
            s.execute(QStringLiteral("INSERT INTO message_outbox (id, created_at, updated_at, template_key, locale, audience, "
                                     "entity_table, entity_id, channel, rendered_body, recipient_snapshot, status) VALUES "
                                     "(?1, ?2, ?2, 'tnt.custom', 'ar', 'tenant', 'tenants', 'ten-1', 'wa_manual', 'x', '{}', 'draft')"),
                      {QStringLiteral("h-%1").arg(i, 3, 10, QLatin1Char('0')), std::int64_t(1000 + i)});
        return Unit{};
    })).isOk());
    auto rows = [&] { return history->model()->rowCount(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 500; }, test::kAwaitLimitMs));
    EXPECT_LT(history->model()->rowOfId(QStringLiteral("h-001")), 0) << "the 501st newest is not listed";
    EXPECT_GE(history->model()->rowOfId(QStringLiteral("h-002")), 0);
    history->statusChoice()->setCurrentIndex(1);
    emit history->statusChoice()->activated(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->table()->showing() == DvLiveTable::Showing::Rows && rows() == 1; }, test::kAwaitLimitMs));
    EXPECT_EQ(history->model()->row(0).id, sent);
    EXPECT_EQ(history->model()->data(history->model()->index(0, 3), Qt::DisplayRole).toString(), HistoryTab::dateText(f.clock().nowMs()));
    history->setStatus(std::nullopt);
    history->setText(QStringLiteral("   "));
    EXPECT_FALSE(history->filter().text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 500; }, test::kAwaitLimitMs));
}

TEST_F(MessagesScreenTest, DatesReadDayMonthYearWithoutZeros) {
    EXPECT_EQ(HistoryTab::dateText(QDateTime(QDate(2026, 3, 5), QTime(12, 0)).toMSecsSinceEpoch()), QStringLiteral("5/3/2026"));
}

}  // namespace

namespace {

// A click (a tap) on a message opens it, one at a time.
TEST_F(MessagesScreenTest, ASingleClickOnAMessageOpensIt) {
    const QString id = ruleDraft("tnt.rent_overdue", "tnt.rent_overdue", installmentRefs());
    auto* screen = openScreen(QStringLiteral("/messages?tab=history"));
    auto* history = dynamic_cast<HistoryTab*>(screen->current());
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    QTableView* view = history->table()->view();
    const QPoint at = view->visualRect(history->model()->index(history->model()->rowOfId(id), 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(history->findChildren<QDialog*>(QStringLiteral("historyDetail")).size(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(history->findChildren<QDialog*>(QStringLiteral("historyDetail")).size(), 1);
    auto* detail = history->findChild<QDialog*>(QStringLiteral("historyDetail"));
    EXPECT_FALSE(detail->findChild<QTextBrowser*>()->toPlainText().isEmpty());
    detail->close();
}

TEST_F(MessagesScreenTest, AnArabicMessageOpensRightToLeftInTheEnglishInterface) {
    const QString id = ruleDraft("tnt.rent_overdue", "tnt.rent_overdue", installmentRefs());
    auto* screen = openScreen(QStringLiteral("/messages?tab=history"));
    auto* history = dynamic_cast<HistoryTab*>(screen->current());
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->table()->showing() == DvLiveTable::Showing::Rows; }, test::kAwaitLimitMs));
    history->table()->selectId(id);
    QTest::keyClick(history->table()->view(), Qt::Key_Return);
    auto* detail = history->findChild<QDialog*>(QStringLiteral("historyDetail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->findChild<QTextBrowser*>()->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(detail->findChild<QTextBrowser*>()->document()->begin().blockFormat().layoutDirection(), Qt::RightToLeft);
    detail->close();
}

}  // namespace
