/*
 * Checks the settings screen inside the whole frame and the brand header on its own. The first
 * test reaches the screen through the router of a shown RootView, works the cards of two tabs and
 * reads the outcome from the cards and from the tray and lock of the same scope. The second takes
 * an organisation source and the language through several states and calls refresh before each
 * reading, since the header is told of changes that way.
 */
#include "app/root/root_view.h"
#include "app/router/app_router.h"
#include "app/router/router_view.h"
#include "app/shell/app_shell.h"
#include "app/shell/branch_view.h"
#include "app/shell/org_brand_header.h"
#include "app/window/tray_service.h"
#include "app_fixture.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/settings_branding/application/app_lock_state.h"
#include "features/settings_branding/presentation/app_lock_card.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "features/settings_branding/presentation/backup_card.h"
#include "features/settings_branding/presentation/health_card.h"
#include "features/settings_branding/presentation/personalization_card.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "features/settings_branding/presentation/system_card.h"
#include "l10n/bi_text.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace dv;

namespace {

// Shows the window, waits for its shell, goes to /settings and polls until the screen exists. If
// the screen does not come in time the result is null with the failure recorded, so the caller has
// to check it. root must be built on the scope of f, whose router does the navigation.
SettingsScreen* openSettings(test::AppFixture& f, RootView& root) {
    root.resize(1280, 800);
    root.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&root));
    EXPECT_TRUE(QTest::qWaitFor([&] { return root.routerView() && root.routerView()->shell(); }, test::kAwaitLimitMs));
    f.scope->router().go(QStringLiteral("/settings"));
    SettingsScreen* screen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        auto* branch = root.routerView()->shell()->branch(int(Section::Settings));
        // findChild looks at descendants and not at the widget it is called on, so a screen that
        // is itself the current page is caught by the cast below.
        screen = branch ? branch->currentWidget()->findChild<SettingsScreen*>() : nullptr;
        if (!screen && branch) screen = qobject_cast<SettingsScreen*>(branch->currentWidget());
        return screen != nullptr;
    }, test::kAwaitLimitMs));
    return screen;
}

// Gives the first match in the order of cards(), or null when the screen has no such card.
template <typename Card>
Card* cardOf(SettingsScreen* s) {
    for (QWidget* w : s->cards())
        if (auto* c = qobject_cast<Card*>(w)) return c;
    return nullptr;
}

}  // namespace

// The Settings entry of the rail opens the screen on General; the tray switch
// reaches the run's tray service; the data tab's cards work over the run's services.
TEST(SettingsFrame, TheSettingsSectionShowsItsTabsOverTheRunsServices) {
    test::AppFixture f;
    f.presentOrganization();
    // Declared after f, so the view is destroyed while its scope still exists.
    RootView root(*f.scope);
    SettingsScreen* screen = openSettings(f, root);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(cardOf<PersonalizationCard>(screen), nullptr);
    SystemCard* system = cardOf<SystemCard>(screen);
    ASSERT_NE(system, nullptr);
    // One click has to turn the setting on, so it must be off in a new fixture.
    system->closeToTraySwitch()->click();
    EXPECT_TRUE(f.scope->tray().closeToTray());

    screen->selectTab(int(SettingsTab::DataSecurity));
    ASSERT_NE(cardOf<BackupCard>(screen), nullptr);
    ASSERT_NE(cardOf<AppLockCard>(screen), nullptr);
    HealthCard* health = cardOf<HealthCard>(screen);
    ASSERT_NE(health, nullptr);
    // No button is pressed before this: the card makes its first report by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return health->report().has_value(); }, test::kAwaitLimitMs));

    // A backup with the stored passphrase, into the run's backups folder.
    (void)f.secure->write(OnboardingFlow::kPassphraseKey, QByteArray("frame pass phrase"));
    BackupCard* backup = cardOf<BackupCard>(screen);
    backup->backUpButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backup->busy(); }, test::kAwaitLimitMs));
    EXPECT_TRUE(backup->statusText().startsWith(QStringLiteral("أُنشئت النسخة: "))) << backup->statusText().toStdString();

    // A lock password: stored, the run stays unlocked.
    AppLockCard* lock = cardOf<AppLockCard>(screen);
    SecretTextDialog* d = lock->openSetPassword();
    d->field()->setText(QStringLiteral("1234"));
    d->repeatField()->setText(QStringLiteral("1234"));
    d->actionButton()->click();
    // isSet() is an optional, and one holding false would pass a plain truth test; comparing with
    // a filled optional accepts only "known and set".
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock->isSet() == std::optional<bool>(true); }, test::kAwaitLimitMs));
    EXPECT_EQ(f.scope->lock().status(), AppLockState::Status::Unlocked);
}

TEST(OrgBrandHeaderTest, NameFollowsTheLanguageWithTheArabicNameAsFallback) {
    StaticOrganizationSource org;
    OrgBrandHeader header(org, 32);
    // The language is set by a static call and outlives this test's objects; the test leaves it at
    // ar.
    CurrentLanguage::set(QStringLiteral("en"));
    org.setLoading();
    header.refresh();
    EXPECT_EQ(header.nameText(), QStringLiteral("Dalvor"));
    // The second string is the English name. Left empty under en, it makes the header fall back to
    // the first.
    org.setPresent({QStringLiteral("مكتب الريان"), QString(), QString()});
    header.refresh();
    EXPECT_EQ(header.nameText(), QStringLiteral("مكتب الريان"));
    org.setPresent({QStringLiteral("مكتب الريان"), QStringLiteral("Al Rayyan"), QString()});
    header.refresh();
    EXPECT_EQ(header.nameText(), QStringLiteral("Al Rayyan"));
    CurrentLanguage::set(QStringLiteral("ar"));
    header.refresh();
    EXPECT_EQ(header.nameText(), QStringLiteral("مكتب الريان"));
}
