#pragma once

#include "core/db/app_database.h"
#include "core/db/tables/attachments_table.h"
#include "core/domain/result.h"

#include <QFuture>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

namespace dv {

class AttachmentStore;
class AttachmentViewFolder;

// The attachments of records: rows of `attachments` tied to the encrypted
// content store. Every read gives live rows only; file and crypto work runs on
// the repository's own worker thread, SQL on the database worker.
class AttachmentsRepository {
public:
    // `viewFolder` holds the decrypted copies of the run and outlives the
    // repository. Without a store (no usable key) every content operation fails.
    AttachmentsRepository(AppDatabase& db, std::shared_ptr<const AttachmentStore> store,
                          const AttachmentViewFolder& viewFolder);
    ~AttachmentsRepository();

    // Reads the file, stores its content and inserts the row; the new id. An
    // empty file is refused with {"file": "emptyFile"} and leaves nothing.
    QFuture<Result<QString>> addFromPath(const QString& entityId, const QString& entityTable, const QString& path,
                                         const std::optional<QString>& category = std::nullopt) const;
    // Texts are trimmed and stored NULL when empty; expiryDate is YYYY-MM-DD or none.
    QFuture<VoidResult> updateMeta(const QString& id, const QString& title, const QString& description,
                                   const QString& category, const std::optional<QString>& expiryDate) const;
    // Marks the row deleted; its content stays stored for any twin.
    QFuture<VoidResult> softDelete(const QString& id) const;
    // The same as a step of another repository's transaction (it opens none).
    void softDeleteInTransaction(DbSession& s, const QString& id) const;
    QFuture<Result<std::optional<Attachment>>> byId(const QString& id) const;
    // The decrypted content, in memory (previews and the viewer decode from here).
    QFuture<Result<QByteArray>> bytesOf(const QString& fileSha256) const;
    // A decrypted copy in the view folder, for another program to open.
    QFuture<Result<QString>> openTemp(const Attachment& attachment) const;
    // A record's live rows, newest first. Entity id first, then its table.
    std::unique_ptr<LiveQuery<std::vector<Attachment>>> watchFor(const QString& entityId,
                                                                 const QString& entityTable) const;

    QString viewFolderPath() const;

private:
    AppDatabase& db_;
    std::shared_ptr<const AttachmentStore> store_;
    const AttachmentViewFolder& viewFolder_;
    // One thread: contents are written one after another.
    mutable QThreadPool files_;
};

// The name shown for an attachment: its title, else its file name.
QString attachmentDisplayName(const Attachment& a);

}  // namespace dv
