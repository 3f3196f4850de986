#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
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
    // its blob files live, for the count. `write` stores a blob (none: the
    // store's putBlob).
    using BlobWriter = std::function<void(const AttachmentStore& store, const QString& hex,
                                          const std::function<qint64(char* data, qint64 max)>& source, QByteArrayView sourceKey)>;
    AttachmentRestore(std::shared_ptr<const AttachmentStore> store, QString root, BlobWriter write = {});
    // Removes the files it added unless keep() was called, and the folders it
    // made that hold nothing.
    ~AttachmentRestore();
    AttachmentRestore(const AttachmentRestore&) = delete;
    AttachmentRestore& operator=(const AttachmentRestore&) = delete;

    // The archive's "attachments.key": blobs come only once it is known.
    void setArchiveKey(const QByteArray& key);
    bool wanted() const;
    // The contents the archive's database names (`schema` of `connection`,
    // every row, deleted ones too: a backup carries their blobs). Until it is
    // known, no entry is written.
    void setReferenced(SqliteConnection& connection, const QString& schema);
    bool knowsReferenced() const { return referencedKnown_; }
    // The current entry of `zip`, the blob file of `hex`. A content no row
    // names is passed over; a blob here that reads stays as it is; else the
    // entry is stored, replacing a blob file that does not read. An entry
    // that does not check is left out. A full disk ends the restore with
    // BackupError(kNoRoom), other disk errors and a damaged ZIP as thrown.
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
    BlobWriter write_;
    QByteArray key_;
    QSet<QString> referenced_;  // contents the archive's rows name
    bool referencedKnown_ = false;
    QSet<QString> restored_;  // contents that are here and read, after their entry
    QSet<QString> failed_;    // entries that did not check, their content not here
    QStringList addedFiles_;
    QStringList addedFolders_;  // made by this restore, the root first when it was
    bool kept_ = false;
};

}  // namespace dv
