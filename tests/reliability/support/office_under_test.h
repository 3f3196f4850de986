#pragma once

#include "core/db/app_database.h"
#include "core/os/app_folders.h"
#include "core/security/secure_store.h"
#include "core/time/clock.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <memory>

namespace dv {
class AttachmentStore;
class AttachmentViewFolder;
class AttachmentsRepository;
class BackupService;
}  // namespace dv

namespace dv::reliability {

// A data folder laid out as the application keeps it under one root
// (root/support/data/dalvor.db, root/documents/Dalvor/backups, root/tmp),
// with the harness's own files (key, templates, baseline) in root/harness,
// outside anything the checks search.
class OfficeUnderTest {
public:
    explicit OfficeUnderTest(QString root);
    ~OfficeUnderTest();

    // A new key for a new office, kept in root/harness/key.
    static void writeNewKey(const QString& root);

    // What the application does at start as far as the data go: an empty
    // file set aside, leftovers of killed backups removed and a staged
    // restore swapped in, then the database opened (conversion and version
    // steps included) and the attachment store made. The failure's code, or
    // empty when the first job ran.
    QString openNormally();
    void close();
    bool isOpen() const { return db_ != nullptr; }

    AppDatabase& db() { return *db_; }
    BackupService& backups() { return *backups_; }
    AttachmentsRepository& attachments() { return *attachments_; }
    const AttachmentStore& attachmentStore() const { return *store_; }
    // The open run's folder of decrypted copies.
    QString viewFolderPath() const;

    const QString& root() const { return root_; }
    QString harnessDir() const { return root_ + QStringLiteral("/harness"); }
    QString dataFile() const { return AppDatabase::defaultPath(folders_); }
    QString backupsDir() const;
    const AppFolders& folders() const { return folders_; }
    FixedClock& clock() { return *clock_; }
    const QString& keyText() const { return key_; }

    // Archives (name, size, time) the checks found whole already.
    QSet<QString> checkedArchives;

    static QString passphrase() { return QStringLiteral("كلمة مرور النسخ harness"); }

private:
    QString root_;
    FixedFolders folders_;
    QString key_;
    std::shared_ptr<FixedClock> clock_;
    MemorySecureStore secrets_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<BackupService> backups_;
    std::shared_ptr<const AttachmentStore> store_;
    std::unique_ptr<AttachmentViewFolder> view_;
    std::unique_ptr<AttachmentsRepository> attachments_;
};

// Waits for a future off any event loop and gives its result.
template <typename T>
T await(QFuture<T> f) {
    f.waitForFinished();
    return f.result();
}

// Raw select in one job; throws std::runtime_error when it fails.
SqlRows selectRows(AppDatabase& db, const QString& sql, std::vector<SqlValue> binds = {});
std::int64_t selectInt(AppDatabase& db, const QString& sql, std::vector<SqlValue> binds = {});
QString selectText(AppDatabase& db, const QString& sql, std::vector<SqlValue> binds = {});

}  // namespace dv::reliability
