#include "app_fixture.h"

#include "core/os/app_folders.h"
#include "support/fixtures/date_change.h"

#include "app/router/router_view.h"
#include "ui/components/dv_snack_bar.h"
#include "support/test_env.h"

#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace dv::test {

// The shared members are initialised before this body runs, so the scope receives the same objects
// the test reads.
AppFixture::AppFixture(ShellHooks hooks, bool trayAvailable, bool ownFolders)
    : prefsStore(tempDir("app") + "/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".ini",
                 QSettings::IniFormat) {
    AppScope::Overrides o;
    o.secureStore = secure;
    o.organization = org;
    o.opener = opener;
    o.shellHooks = std::move(hooks);
    o.trayAvailable = [trayAvailable] { return trayAvailable; };
    if (ownFolders) o.folders = std::make_shared<FixedFolders>(tempDir(QStringLiteral("app-folders")));
    o.clock = clock;
    scope = std::make_unique<AppScope>(SecretBytes::fromText(QStringLiteral("fixture-key")), prefsStore, std::move(o));
}

// The test:: qualifier is needed because this member hides the free function of the same name.
void AppFixture::moveClockTo(const QDateTime& at) { test::moveClockTo(*clock, scope->dates(), at); }

std::unique_ptr<RootView> showRootView(AppScope& scope) {
    auto root = std::make_unique<RootView>(scope);
    scope.snackBarHost().attach(root.get());
    root->resize(1280, 800);
    root->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    // The router view may still be null, so it is tested before its shell. A timeout records a
    // failure yet still returns the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return root->routerView() && root->routerView()->shell(); }, test::kAwaitLimitMs));
    return root;
}

AppScope::Overrides quietRunOverrides(const QString& root) {
    AppScope::Overrides o;
    o.secureStore = std::make_shared<MemorySecureStore>();
    o.folders = std::make_shared<FixedFolders>(root);
    o.trayAvailable = [] { return false; };
    o.serviceHooks = true;
    auto org = std::make_shared<StaticOrganizationSource>();
    org->setPresent({QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QString()});
    o.organization = org;
    o.shellHooks.makeUpdateBanner = [] { return nullptr; };
    o.shellHooks.draftEvaluation = [] { return QtFuture::makeReadyFuture(); };
    o.shellHooks.backupCheck = [] { return QtFuture::makeReadyFuture(); };
    return o;
}

}  // namespace dv::test
