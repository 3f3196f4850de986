#pragma once

#include <QString>

#include <stdexcept>

namespace dv {

// A step of a backup or restore that failed with a text meant for the user.
// Never carries the passphrase or the database key.
class BackupError : public std::runtime_error {
public:
    explicit BackupError(const QString& detail) : std::runtime_error(detail.toStdString()), detail_(detail) {}
    const QString& detail() const { return detail_; }

private:
    QString detail_;
};

// The details of the named restore checks; screens tell them apart by these.
namespace backup_details {
inline const QString kNotAnArchive = QStringLiteral("not an .dvbk file");
inline const QString kNewerArchive = QStringLiteral("backup from newer app");
// The tag failed and the start of the plaintext is no ZIP: almost surely the passphrase.
inline const QString kWrongPassphrase = QStringLiteral("wrong passphrase or corrupted file");
// The tag failed, yet the passphrase opens the start of the ZIP: the file changed.
inline const QString kDamagedArchive = QStringLiteral("the backup file is damaged");
inline const QString kMissingEntries = QStringLiteral("backup missing entries");
inline const QString kNewerSchema = QStringLiteral("backup needs a newer app version");
inline const QString kDamagedDatabase = QStringLiteral("the backup's database is damaged");
// An entry name no backup writes: the archive was altered after it was made.
inline const QString kTamperedArchive = QStringLiteral("the backup holds a file no backup writes");
// The disk has no room for what the restore writes (checked first, or found full while writing).
inline const QString kNoRoom = QStringLiteral("not enough free disk space");
// An entry larger than a restore can take: the first format's database is held in memory whole.
inline const QString kTooLarge = QStringLiteral("backup entry too large");
}  // namespace backup_details

}  // namespace dv
