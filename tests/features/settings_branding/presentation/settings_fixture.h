/*
 * Assembles what the settings screen needs and opens it in a test window. Members are built in
 * order of declaration: the feature fixture comes first because the lock and backup services take
 * their stores from it, and the folder comes before the preferences file inside it. The host given
 * to the feature reads the tray flag and the update through this object, so a test may change
 * those fields after the screen is open.
 */
#pragma once

#include "core/os/auto_start_launcher.h"
#include "features/attachments/presentation/file_picker.h"
#include "features/backup/application/backup_services.h"
#include "features/custom_fields/custom_fields_feature.h"
#include "features/onboarding/application/onboarding_flow.h"
#include "features/settings_branding/application/app_lock_state.h"
#include "features/settings_branding/application/app_prefs.h"
#include "features/settings_branding/presentation/settings_host.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "features/settings_branding/settings_branding_feature.h"
#include "l10n/bi_text.h"
#include "support/fixtures/feature_fixture.h"
#include "support/test_env.h"

#include <QSettings>
#include <QTest>
#include <QUuid>
#include <QtConcurrent>

namespace dv::test {

// The settings feature on a feature fixture, with the run's services built
// over temporary folders; the tray flag and the update answer are plain fields.
struct SettingsFixture {
    // A folder with a new UUID keeps the preferences of one test out of the next. English is set
    // because tests compare English labels.
    SettingsFixture()
        : home(tempDir(QStringLiteral("settings/") + QUuid::createUuid().toString(QUuid::WithoutBraces))),
          prefsStore(home + QStringLiteral("/prefs.ini"), QSettings::IniFormat),
          prefs(prefsStore),
          lock(AppLockStore(app.secureStore())),
          backup(app.database(), app.folders(), app.clock(), app.secureStore(), SecretBytes::fromText(QStringLiteral("settings-fixture-key"))),
          autoStart(std::make_shared<AutoStartLauncher>(home + QStringLiteral("/bin/dalvor"), home + QStringLiteral("/config"))) {
        CurrentLanguage::set(QStringLiteral("en"));
        app.add(registerSettingsBrandingFeature);
        app.add(registerCustomFieldsFeature);
        // The callbacks capture this, so the fixture must stay at its address while a screen is
        // alive.
        app.registry().provide<SettingsHost>([this](FeatureServices&) {
            return std::make_unique<SettingsHost>(SettingsHost{
                prefs, lock, backup.backups, backup.integrity, autoStart, [this] { return closeToTray; },
                [this](bool on) { closeToTray = on; },
                [this] { return QtFuture::makeReadyFuture(update); }, {}, {}, &picker});
        });
    }
    ~SettingsFixture() {
        // The pages go before the services they use.
        qDeleteAll(app.window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        CurrentLanguage::set(QStringLiteral("ar"));
    }

    SettingsScreen* open(int tab = 0) {
        // Null when the route gives another kind of page. Tab 0 is already selected on opening, so
        // it needs no call.
        auto* screen = qobject_cast<SettingsScreen*>(app.show(app.open(QStringLiteral("/settings"))));
        if (screen && tab) screen->selectTab(tab);
        return screen;
    }
    // Finds the first card of this type on the selected tab and gives null when there is none, so
    // the right tab has to be selected first.
    template <typename Card>
    Card* card(SettingsScreen* screen) {
        for (QWidget* w : screen->cards())
            if (auto* c = qobject_cast<Card*>(w)) return c;
        return nullptr;
    }
    void storePassphrase(const QString& p) { (void)app.secureStore().write(OnboardingFlow::kPassphraseKey, p.toUtf8()); }

    FeatureFixture app;
    QString home;
    QSettings prefsStore;
    AppPrefs prefs;
    AppLockState lock;
    BackupServices backup;
    std::shared_ptr<AutoStartLauncher> autoStart;
    bool closeToTray = false;
    std::optional<UpdateInfo> update;
    FakeFilePicker picker;  // "Choose a file…" of the restore dialog
};

}  // namespace dv::test
