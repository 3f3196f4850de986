/*
 * Registers screenshots of the settings area: whole tabs, single cards and dialogs, under names
 * that start with "settings.". Each entry pairs a name with a lambda that builds a widget and
 * returns it, mostly with an explicit picture size. Whole tabs go through tab() and then settled()
 * with a readiness check, while card shots take a tab from shownTab() and pull one card out of it
 * with partOf. The dialogs are built directly, without the app context, from fixed sample data.
 */
#include "screenshot_registry.h"
#include "shot_context.h"
#include "shot_part.h"
#include "shot_settle.h"

#include "features/backup/application/backup_services.h"
#include "features/settings_branding/presentation/settings_card.h"
#include "features/settings_branding/presentation/about_card.h"
#include "features/settings_branding/presentation/app_lock_card.h"
#include "features/settings_branding/presentation/audit_card.h"
#include "features/settings_branding/presentation/backup_card.h"
#include "features/settings_branding/presentation/health_card.h"
#include "features/settings_branding/presentation/personalization_card.h"
#include "features/settings_branding/presentation/system_card.h"
#include "features/backup/data/backup_files.h"
#include "features/settings_branding/presentation/restore_dialog.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "features/settings_branding/presentation/settings_host.h"
#include "features/settings_branding/presentation/settings_screen.h"
#include "features/seam/section_pages.h"
#include "l10n/bi_text.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace dv;
using namespace dv::shots;

namespace {

// Used twice by each whole-tab shot, once for settling and once for registration, so that layout
// and picture agree on one size.
constexpr QSize kScreenShot{1000, 820};

// Builds a new screen on every call, so shots share no widget. The result has not been through
// settled() yet; callers do that themselves or use shownTab().
SettingsScreen* tab(ShotContext& c, SettingsTab t) {
    auto* screen = new SettingsScreen(c.app().pages().settingsCards(), c.app());
    screen->setProperty("dvSurface", QStringLiteral("background"));
    // The enumerator's integer value serves as the tab index, so the order of SettingsTab has to
    // match the order of the screen's tabs.
    screen->selectTab(int(t));
    return screen;
}

// The check is always true, so this adds no wait for data a card may load later. A card that needs
// such a wait needs its own condition, as the data_security shot has.
SettingsScreen* shownTab(ShotContext& c, SettingsTab t) { return settled(tab(c, t), kScreenShot, [] { return true; }); }

// Three archives of a past month, newest first by modification time.
std::vector<BackupInfo> sampleArchives() {
    std::vector<BackupInfo> out;
    // A fixed date instead of the current time keeps names and times the same on every run.
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 30));
    for (int i = 0; i < 3; ++i) {
        const QDateTime at = base.addDays(-7 * i);
        // Steps back a week and grows by 180,000 bytes each time: i = 1 gives 22 February 2026,
        // 2,580,000 bytes and the name dalvor-backup-20260222-093000.dvbk.
        out.push_back({QStringLiteral("/backups/x%1").arg(i),
                       QStringLiteral("dalvor-backup-%1.dvbk").arg(at.toString(QStringLiteral("yyyyMMdd-HHmmss"))), at,
                       qint64(2'400'000 + i * 180'000)});
    }
    // A second archive of the newest day: told apart by its time.
    const QDateTime early(base.date(), QTime(0, 58));
    // Appended last although 1 March 00:58 is later than the two February entries, so the full
    // list of four is not in time order.
    out.push_back({QStringLiteral("/backups/early"), backup_files::archiveName(early), early, qint64(2'390'000)});
    return out;
}

}  // namespace

DV_SCREENSHOT("settings.general", [](ShotContext& c) {
    return settled(tab(c, SettingsTab::General), kScreenShot, [] { return true; });
}, kScreenShot);

DV_SCREENSHOT("settings.organization", [](ShotContext& c) {
    return settled(tab(c, SettingsTab::Organization), kScreenShot, [] { return true; });
}, kScreenShot);

DV_SCREENSHOT("settings.communication", [](ShotContext& c) {
    return settled(tab(c, SettingsTab::Communication), kScreenShot, [] { return true; });
}, kScreenShot);

DV_SCREENSHOT("settings.fields", [](ShotContext& c) {
    SettingsScreen* screen = tab(c, SettingsTab::Fields);
    // Ready once no progress bar is visible. isVisible() is also false for a bar inside a hidden
    // parent, so bars on pages that are not showing do not hold up the shot.
    return settled(screen, kScreenShot, [screen] {
        for (auto* bar : screen->findChildren<QProgressBar*>())
            if (bar->isVisible()) return false;
        return true;
    });
}, kScreenShot);

DV_SCREENSHOT("settings.data_security", [](ShotContext& c) {
    SettingsScreen* screen = tab(c, SettingsTab::DataSecurity);
    // The first HealthCard found decides: the shot is ready when its report holds a value. Without
    // such a card the check stays false, so this tab must keep one.
    return settled(screen, kScreenShot, [screen] {
        for (QWidget* w : screen->cards())
            if (auto* h = qobject_cast<HealthCard*>(w)) return h->report().has_value();
        return false;
    });
}, kScreenShot);

DV_SCREENSHOT("settings.about", [](ShotContext& c) {
    return settled(tab(c, SettingsTab::About), kScreenShot, [] { return true; });
}, kScreenShot);

// Each card of the tabs above alone, at the width its tab gives it.
// The card frame every settings card shares, as the first card of its tab.
DV_SCREENSHOT("settings.settings_card", [](ShotContext& c) { return partOf<SettingsCard>(shownTab(c, SettingsTab::General)); });
// partOf selects by type, so the card has to be on the tab named here; moving it to another tab
// means changing this argument too.
DV_SCREENSHOT("settings.personalization_card", [](ShotContext& c) { return partOf<PersonalizationCard>(shownTab(c, SettingsTab::General)); });
DV_SCREENSHOT("settings.system_card", [](ShotContext& c) { return partOf<SystemCard>(shownTab(c, SettingsTab::General)); });
DV_SCREENSHOT("settings.backup_card", [](ShotContext& c) { return partOf<BackupCard>(shownTab(c, SettingsTab::DataSecurity)); });
DV_SCREENSHOT("settings.app_lock_card", [](ShotContext& c) { return partOf<AppLockCard>(shownTab(c, SettingsTab::DataSecurity)); });
DV_SCREENSHOT("settings.audit_card", [](ShotContext& c) { return partOf<AuditCard>(shownTab(c, SettingsTab::DataSecurity)); });
DV_SCREENSHOT("settings.about_card", [](ShotContext& c) { return partOf<AboutCard>(shownTab(c, SettingsTab::About)); });

DV_SCREENSHOT("settings.backup_passphrase_dialog", [](ShotContext&) {
    const QString title = bi(QStringLiteral("عبارة مرور النسخة"), QStringLiteral("Backup passphrase"));
    // The callback returns false for any text, so no real passphrase or archive is needed.
    auto* d = new SecretTextDialog(title, title, bi(QStringLiteral("فتح"), QStringLiteral("Open")),
                                   [](const QString&) { return false; }, nullptr);
    // With this attribute off, closing the dialog does not delete it, and the returned pointer
    // stays valid after a close.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    // Filled in before settling so that the picture shows the field with content.
    d->field()->setText(QStringLiteral("secret"));
    return settled(d, QSize(380, 200), [] { return true; });
}, QSize(380, 200));

DV_SCREENSHOT("settings.restore_dialog", [](ShotContext&) {
    // The sample list includes two archives from 1 March, at 09:30 and 00:58, which shows how the
    // dialog presents entries sharing a date.
    auto* d = new RestoreDialog(sampleArchives(), true, nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    return settled(d, QSize(460, 360), [] { return true; });
}, QSize(460, 360));

// A new computer: nothing in the backups folder, a file from anywhere.
DV_SCREENSHOT("settings.restore_dialog_empty", [](ShotContext&) {
    // The empty braces give a list with no archives, and the shot is 220 high instead of 360 as
    // there are no entries to show.
    auto* d = new RestoreDialog({}, true, nullptr);
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    return settled(d, QSize(460, 220), [] { return true; });
}, QSize(460, 220));
