#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace dv {

class AttachmentStore;
class SqliteConnection;
class ZipStreamReader;

// The attachment entries of one restore. Each blob streams from the archive
// into the store (opened under the key of the installation that wrote it,
// checked and sealed again under this one's), so memory holds one piece of it
// whatever its size. Remembers the files it added: a restore that fails later
// (its database does not check) takes exactly those away again and keeps
// every file this installation held before. Remembers too which contents it
// brought back, to count the rows of the restored data left without a file.
class AttachmentRestore {
public:
    // `store`: this installation's; none brings nothing back. `root`: where
    // its blob files live, for the count.
    AttachmentRestore(std::shared_ptr<const AttachmentStore> store, QString root);
    // Removes the files it added unless keep() was called.
    ~AttachmentRestore();
    AttachmentRestore(const AttachmentRestore&) = delete;
    AttachmentRestore& operator=(const AttachmentRestore&) = delete;

    // The archive's "attachments.key": blobs come only once it is known.
    void setArchiveKey(const QByteArray& key);
    bool wanted() const;
    // The current entry of `zip`, the blob file of `hex`. A blob here that
    // reads stays as it is; else the entry is stored, replacing a blob file
    // that does not read. An entry that does not check is left out. Disk
    // errors and a damaged ZIP end the restore (thrown).
    void take(ZipStreamReader& zip, const QString& hex, qint64 capBytes);
    // The restore was staged: what it added stays.
    void keep() { kept_ = true; }
    // Live rows of `attachments` in the restored data (attached to
    // `connection` as `schema`) whose file was neither brought back nor
    // already here: the rows the health card will name.
    int countLost(SqliteConnection& connection, const QString& schema) const;

private:
    std::shared_ptr<const AttachmentStore> store_;
    QString root_;
    QByteArray key_;
    QSet<QString> restored_;  // contents that are here and read, after their entry
    QSet<QString> failed_;    // entries that did not check, their content not here
    QStringList addedFiles_;
    QStringList addedFolders_;  // made by this restore, the root first when it was
    bool kept_ = false;
};

}  // namespace dv
