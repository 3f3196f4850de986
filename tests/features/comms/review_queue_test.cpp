// The review queue at the size of a large office: only the drafts in view are
// read, a run keeps what the user sees in place, a hidden queue waits.
#include "features/comms/data/comms_repository.h"
#include "features/comms/data/queue_draft.h"
#include "features/comms/presentation/figures_changed_notice.h"
#include "features/comms/presentation/messages_screen.h"
#include "features/comms/presentation/queue_line.h"
#include "features/comms/presentation/review_queue_delegate.h"

#include "comms_ui_fixture.h"
#include "core/formatting/money_text.h"
#include "support/fixtures/date_change.h"
#include "support/fixtures/payment_fixtures.h"
#include "support/live_query_waits.h"
#include "support/review_queue_driver.h"
#include "ui/components/hidden_page_hold.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalSpy>

using namespace dv;
using namespace dv::test;

namespace {

// A line's text short of room gives way before a figure, never inside one:
// "4,00…" would read as another amount.
TEST(QueueLineText, ACutFallsBeforeAFigureNeverInIt) {
    const QFont font = QApplication::font();
    const QFontMetrics fm(font);
    const QString text = QStringLiteral("Rent of 4,000.00 SAR is due on 05/11/2026 under C-2026-0001 as agreed");
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char* shownUpTo;  // where the room runs out
        const char* expected;   // nullptr: cut where the room runs out, as any text
    } cases[] = {
        {"Rent of 4,00", "Rent of"},
        {"Rent of 4,000.00 SAR is due on 05/1", "Rent of 4,000.00 SAR is due on"},
        {"Rent of 4,000.00 SAR is due on 05/11/2026 under C-20", "Rent of 4,000.00 SAR is due on 05/11/2026 under"},
        {"Rent of 4,000.00 SAR is due on 05/11/2026 under C-2026-0001 as agr", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownUpTo);
        const int width = fm.horizontalAdvance(QString::fromUtf8(c.shownUpTo) + ellipsis) + 1;
        const QString shown = elidedBeforeFigure(font, text, width);
        EXPECT_EQ(shown, c.expected ? QString::fromUtf8(c.expected) + ellipsis : fm.elidedText(text, Qt::ElideRight, width));
    }
    EXPECT_EQ(elidedBeforeFigure(font, text, fm.horizontalAdvance(text) + 2), text);
}

class ReviewQueueTest : public CommsUiTest {
protected:
    // `count` overdue reminders, each on an installment of its own due on
    // 05/02/2026 (1,500.00 owed), the oldest first; their texts are made as the lines are read.
    void addOverdueDrafts(int count) {
        runSql(f.database(),
               {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO installments (id, created_at, updated_at, contract_id, seq_no, period_start, period_end, "
                               "due_date, base_amount_minor, vat_amount_minor, paid_amount_minor) "
                               "SELECT printf('inst-q%03d', i), 1, 1, 'con-1', 100 + i, '2026-02-05', '2026-02-05', '2026-02-05', "
                               "150000, 0, 0 FROM n")
                    .arg(count),
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO message_outbox (id, created_at, updated_at, dedup_key, rule_key, template_key, locale, "
                               "audience, audience_id, entity_table, entity_id, channel, rendered_body, recipient_snapshot, status) "
                               "SELECT printf('q%03d', i), 1000 + i, 1000 + i, printf('k%03d', i), 'tnt.rent_overdue', "
                               "'tnt.rent_overdue', 'en', 'tenant', 'ten-1', 'installments', printf('inst-q%03d', i), 'wa_manual', "
                               "'stored text', printf('{\"name\":\"Tenant %03d\",\"phone_e164\":\"+966501234567\"}', i), 'draft' FROM n")
                    .arg(count)});
    }
    ReviewQueueTab* openQueue() {
        auto* screen = dynamic_cast<MessagesScreen*>(f.show(f.open(QStringLiteral("/messages"))));
        auto* queue = screen ? dynamic_cast<ReviewQueueTab*>(screen->current()) : nullptr;
        EXPECT_NE(queue, nullptr);
        EXPECT_TRUE(queue && QTest::qWaitFor([&] { return firstQueueDraft(*queue).isValid(); }, test::kAwaitLimitMs));
        return queue;
    }
    static QString body(const QModelIndex& line) { return line.data().toString(); }
};

// A payment on an installment whose reminder is far down the queue: its line
// is not read until it comes into view, and then it asks for what is left.
TEST_F(ReviewQueueTest, ADraftFarDownIsReadWithTheFiguresOfTheMomentWhenScrolledTo) {
    addOverdueDrafts(400);
    ReviewQueueTab* queue = openQueue();
    ReviewQueueModel& model = *queue->model();
    const QModelIndex group = model.groupIndex(QStringLiteral("tnt.rent_overdue"));
    ASSERT_EQ(model.rowCount(group), 400);
    const QModelIndex far = model.index(379, 0, group);
    EXPECT_EQ(model.draft(far), nullptr) << "a line out of view is not read";
    EXPECT_LT(queueBodies(*queue).size(), 150);
    EXPECT_TRUE(body(model.index(0, 0, group)).contains(QStringLiteral("1,500.00 SAR"))) << body(model.index(0, 0, group)).toStdString();

    runSql(f.database(), {QStringLiteral("UPDATE installments SET paid_amount_minor = 100000 WHERE id = 'inst-q380'")});
    queue->view()->scrollTo(far, QAbstractItemView::PositionAtCenter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.draft(far) != nullptr; }, test::kAwaitLimitMs));
    EXPECT_EQ(model.draft(far)->draft.id, QStringLiteral("q380"));
    EXPECT_TRUE(body(far).contains(QStringLiteral("the remaining balance is 500.00 SAR."))) << body(far).toStdString();
    EXPECT_EQ(model.draft(model.index(0, 0, group)), nullptr) << "the lines left behind are let go";
}

// A run that finds the same drafts changes no line; one that loses a draft
// above the view keeps the groups as the user left them and the scroll where it was.
TEST_F(ReviewQueueTest, ARunKeepsTheOpenGroupsTheScrollAndTheLines) {
    addOverdueDrafts(200);
    ruleDraft("tnt.lease_expiring", "tnt.lease_expiring",
              {.entityTable = QStringLiteral("contracts"), .entityId = QStringLiteral("con-1"), .contractId = QStringLiteral("con-1")});
    ReviewQueueTab* queue = openQueue();
    ReviewQueueModel& model = *queue->model();
    ReviewQueueView& view = *queue->view();
    const QModelIndex expiring = model.groupIndex(QStringLiteral("tnt.lease_expiring"));
    const QModelIndex overdue = model.groupIndex(QStringLiteral("tnt.rent_overdue"));
    view.collapse(expiring);
    view.scrollTo(model.index(120, 0, overdue), QAbstractItemView::PositionAtTop);
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.draft(model.index(120, 0, overdue)); }, test::kAwaitLimitMs));
    settleLiveQueries(f.database());
    const int scroll = view.verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy lines(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy windowRuns(&model.windowQuery(), &LiveQueryBase::changed);
    // A write to a table the texts are made from, that changes no text.
    runSql(f.database(), {QStringLiteral("UPDATE installments SET updated_at = 2 WHERE id = 'inst-1'")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowRuns.count() >= 1; }, test::kAwaitLimitMs));
    settleLiveQueries(f.database());
    EXPECT_EQ(lines.count(), 0) << "the same drafts paint nothing again";

    // The oldest reminder paid, its record settled as a receipt settles it: it
    // leaves, the lines in view move up by one.
    const QString wasAt120 = model.draft(model.index(120, 0, overdue))->draft.id;
    ASSERT_TRUE(awaitResult(f.database().run<Unit>([](DbSession& s) -> Result<Unit> {
                    s.transaction([&] {
                        s.execute(QStringLiteral("UPDATE installments SET paid_amount_minor = 150000 WHERE id = 'inst-q001'"));
                        CommsRepository::settleDraftsInTransaction(s, QStringLiteral("installments"), QStringLiteral("inst-q001"));
                    });
                    return Unit{};
                }))
                    .isOk());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(overdue) == 199; }, test::kAwaitLimitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QueueDraft* d = model.draft(model.index(119, 0, overdue));
        return d && d->draft.id == wasAt120;
    }, test::kAwaitLimitMs));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_FALSE(view.isExpanded(expiring));
    EXPECT_TRUE(view.isExpanded(overdue));
    EXPECT_EQ(view.verticalScrollBar()->value(), scroll);
}

// A queue not shown (its section left for another) runs nothing on a commit
// or a new date, and runs once as it shows again, with what changed meanwhile.
TEST_F(ReviewQueueTest, AHiddenQueueWaitsAndCatchesUpOnceWhenShown) {
    addOverdueDrafts(3);
    ReviewQueueTab* queue = openQueue();
    ReviewQueueModel& model = *queue->model();
    settleLiveQueries(f.database());
    QSignalSpy groupRuns(&model.groupsQuery(), &LiveQueryBase::changed);
    QSignalSpy windowRuns(&model.windowQuery(), &LiveQueryBase::changed);

    f.window.hide();
    EXPECT_TRUE(queue->hold()->holding());
    ruleDraft("tnt.lease_expiring", "tnt.lease_expiring",
              {.entityTable = QStringLiteral("contracts"), .entityId = QStringLiteral("con-1"), .contractId = QStringLiteral("con-1")});
    runSql(f.database(), {QStringLiteral("UPDATE installments SET paid_amount_minor = 100000 WHERE id = 'inst-q002'")});
    moveClockTo(*f.data.owned()->clock, f.database().dates(), QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    settleLiveQueries(f.database());
    EXPECT_EQ(groupRuns.count(), 0);
    EXPECT_EQ(windowRuns.count(), 0);
    EXPECT_EQ(model.rowCount(), 1) << "still as it was";

    f.window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 2 && queueBodies(*queue).size() == 4; }, test::kAwaitLimitMs));
    settleLiveQueries(f.database());
    EXPECT_EQ(groupRuns.count(), 1);
    EXPECT_TRUE(model.draft(model.indexOfDraft(QStringLiteral("q002")))->draft.renderedBody.contains(QStringLiteral("500.00 SAR")));
}

TEST(FiguresChangedNotice, SaysTheAmountOwedNowOrThatTheFiguresChanged) {
    const struct {
        const char* language;
        std::optional<Money> owedNow;
        QString says;
    } cases[] = {
        {"en", Money(200000), QStringLiteral("The amount owed is now 2,000.00 SAR")},
        {"ar", Money(200000), QStringLiteral("المبلغ المستحق الآن 2,000.00 ر.س")},
        {"en", std::nullopt, QStringLiteral("The figures have changed")},
        {"ar", std::nullopt, QStringLiteral("تغيّرت الأرقام")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CurrentLanguage::set(QString::fromLatin1(c.language));
        setCurrencyLocale(QString::fromLatin1(c.language));
        EXPECT_EQ(figuresChangedNotice(QueueDraft{.draft = {}, .currentText = QStringLiteral("now"), .owedNow = c.owedNow}), c.says);
        EXPECT_EQ(figuresChangedNotice(QueueDraft{.draft = {}}), QString()) << "the figures as written say nothing";
    }
    CurrentLanguage::set(QStringLiteral("ar"));
    setCurrencyLocale(QStringLiteral("ar"));
}

}  // namespace
