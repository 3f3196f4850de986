/*
 * Runs backup and restore from one settings card and reports how they went in one status line. A
 * backup goes from backUpNow(), with the stored or a typed passphrase, to runBackup(). A restore
 * passes through restoreBackup(), runRestore(), confirmRestore() and stage() in that order, and
 * only the last hands the opened archive over for staging. setBusy() brackets the asynchronous
 * work and keeps a second run from starting. The freshness pill and the last-backup line follow a
 * live query of their own, apart from that flow.
 */
#include "features/settings_branding/presentation/backup_card.h"

#include "core/async/continue_on.h"
#include "core/db/live_query.h"
#include "core/domain/database_problem.h"
#include "core/domain/failure_text.h"
#include "core/formatting/calendar_date.h"
#include "core/formatting/dual_date.h"
#include "core/logging/app_logger.h"
#include "core/os/system_opener.h"
#include "core/time/clock.h"
#include "features/backup/application/backup_service.h"
#include "features/backup/data/backup_error.h"
#include "features/settings_branding/data/organization_repository.h"
#include "features/settings_branding/data/settings_keys.h"
#include "features/settings_branding/presentation/card_status.h"
#include "features/settings_branding/presentation/restore_dialog.h"
#include "features/settings_branding/presentation/secret_text_dialog.h"
#include "l10n/bi_text.h"
#include "l10n/spoken_text.h"
#include "ui/components/dv_confirm.h"
#include "ui/components/dv_pill.h"
#include "ui/components/progress_ring.h"
#include "ui/components/system_open.h"
#include "ui/date_span.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/icons/token_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace dv {

namespace {

QString backupPassphraseTitle() {
    return bi(QStringLiteral("عبارة مرور النسخة"), QStringLiteral("Backup passphrase"));
}

// Asks for a passphrase: "Open" takes a text that is not blank, unchanged.
void askPassphrase(QWidget* context, std::function<void(const QString&)> use) {
    SecretTextDialog::ask(context, backupPassphraseTitle(), backupPassphraseTitle(),
                          bi(QStringLiteral("فتح"), QStringLiteral("Open")),
                          [](const QString& text) { return !text.trimmed().isEmpty(); },
                          [use = std::move(use)](std::optional<QString> p) {
                              // A cancelled dialog gives no value and use is not called. Callers
                              // must therefore not be busy while the dialog is open, since nothing
                              // would end that state.
                              if (p) use(*p);
                          });
}

}  // namespace

QString unrestoredAttachmentsText(int count) {
    // Zero gives an empty text, so the caller can append the result unconditionally. Otherwise it
    // starts with its own separator: 1 gives " · 1 attachment could not be restored", 3 gives " ·
    // 3 attachments could not be restored".
    if (count <= 0) return {};
    return QStringLiteral(" · ") + bi(QStringLiteral("تعذّرت استعادة %1 من المرفقات").arg(count),
                                      count == 1 ? QStringLiteral("1 attachment could not be restored")
                                                 : QStringLiteral("%1 attachments could not be restored").arg(count));
}

QString restoreFailureText(const AppFailure& failure) {
    namespace d = backup_details;
    // Only a BackupFailure carries a detail to match. Other failures leave it empty and fall
    // through to the general message at the end, still with their failure code.
    const QString detail = failure.is<BackupFailure>() ? failure.as<BackupFailure>()->detail : QString();
    QString message;
    if (detail == d::kWrongPassphrase)
        message = bi(QStringLiteral("عبارة المرور غير صحيحة"), QStringLiteral("Wrong passphrase"));
    else if (detail == d::kTamperedArchive)
        message = bi(QStringLiteral("ملف النسخة الاحتياطية عُدّل بعد إنشائها ولا تصح استعادته"),
                     QStringLiteral("The backup file was altered after it was made and cannot be restored"));
    else if (detail == d::kDamagedArchive || detail == d::kDamagedDatabase || detail == d::kMissingEntries)
        message = bi(QStringLiteral("ملف النسخة الاحتياطية تالف"), QStringLiteral("The backup file is damaged"));
    else if (detail == d::kNotAnArchive)
        message = bi(QStringLiteral("هذا الملف ليس نسخة احتياطية من دالفور"), QStringLiteral("This file is not a Dalvor backup"));
    else if (detail == d::kNewerArchive || detail == d::kNewerSchema)
        message = bi(QStringLiteral("النسخة من إصدار أحدث من دالفور؛ حدّث التطبيق أولًا"),
                     QStringLiteral("The backup is from a newer Dalvor; update the app first"));
    else if (detail == d::kNoRoom) {
        // Borrows the title of the shared disk-full text, so a full disk is worded the same here
        // as for the database.
        const DatabaseProblemText full = databaseProblemText(DatabaseProblem::DiskFull);
        message = bi(full.titleAr, full.titleEn);
    } else if (detail == d::kTooLarge)
        message = bi(QStringLiteral("بيانات النسخة أكبر مما تمكن استعادته"), QStringLiteral("The backup's data is larger than can be restored"));
    else
        message = bi(QStringLiteral("تعذّرت قراءة النسخة أو تجهيزها"), QStringLiteral("The backup could not be read or prepared"));
    return withFailureCode(bi(QStringLiteral("فشلت الاستعادة: "), QStringLiteral("Restore failed: ")) + message, failure.code());
}

std::pair<QString, DvPillTone> backupFreshness(const std::optional<QDateTime>& last, const QDateTime& now) {
    if (!last) return {bi(QStringLiteral("لا نسخ بعد"), QStringLiteral("No backups yet")), DvPillTone::bad};
    // Integer division drops the part of a day: 7 days and 23 hours count as 7 and are still
    // fresh, while 8 full days are stale. A last backup dated after now gives zero or a negative
    // number and counts as fresh.
    const qint64 days = last->msecsTo(now) / 86'400'000;  // whole days, toward zero
    if (days > 7) return {bi(QStringLiteral("قديمة"), QStringLiteral("Stale")), DvPillTone::warn};
    return {bi(QStringLiteral("حديثة"), QStringLiteral("Fresh")), DvPillTone::ok};
}

BackupCard::BackupCard(BackupService& backups, OrganizationRepository& settings, const Clock& clock,
                       SystemOpener& opener, RestoreHooks restore, FilePicker* archivePicker, QWidget* parent)
    : SettingsCard(bi(QStringLiteral("النسخ الاحتياطي"), QStringLiteral("Backup")),
                   bi(QStringLiteral("نسخة مشفّرة من بياناتك تستعيدها عند الحاجة"),
                      QStringLiteral("An encrypted copy of your data to restore when needed")),
                   nullptr, nullptr, parent),
      backups_(backups), settings_(settings), clock_(clock), opener_(opener), restoreHooks_(std::move(restore)),
      archivePicker_(archivePicker) {
    // The pill needs a label before the query exists, so it starts as if there were no backup;
    // showLastBackup() corrects it.
    const auto fresh = backupFreshness(std::nullopt, clock.now());
    pill_ = new DvPill(fresh.first, fresh.second);
    pill_->setObjectName(QStringLiteral("backup-pill"));
    setTrailing(pill_);

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    last_ = new QLabel;
    last_->setObjectName(QStringLiteral("backup-last"));
    last_->setProperty("dvTone", QStringLiteral("muted"));
    last_->setStyleSheet(QStringLiteral("font-size: %1px; margin-bottom: 8px;").arg(12 * DvTheme::textScale(), 0, 'f', 1));
    last_->hide();
    col->addWidget(last_);
    auto_ = new QCheckBox(bi(QStringLiteral("نسخ احتياطي تلقائي (أسبوعي)"), QStringLiteral("Automatic backup (weekly)")));
    auto_->setObjectName(QStringLiteral("backup-auto"));
    col->addWidget(auto_);
    col->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    backUp_ = new QPushButton(bi(QStringLiteral("إنشاء نسخة الآن"), QStringLiteral("Back up now")));
    backUp_->setObjectName(QStringLiteral("backup-now"));
    backUp_->setProperty("dvButton", QStringLiteral("filled"));
    restore_ = new QPushButton(bi(QStringLiteral("استعادة نسخة"), QStringLiteral("Restore backup")));
    restore_->setObjectName(QStringLiteral("backup-restore"));
    folder_ = new QPushButton(bi(QStringLiteral("فتح المجلد"), QStringLiteral("Open folder")));
    folder_->setObjectName(QStringLiteral("backup-folder"));
    folder_->setProperty("dvButton", QStringLiteral("text"));
    const auto& t = DvTheme::tokens();
    backUp_->setIcon(dvIcon(DvIcon::Backup, &AppColorTokens::onPrimary, 16));
    restore_->setIcon(dvIcon(DvIcon::Restore, &AppColorTokens::textPrimary, 16));
    folder_->setIcon(dvIcon(DvIcon::Folder, &AppColorTokens::textMuted, 16));
    for (auto* b : {backUp_, restore_, folder_}) b->setIconSize({16, 16});
    ring_ = new ProgressRing(16, &AppColorTokens::primary);
    ring_->hide();
    buttons->addWidget(backUp_);
    buttons->addWidget(restore_);
    buttons->addWidget(folder_);
    buttons->addSpacing(4);
    buttons->addWidget(ring_);
    buttons->addStretch(1);
    col->addLayout(buttons);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("backup-status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setProperty("dvTone", QStringLiteral("muted"));
    status_->setStyleSheet(QStringLiteral("font-size: %1px; margin-top: 12px;").arg(12 * DvTheme::textScale(), 0, 'f', 1));
    status_->hide();
    col->addWidget(status_);
    setBody(body);

    connect(backUp_, &QPushButton::clicked, this, &BackupCard::backUpNow);
    connect(restore_, &QPushButton::clicked, this, &BackupCard::restoreBackup);
    connect(folder_, &QPushButton::clicked, this, &BackupCard::openFolder);

    lastBackup_ = backups.watchLastBackupAt();
    connect(lastBackup_.get(), &LiveQueryBase::changed, this, &BackupCard::showLastBackup);
    // The signal only reports later changes, so the value at hand is shown once directly. With no
    // result yet, this leaves "No backups yet" and hides the last-backup line.
    showLastBackup();

    continueOn(settings.getSetting(settings_keys::kAutoBackupEnabled), this, [this](const Result<std::optional<QString>>& r) {
        if (autoTouched_) return;  // the user's choice stands over a late read
        // Without the blocker, setChecked() would emit toggled; the handler below would then take
        // the loaded value for the user's choice and write it back.
        const QSignalBlocker block(auto_);
        // Only a stored "1" ticks the box. A failed read, a missing setting or another value
        // leaves it clear.
        auto_->setChecked(r.isOk() && r.value() == QStringLiteral("1"));
    });
    connect(auto_, &QCheckBox::toggled, this, [this](bool on) {
        // Set before the write starts, so a first read that is still under way cannot put the old
        // value back over this click.
        autoTouched_ = true;
        continueOn(settings_.setSetting(settings_keys::kAutoBackupEnabled, on ? QStringLiteral("1") : QStringLiteral("0")), this, [this](const VoidResult& r) {
                if (r.isErr()) setStatus(failureText(r.failure()));
            });
    });
}

BackupCard::~BackupCard() = default;

QString BackupCard::statusText() const {
    // isVisibleTo() asks whether the line would show if the card did. isVisible() would be false
    // on a card that is not on screen, and the text would be lost to the caller.
    return status_->isVisibleTo(this) ? status_->text() : QString();
}

void BackupCard::showLastBackup() {
    const auto& v = lastBackup_->value();
    // Two kinds of nothing are folded into one: the query has no result yet, or its result says
    // that no backup was made. Both show as "No backups yet".
    const std::optional<QDateTime> last = v ? *v : std::nullopt;
    const auto fresh = backupFreshness(last, clock_.now());
    pill_->setLabel(fresh.first);
    pill_->setTone(fresh.second);
    last_->setVisible(last.has_value());
    if (last)
        last_->setText(bi(QStringLiteral("آخر نسخة"), QStringLiteral("Last backup")) + QStringLiteral(": ") +
                       formatShortDate(formatIsoDate(*last)));
}

// The folder button stays enabled, since opening the folder starts no backup or restore. busy_ is
// kept besides the disabled buttons because backUpNow() and restoreBackup() test it themselves.
void BackupCard::setBusy(bool busy) {
    busy_ = busy;
    backUp_->setEnabled(!busy);
    restore_->setEnabled(!busy);
    ring_->setVisible(busy);
}

void BackupCard::setStatus(const QString& text) {
    status_->setText(text);
    status_->setAccessibleName(spokenText(text));  // a folder's break chances are not read out
    // An empty text hides the line, so setStatus({}) both clears the message and removes its
    // space.
    status_->setVisible(!text.isEmpty());
}

void BackupCard::backUpNow() {
    if (busy_) return;
    // Covers the passphrase lookup too, so a second click during it cannot start another backup.
    setBusy(true);
    continueOn(backups_.storedPassphrase(), this, [this](const Result<std::optional<QString>>& stored) {
        // Ends the lookup's busy state before any of the three ways on: a failure message,
        // runBackup(), which sets it again, or the passphrase dialog, which may be cancelled.
        setBusy(false);
        if (stored.isErr()) return setStatus(failureText(stored.failure()));
        if (stored.value()) return runBackup(*stored.value());
        askPassphrase(this, [this](const QString& p) { runBackup(p); });
    });
}

void BackupCard::runBackup(const QString& passphrase) {
    setBusy(true);
    // Removes the result of the previous run, so an old message is not read as the outcome of this
    // one.
    setStatus({});
    continueOn(backups_.createBackup(passphrase), this,
              [this](const Result<QString>& r) {
                  setBusy(false);
                  // On success the value from createBackup() goes into the message; a returned
                  // failure gives its own text, and a thrown exception takes the branch below.
                  setStatus(r.isOk() ? CurrentLanguage::catalogue().backupCreated(r.value()) : failureText(r.failure()));
              })
        .onFailed(this, [this](const std::exception& e) {
            setBusy(false);
            setStatus(exceptionText(e));
        });
}

void BackupCard::restoreBackup() {
    if (busy_) return;
    std::vector<BackupInfo> archives;
    try {
        // The listing is done at once and not through continueOn(), so an exception from it has to
        // be caught here; the restore then stops before a dialog opens.
        archives = backups_.listBackups();
    } catch (const std::exception& e) {
        return setStatus(exceptionText(e));
    }
    // An empty folder still offers "Choose a file…": on a new computer the archive is elsewhere.
    if (archives.empty() && !archivePicker_)
        return setStatus(bi(QStringLiteral("لا توجد نسخ احتياطية بعد"), QStringLiteral("No backups yet")));
    // The archive is chosen first, then its passphrase. It is always asked for here; the stored
    // one that backUpNow() uses is not tried. Cancelling at the passphrase leaves the card as it
    // was, since busy_ is first raised in runRestore().
    RestoreDialog::ask(this, std::move(archives), archivePicker_, [this](const QString& path) {
        askPassphrase(this, [this, path](const QString& p) { runRestore(p, path); });
    });
}

// Opens and checks the archive first; nothing is replaced before the user
// has seen what will be.
void BackupCard::runRestore(const QString& passphrase, const QString& path) {
    // Stays busy over two chained steps, opening the archive and reading the time of the newest
    // change, and ends before the question is put to the user.
    setBusy(true);
    setStatus({});
    continueOn(backups_.openBackup(passphrase, path), this,
              [this](const Result<std::shared_ptr<const OpenedBackup>>& r) {
                  if (r.isErr()) {
                      setBusy(false);
                      return setStatus(restoreFailureText(r.failure()));
                  }
                  // The shared pointer is copied out because r is only a reference for this
                  // callback, while the inner continuation runs later and needs the opened
                  // archive.
                  const std::shared_ptr<const OpenedBackup> opened = r.value();
                  continueOn(backups_.newestChangeAt(), this, [this, opened](const Result<std::optional<QDateTime>>& newest) {
                      setBusy(false);
                      confirmRestore(opened, newest.isOk() ? newest.value() : std::nullopt);
                  });
              })
        .onFailed(this, [this](const std::exception& e) {
            setBusy(false);
            setStatus(exceptionText(e));
        });
}

void BackupCard::confirmRestore(std::shared_ptr<const OpenedBackup> opened, const std::optional<QDateTime>& newestChange) {
    // An unreadable time does not stop the restore: the archive line then shows the raw createdAt
    // text, and the comparison below leans toward a warning.
    const QDateTime archived = QDateTime::fromString(opened->createdAt, Qt::ISODateWithMs);
    const QString archiveLine = bi(QStringLiteral("النسخة الاحتياطية: "), QStringLiteral("The backup: ")) +
                                (archived.isValid() ? archiveTimeText(archived) : opened->createdAt);
    const QString currentLine =
        bi(QStringLiteral("آخر تغيير في البيانات الحالية: "), QStringLiteral("Last change to the current data: ")) +
        (newestChange ? archiveTimeText(*newestChange) : bi(QStringLiteral("لا تغييرات"), QStringLiteral("none")));
    // Compared to the millisecond: two times shown as one minute may still differ.
    const bool newerWork = newestChange && (!archived.isValid() || *newestChange > archived);
    // The warning appears when the newest change is later than the archive, or when there is a
    // change and the archive's time cannot be read. An archive of 10:00:05.100 and a change at
    // 10:00:05.200 give the warning although both lines may read alike; equal times do not, nor
    // does a database with no changes.
    const QString verdict =
        newerWork ? bi(QStringLiteral("البيانات الحالية فيها تغييرات أُجريت بعد هذه النسخة، وستُفقد من البيانات المستعادة."),
                       QStringLiteral("The current data has changes made after this backup; they will not be in the "
                                      "restored data."))
                  : bi(QStringLiteral("لا تغييرات في البيانات الحالية بعد هذه النسخة."),
                       QStringLiteral("The current data has no changes made after this backup."));
    const QString text =
        bi(QStringLiteral("ستحل النسخة محل كل البيانات الحالية، ويُعاد تشغيل دالفور فورًا. ما أُدخل بعد تاريخ النسخة "
                          "لن يكون في البيانات المستعادة، وتُحفظ البيانات الحالية جانبًا في نسخة قبل الاستعادة."),
           QStringLiteral("The backup replaces all current data and Dalvor restarts at once. What was entered after the "
                          "backup's date will not be in the restored data; the current data is kept aside as a "
                          "pre-restore copy.")) +
        QStringLiteral("\n\n") + archiveLine + QLatin1Char('\n') + currentLine + QStringLiteral("\n\n") + verdict;
    // The callback holds the shared pointer, so the archive stays open as long as the question
    // does. stage() gets this same checked archive, and the file is not opened again with the
    // passphrase.
    auto* box = askToConfirm(this, bi(QStringLiteral("استبدال البيانات الحالية؟"), QStringLiteral("Replace the current data?")),
                             text, bi(QStringLiteral("استعادة وإعادة التشغيل"), QStringLiteral("Restore and restart")),
                             ConfirmYes::Destructive, [this, opened] { stage(opened); });
    box->setObjectName(QStringLiteral("restore-confirm"));
}

// From here until the run reopens nothing can be written: the frame covers
// the shell and the database refuses writes, so no edit can be lost.
void BackupCard::stage(std::shared_ptr<const OpenedBackup> opened) {
    // Runs before staging starts, and is later matched by exactly one of the other hooks: cancel
    // after a returned failure or an exception, finish after success. Each hook may be left empty
    // and is tested before its call.
    if (restoreHooks_.begin) restoreHooks_.begin();
    setBusy(true);
    continueOn(backups_.stageRestore(std::move(opened)), this,
              [this](const Result<RestoreOutcome>& r) {
                  setBusy(false);
                  if (r.isErr()) {
                      // Undoes begin() before the message is set, so the user is back in a usable
                      // card when reading why the restore failed.
                      if (restoreHooks_.cancel) restoreHooks_.cancel();
                      return setStatus(restoreFailureText(r.failure()));
                  }
                  // Attachments that could not be restored do not make the restore a failure;
                  // their number is added to the success text. With 2 of them the line ends in " ·
                  // 2 attachments could not be restored".
                  setStatus(bi(QStringLiteral("تمت الاستعادة — أعد تشغيل التطبيق لإتمامها"),
                               QStringLiteral("Restored — restart the app to apply")) +
                            unrestoredAttachmentsText(r.value().unrestoredAttachments));
                  // Called last, with the status and the busy state already settled, because the
                  // hook takes over from here and the card does nothing more.
                  if (restoreHooks_.finish) restoreHooks_.finish(r.value());
              })
        .onFailed(this, [this](const std::exception& e) {
            setBusy(false);
            if (restoreHooks_.cancel) restoreHooks_.cancel();
            setStatus(exceptionText(e));
        });
}

// The folder is made when there is none yet, and the status line says where
// it is whatever the file manager does: one may start and show nothing.
void BackupCard::openFolder() {
    QString dir;
    bool empty = false;
    try {
        // The folder and the listing share one try block: if either throws, there is no reliable
        // text about the folder to show, and the file manager is not started.
        dir = backups_.defaultBackupDir();
        empty = backups_.listBackups().empty();
    } catch (const std::exception& e) {
        return setStatus(exceptionText(e));
    }
    try {
        opener_.openWithSystemApp(dir);
    } catch (const SystemOpenError& e) {
        // The cause goes to the log, while the user gets a text built from the folder's path and
        // can still go there by hand.
        AppLogger::of(QStringLiteral("backup")).warn(QStringLiteral("the backups folder could not be opened"), e);
        return setStatus(notOpenedText(dir));
    }
    // Also shown after a successful opening. An empty folder gets the wording about where backups
    // will be kept, so it does not claim that some exist.
    setStatus(textWithFolder(empty ? bi(QStringLiteral("لا توجد نسخ احتياطية بعد. ستُحفظ في: "),
                                        QStringLiteral("No backups yet. They will be kept in: "))
                                   : bi(QStringLiteral("النسخ الاحتياطية في: "), QStringLiteral("Backups are kept in: ")),
                             dir));
}

}  // namespace dv
