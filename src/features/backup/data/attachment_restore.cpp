/*
 * Streams a backup's attachment blobs into this installation's store, and undoes its additions if
 * the restore does not complete. The archive key and the set of contents named by the archive's
 * database have to be set before the entries come, or take() returns without reading them. An
 * entry ends up as restored, failed or passed over, and countLost() later weighs those sets
 * against the live rows. Whether keep() was called decides if the destructor leaves the added
 * files.
 */
#include "features/backup/data/attachment_restore.h"

#include "core/archive/zip_stream.h"
#include "core/db/sqlite_connection.h"
#include "core/logging/app_logger.h"
#include "core/security/secret_bytes.h"
#include "features/attachments/data/attachment_store.h"
#include "features/attachments/domain/attachment_rules.h"
#include "features/backup/data/backup_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace dv {

AttachmentRestore::AttachmentRestore(std::shared_ptr<const AttachmentStore> store, QString root, BlobWriter write)
    : store_(std::move(store)), root_(std::move(root)), write_(std::move(write)) {}

// Files go before folders, since a folder can be removed only once it is empty. The folder pass
// also runs after keep(), and clears folders made for entries that then failed.
AttachmentRestore::~AttachmentRestore() {
    SecretBytes::wipe(key_);
    int removed = 0;
    if (!kept_)
        for (const QString& file : std::as_const(addedFiles_))
            if (QFile::remove(file)) ++removed;
    // Deepest first; a folder that holds anything stays.
    for (auto it = addedFolders_.crbegin(); it != addedFolders_.crend(); ++it) QDir().rmdir(*it);
    if (removed)
        AppLogger::of(QStringLiteral("backup"))
            .warn(QStringLiteral("the attachment files of a failed restore were removed"), QString::number(removed));
}

// A database without the attachments table gives a known but empty set, so take() then passes over
// every entry.
void AttachmentRestore::setReferenced(SqliteConnection& c, const QString& schema) {
    referencedKnown_ = true;
    const SqlRows table = c.queryUncached(
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = 'attachments'").arg(schema));
    if (std::get<std::int64_t>(table.at(0, 0)) == 0) return;
    const SqlRows rows = c.queryUncached(
        QStringLiteral("SELECT DISTINCT file_sha256 FROM %1.attachments WHERE file_sha256 IS NOT NULL").arg(schema));
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const auto* hex = std::get_if<QString>(&rows.at(i, 0))) referenced_.insert(*hex);
}

void AttachmentRestore::setArchiveKey(const QByteArray& key) { key_ = key; }

bool AttachmentRestore::wanted() const { return store_ && key_.size() == AttachmentStore::kKeyBytes; }

void AttachmentRestore::take(ZipStreamReader& zip, const QString& hex, qint64 capBytes) {
    if (!wanted() || !referenced_.contains(hex)) return;
    const QString file = store_->fileFor(hex);
    if (store_->isReadable(hex)) {
        restored_.insert(hex);
        return;
    }
    // Noted before the write: replacing a damaged file is not an addition, so a failed restore
    // leaves that file in place.
    const bool existed = QFileInfo::exists(file);
    const QString folder = QFileInfo(file).path();
    // Root before folder, and both before the write, which may create them and then fail.
    if (!QFileInfo::exists(store_->root())) addedFolders_ << store_->root();
    if (!QFileInfo::exists(folder)) addedFolders_ << folder;
    try {
        const AttachmentStore::BlobSource source = [&zip, capBytes](char* data, qint64 max) { return zip.read(data, max, capBytes); };
        if (write_) write_(*store_, hex, source, key_);
        else store_->putBlob(hex, source, key_);
    } catch (const AttachmentStoreError& e) {
        if (e.kind() == AttachmentStoreError::Kind::NoRoom) {
            AppLogger::of(QStringLiteral("backup")).warn(QStringLiteral("the disk filled while attachments were restored"), e);
            throw BackupError(backup_details::kNoRoom);
        }
        if (e.kind() == AttachmentStoreError::Kind::Io) throw;
        failed_.insert(hex);  // damaged, or under another key: its rows are counted
        return;
    }
    restored_.insert(hex);
    if (!existed) addedFiles_ << file;
}

// Counts rows, not contents: two live rows on one lost blob give 2. A blob already here is only
// looked for, not decrypted, and a failed entry counts as lost even if an old file lies at its
// path.
int AttachmentRestore::countLost(SqliteConnection& c, const QString& schema) const {
    const SqlRows table = c.queryUncached(
        QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = 'attachments'").arg(schema));
    if (std::get<std::int64_t>(table.at(0, 0)) == 0) return 0;
    const SqlRows rows = c.queryUncached(QStringLiteral("SELECT file_sha256 FROM %1.attachments WHERE deleted_at IS NULL").arg(schema));
    int lost = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto* text = std::get_if<QString>(&rows.at(i, 0));
        const QString hex = text ? *text : QString();
        if (restored_.contains(hex)) continue;
        // No path is built from a value that is no address.
        const bool here = isContentAddress(hex) && !failed_.contains(hex) &&
                          QFileInfo(AttachmentStore::blobPath(root_, hex)).isFile();
        if (!here) ++lost;
    }
    return lost;
}

}  // namespace dv
