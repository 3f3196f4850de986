#pragma once

#include "features/settings_branding/presentation/settings_card.h"
#include "features/settings_branding/presentation/settings_host.h"

#include <QDateTime>

#include <memory>
#include <utility>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace dv {

class AppFailure;
class BackupService;
struct OpenedBackup;
class Clock;
class DvPill;
class FilePicker;
class OrganizationRepository;
class ProgressRing;
class SystemOpener;
template <typename T>
class LiveQuery;

enum class DvPillTone;
// The freshness pill's text and tone for the last backup at `now`: none gives
// "No backups yet"; more than 7 whole days "Stale"; else "Fresh".
std::pair<QString, DvPillTone> backupFreshness(const std::optional<QDateTime>& last, const QDateTime& now);
// A failed restore in the interface language with its code beside it:
// "Restore failed: Wrong passphrase (DVR-2002)".
QString restoreFailureText(const AppFailure& failure);
// After a restore's status: " · 2 attachments could not be restored"; empty for none.
QString unrestoredAttachmentsText(int count);

// "Backup": make a backup now, restore one, open the folder, switch the
// weekly backup. A typed passphrase serves its one call and is kept nowhere.
class BackupCard final : public SettingsCard {
    Q_OBJECT
public:
    BackupCard(BackupService& backups, OrganizationRepository& settings, const Clock& clock, SystemOpener& opener,
               RestoreHooks restore = {}, FilePicker* archivePicker = nullptr, QWidget* parent = nullptr);
    ~BackupCard() override;

    bool busy() const { return busy_; }
    QString statusText() const;
    DvPill* pill() const { return pill_; }
    QLabel* lastLine() const { return last_; }
    QCheckBox* autoSwitch() const { return auto_; }
    QPushButton* backUpButton() const { return backUp_; }
    QPushButton* restoreButton() const { return restore_; }
    QPushButton* folderButton() const { return folder_; }

    void backUpNow();
    void restoreBackup();
    void openFolder();

private:
    void runBackup(const QString& passphrase);
    void runRestore(const QString& passphrase, const QString& path);
    void confirmRestore(std::shared_ptr<const OpenedBackup> opened, const std::optional<QDateTime>& newestChange);
    void stage(std::shared_ptr<const OpenedBackup> opened);
    void setBusy(bool busy);
    void setStatus(const QString& text);
    void showLastBackup();

    BackupService& backups_;
    OrganizationRepository& settings_;
    const Clock& clock_;
    SystemOpener& opener_;
    RestoreHooks restoreHooks_;
    FilePicker* archivePicker_;
    std::unique_ptr<LiveQuery<std::optional<QDateTime>>> lastBackup_;
    bool busy_ = false;
    bool autoTouched_ = false;
    DvPill* pill_;
    QLabel* last_;
    QCheckBox* auto_;
    QPushButton* backUp_;
    QPushButton* restore_;
    QPushButton* folder_;
    ProgressRing* ring_;
    QLabel* status_;
};

}  // namespace dv
