#include "ui/components/dv_snack_bar.h"
#include "support/test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

struct Window {
    Window(Qt::LayoutDirection dir = Qt::LeftToRight) {
        widget.setLayoutDirection(dir);
        widget.resize(900, 600);
        widget.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
        host.attach(&widget);
    }
    QList<DvSnackBar*> bars() const {
        QList<DvSnackBar*> out;
        for (auto* b : widget.findChildren<DvSnackBar*>())
            if (b->isVisible()) out << b;
        return out;
    }
    QWidget widget;
    DvSnackBarHost host;
};

TEST(DvSnackBar, OneAtATimeAtTheBottomCentreAndGoneAfterItsTime) {
    Window w;
    w.host.show(QStringLiteral("DVR-1003"));
    w.host.show(SnackMessage{QStringLiteral("Saved"), {}, {}, 60});
    ASSERT_EQ(w.bars().size(), 1);
    DvSnackBar* bar = w.bars().first();
    EXPECT_EQ(bar->textLabel()->text(), QStringLiteral("Saved"));
    EXPECT_EQ(bar->actionButton(), nullptr);
    EXPECT_EQ(bar->geometry().bottom(), w.widget.height() - 24 - 1);
    EXPECT_NEAR(bar->geometry().center().x(), w.widget.width() / 2, 1);

    w.widget.resize(700, 500);  // follows the window
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->geometry().bottom(), 500 - 24 - 1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return w.bars().isEmpty(); }, test::kAwaitLimitMs));
}

TEST(DvSnackBar, TheActionRunsOnceAndSitsAtTheEndSideOfEachLanguage) {
    for (const auto dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        Window w(dir);
        int undone = 0;
        w.host.show(SnackMessage{QStringLiteral("Archived"), QStringLiteral("Undo"), [&] { ++undone; }, 10000});
        DvSnackBar* bar = w.bars().first();
        QCoreApplication::processEvents();
        QPushButton* action = bar->actionButton();
        ASSERT_NE(action, nullptr);
        const bool actionRight = action->geometry().center().x() > bar->textLabel()->geometry().center().x();
        EXPECT_EQ(actionRight, dir == Qt::LeftToRight);
        QTest::mouseClick(action, Qt::LeftButton);
        EXPECT_EQ(undone, 1);
        EXPECT_TRUE(w.bars().isEmpty());
    }
}

}  // namespace
