#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/scope/app_scope.h"
#include "app/shell/app_shell.h"
#include "features/search/application/search_recents.h"
#include "features/search/presentation/search_palette.h"
#include "support/fixtures/app_db_fixture.h"
#include "support/fixtures/people_fixtures.h"
#include "support/test_env.h"

#include <QLineEdit>
#include <QSettings>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

TEST(SearchPaletteFrame, CtrlKFindsATenantTypedWithoutMarksAndOpensItsPage) {
    const QString root = tempDir(QStringLiteral("search-app/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QSettings prefsStore(root + QStringLiteral("/prefs.ini"), QSettings::IniFormat);
    AppScope::Overrides o;
    o.secureStore = std::make_shared<MemorySecureStore>();
    o.folders = std::make_shared<FixedFolders>(root);
    o.clock = std::make_shared<FixedClock>(QDateTime(QDate(2026, 3, 14), QTime(10, 0), Qt::UTC));
    o.trayAvailable = [] { return false; };
    o.serviceHooks = true;
    auto org = std::make_shared<StaticOrganizationSource>();
    org->setPresent({QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QString()});
    o.organization = org;
    o.shellHooks.makeUpdateBanner = [] { return nullptr; };
    o.shellHooks.draftEvaluation = [] { return QtFuture::makeReadyFuture(); };
    o.shellHooks.backupCheck = [] { return QtFuture::makeReadyFuture(); };
    o.shellHooks.notificationEvaluation = [] { return QtFuture::makeReadyFuture(); };
    AppScope scope(SecretBytes::fromText(QStringLiteral("search-app-key-0123456789abcdefghijklmnopq=")), prefsStore, std::move(o));
    const QString tenant = seedTenant(scope.database(), {.fullNameAr = QStringLiteral("إِبْرَاهِيم العتيبي")});

    RootView view(scope);
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.routerView() && view.routerView()->shell(); }, test::kAwaitLimitMs));
    AppShell* shell = view.routerView()->shell();
    QTest::keyClick(shell, Qt::Key_K, Qt::ControlModifier);
    SearchPalette* palette = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (palette = view.findChild<SearchPalette*>()) != nullptr; }, test::kAwaitLimitMs));
    EXPECT_TRUE(palette->isRightToLeft());

    palette->field()->insert(QStringLiteral("ابراهيم"));  // QTest types ASCII only
    ASSERT_TRUE(QTest::qWaitFor([&] { return palette->searched() && !palette->loading(); }, test::kAwaitLimitMs));
    ASSERT_EQ(palette->visibleHits().size(), 1u);
    QTest::keyClick(palette->field(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return scope.router().location() == QStringLiteral("/tenants/") + tenant; }, test::kAwaitLimitMs))
        << scope.router().location().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.findChild<SearchPalette*>(); }, test::kAwaitLimitMs));
    EXPECT_EQ(SearchRecents(prefsStore).load().front().i, tenant);
}

}  // namespace
