#include "ui/components/dv_snack_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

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
