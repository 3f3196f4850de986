#include "ui/components/dv_snack_bar.h"
#include "ui/components/export_snack.h"

#include <QLabel>
#include <QPushButton>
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

// A notice that stays until dismissed (the restore's, with its path) takes room
// of its own at the bottom of the window: the page ends above it instead of
// lying under it (the dashboard's cash-flow card), and has the room back once
// the notice goes. A passing bar takes none.
TEST(DvSnackBar, ANoticeThatStaysTakesRoomAtTheBottomOfTheWindow) {
    QWidget window;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    window.resize(1100, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    DvSnackBarHost host;
    host.attach(&window);
    const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
    host.show(QStringLiteral("Saved"));
    settle();
    EXPECT_EQ(page->geometry().bottom(), window.rect().bottom()) << "a passing bar lies over the page";
    host.show(SnackMessage{QStringLiteral("The backup was restored. The data from before the restore was kept at: /home/user/data/kept"),
                           QStringLiteral("Show in folder"), [] {}, kSnackUntilDismissed, {}});
    settle();
    DvSnackBar* bar = host.current();
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(page->geometry().bottom(), bar->geometry().top());
    bar->closeButton()->click();
    QTest::qWait(20);
    settle();
    EXPECT_EQ(page->geometry().bottom(), window.rect().bottom());
}
