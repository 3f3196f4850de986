#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

namespace dv {

// The names inside a backup archive, and the check a restore runs over them
// before it reads any entry: a name a backup never writes ("../", an upper-case
// or short content address, a second entry of one name) means the archive was
// altered, and nothing of it may reach the disk.
namespace archive_entries {

inline const QString kManifest = QStringLiteral("manifest.json");
inline const QString kDatabase = QStringLiteral("db.sqlite");
inline const QString kDatabaseKey = QStringLiteral("db.key");  // the streamed database's own key (format 2)
inline const QString kAttachmentKey = QStringLiteral("attachments.key");
inline const QString kAttachmentPrefix = QStringLiteral("attachments/");

// The manifest's compact JSON as a backup of `format` writes it at `createdAt`
// (UTC ISO text), with this build's schema and application versions.
QByteArray manifest(int format, const QString& createdAt);

// "attachments/" + the blob's content address (64 lower-case hex digits).
QString attachmentEntry(const QString& hex);
// The content address of an attachment entry's name; empty for any other name.
QString attachmentHex(const QString& name);

// Throws BackupError(backup_details::kTamperedArchive) unless every name is
// one a backup writes, each once.
void checkNames(const QStringList& names);

// The same, a name at a time as the archive gives them: each is checked
// before its entry is read, so an entry no backup writes is never inflated.
class NameCheck {
public:
    void check(const QString& name);

private:
    QSet<QString> seen_;
};

}  // namespace archive_entries
}  // namespace dv
