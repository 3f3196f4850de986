#include "ui/components/dv_snack_bar.h"
#include "ui/components/export_snack.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace dv;

// Large text and two actions need more than a bar's usual width: the bar
// widens within the window and its actions stay whole; the text wraps.
TEST(DvSnackBar, LargeTextWidensTheBarSoItsActionsStayWhole) {
    QWidget window;
    QFont large = window.font();
    large.setPointSizeF(large.pointSizeF() * 2.5);
    window.setFont(large);
    window.resize(1000, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DvSnackBarHost host;
    host.attach(&window);
    host.show(SnackMessage{QStringLiteral("Payment recorded and its receipt RCP-2026-000010 written"), QStringLiteral("Print receipt"),
                           [] {}, 10000, {SnackAction{QStringLiteral("Send via WhatsApp"), [] {}, false}}});
    DvSnackBar* bar = host.current();
    ASSERT_NE(bar, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QPushButton* b : bar->actionButtons())
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    EXPECT_LE(bar->geometry().right(), window.width() - 24);
    EXPECT_GE(bar->geometry().left(), 24);
}

// A notice that stays until dismissed (the restore's, with its path) takes
// room of its own at the bottom of the window: the page ends above it instead
// of lying under it, and has the room back once the bar goes. A passing bar
// lies over the page for its few seconds and takes none, so the page is never
// squeezed for it. So in a window laid out by a column and in one whose layout
// is a stack, as the root view's.
TEST(DvSnackBar, ANoticeThatStaysTakesRoomAtTheBottomOfTheWindowAndAPassingBarNone) {
    struct Case {
        const char* what;
        SnackMessage message;
        bool takesRoom;
    };
    const Case cases[] = {
        {"passing", SnackMessage{QStringLiteral("Payment recorded"), {}, {}, 4000, {}}, false},
        {"with an action", SnackMessage{QStringLiteral("Payment recorded — receipt RCP-2026-000010"), QStringLiteral("Open receipt"), [] {}, 8000, {}}, false},
        {"until dismissed", SnackMessage{QStringLiteral("The backup was restored. The data from before the restore was kept at: /home/user/data/kept"),
                                         QStringLiteral("Show in folder"), [] {}, kSnackUntilDismissed, {}}, true},
    };
    for (const bool stacked : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (stacked ? " over a stack" : " over a column"));
            QWidget window;
            auto* page = new QWidget;
            QLayout* layout = stacked ? static_cast<QLayout*>(new QStackedLayout(&window)) : new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(page);
            window.resize(1100, 700);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            DvSnackBarHost host;
            host.attach(&window);
            const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
            host.show(c.message);
            settle();
            DvSnackBar* bar = host.current();
            ASSERT_NE(bar, nullptr);
            if (c.takesRoom) EXPECT_LT(page->geometry().bottom(), bar->geometry().top());
            else EXPECT_EQ(page->geometry().bottom(), window.rect().bottom()) << "a passing bar takes no room";
            bar->dismiss();
            QTest::qWait(20);
            settle();
            EXPECT_EQ(page->geometry().bottom(), window.rect().bottom()) << "the room comes back";
        }
}
