/*
 * Registers a builder for the Reports section, opens a real window, routes to the section and
 * waits until the label from the builder is the branch's current widget. The builder also sends a
 * snack bar, so one navigation tests both the page seam and the host attached to the window.
 */
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app_fixture.h"
#include "features/seam/section_pages.h"
#include "ui/components/dv_snack_bar.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

// The run's frame with a page registered through the seam: the section shows
// it, and the snack bar it sends appears at the bottom of the window.
TEST(FeatureSeamFrame, ARegisteredPageShowsInItsSectionAndItsSnackBarInTheWindow) {
    test::AppFixture f;
    f.presentOrganization();
    f.scope->pages().setSectionPage(Section::Reports, [](const PageContext& c) {
        c.services.snackBars().show(QStringLiteral("DVR-1003"));
        return new QLabel(QStringLiteral("reports page"));
    });
    RootView root(*f.scope);
    f.scope->snackBarHost().attach(&root);
    root.resize(1280, 800);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    // The shell can arrive after the window is exposed, and the steps below dereference it
    // unchecked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return root.routerView() && root.routerView()->shell(); }, test::kAwaitLimitMs));

    f.scope->router().go(QStringLiteral("/reports"));
    const int reports = int(Section::Reports);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto* branch = root.routerView()->shell()->branch(reports);
        auto* page = branch ? qobject_cast<QLabel*>(branch->currentWidget()) : nullptr;
        return page && page->text() == QStringLiteral("reports page");
    }, test::kAwaitLimitMs));
    DvSnackBar* bar = f.scope->snackBarHost().current();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->window(), &root);
    EXPECT_EQ(bar->textLabel()->text(), QStringLiteral("DVR-1003"));
    // QRect::bottom() is top plus height minus one, so a 24 pixel gap in a window 800 high gives
    // 775.
    EXPECT_EQ(bar->geometry().bottom(), root.height() - 24 - 1);
}
