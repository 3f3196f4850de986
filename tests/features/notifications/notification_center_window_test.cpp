#include "core/formatting/money_text.h"
#include "features/notifications/application/notification_texts_from.h"
#include "features/notifications/data/notifications_repository.h"
#include "features/notifications/presentation/notification_center.h"
#include "features/notifications/presentation/notification_tile.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/comms_fixtures.h"
#include "support/fixtures/notification_fixtures.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

// A long list comes a window at a time: the first page newest first, each
// row told with its installment's figures of the moment; tiles only for what
// the panel shows and a little more, the next as the list is scrolled near
// its end, fetching the next page once the fetched rows have tiles, until the
// list ends; a tile already shown is kept.
TEST(NotificationCenterWindow, TheFirstPageThenMoreOnScrollNewestFirstWithTheFiguresOfTheMoment) {
    AppDbFixture f;
    f.clock->set(QDateTime(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC));
    writeCommsLease(*f.db, {.endDate = QStringLiteral("2027-03-04")});
    constexpr int kRows = 45;
    for (int k = 1; k <= kRows; ++k) {
        const QString installment = QStringLiteral("inst-%1").arg(k);
        addCommsInstallment(*f.db, "con-1", installment, "2026-03-04", k * 10000);  // 10 days late
        addNotification(*f.db, {.id = QStringLiteral("n-%1").arg(k), .createdAt = k, .entityId = installment,
                                .body = QStringLiteral("as first told"), .ruleKey = QStringLiteral("rent_overdue")});
    }
    const NotificationsRepository repository(*f.db, *f.clock, textsOfEveryLanguage());
    QWidget window;
    window.resize(1280, 800);
    window.show();
    NotificationCenter* center = NotificationCenter::open(&window, repository, {});
    const auto ids = [&] {
        QStringList out;
        for (auto* t : center->tiles()) out << t->row().id;
        return out;
    };
    const auto newest = [](int count) {
        QStringList out;
        for (int k = kRows; k > kRows - count; --k) out << QStringLiteral("n-%1").arg(k);
        return out;
    };
    const auto overdueBody = [](int k) { return formatMoneyPlain(Money(k * 10000)) + QStringLiteral(" ر.س متأخر منذ 10 يوم"); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !center->tiles().empty(); }, kAwaitLimitMs));
    const int firstTiles = int(center->tiles().size());
    EXPECT_LT(firstTiles, NotificationCenter::kPage) << "tiles for what shows, not for the whole page";
    EXPECT_EQ(ids(), newest(firstTiles));
    EXPECT_EQ(center->panel()->height(), NotificationCenter::kMaxHeight) << "the first tiles fill the panel";
    EXPECT_EQ(center->tiles().front()->row().body, QStringLiteral("4,500.00 ر.س متأخر منذ 10 يوم"));
    EXPECT_EQ(center->tiles().back()->row().body, overdueBody(kRows - firstTiles + 1));
    EXPECT_EQ(center->tiles().front()->titleLabel()->font().weight(), QFont::DemiBold) << "unread";
    const NotificationTile* first = center->tiles().front();

    QScrollBar* bar = center->scrollArea()->verticalScrollBar();
    int shown = firstTiles, scrolls = 0;
    while (shown < kRows && scrolls++ < kRows) {
        SCOPED_TRACE(shown);
        // Scrolled to the end, as the list is laid out to it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                bar->setValue(bar->maximum());
                return int(center->tiles().size()) > shown;
            },
            kAwaitLimitMs))
            << center->tiles().size();
        shown = int(center->tiles().size());
        EXPECT_EQ(ids(), newest(shown));
    }
    EXPECT_EQ(shown, kRows);
    EXPECT_EQ(center->tiles().front(), first);
    EXPECT_EQ(center->tiles().back()->row().body, QStringLiteral("100.00 ر.س متأخر منذ 10 يوم"));
    center->closeCenter();
}

}  // namespace
